/*
 * Tests the Cosm settings dialog, which edits the feed, key, on/off switch and send interval held
 * in Settings and a five-column datastream table held in a TextGrid and mirrored in a
 * QTableWidget. Selecting a row copies its identifier and its meter and value indexes into the
 * edit fields; Valider writes the fields back into the current row, Nouveau and Effacer add and
 * remove rows while adjusting nb_datastreams, and Enregistrer checks the feed and key before
 * writing the [CONFIG_COSM] keys and the table to the teleinfo file through files. The fixture's
 * boxes and boxTexts record every message box the dialog raises, so tests can assert that none
 * appeared or exactly which did.
 */
#include "publishing/uploads/unit_cosm.h"

#include "platform/base/stored_table.h"
#include "publishing/uploads/cosm_upload.h"
#include "tests/publishing/uploads/dialog_fixture.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/qt_printers.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

// Used to check that the key is masked in its field, stored only in a transformed form and kept
// out of error text.
const QString kKey = QStringLiteral("cle-API-0123456789");

// Collects a combo box's item texts in order, so a whole list can be compared at once.
QStringList items(const QComboBox* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->itemText(i);
    return texts;
}

class CosmDialogTest : public DialogTest {
protected:
    // Interval 2 is the third list entry, "Toutes les 5 minutes".
    CosmDialogTest() {
        settings.cosm_feed = 4242;
        settings.cosm_key = kKey;
        settings.cosm_actif = 1;
        settings.cosm_interval_envoi = 2;
    }

    // Two stored datastreams, as the loader leaves them.
    void loadTwoRows() {
        // Columns are identifier, meter caption, value caption, meter index and value index; the
        // two indexes are the hidden columns the dialog reads back, so "0","4" means Compteur 1
        // and Puissance apparente.
        grid.setRowCount(2);
        const QStringList rows[] = {{"pa", "Compteur 1", "Puissance apparente", "0", "4"},
                                    {"i2", "Compteur 2", "Intensité Mono", "1", "0"}};
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < datastream::colonnes; ++column)
                grid.setCell(column, row, rows[row][column]);
        settings.nb_datastreams = 2;
    }

    // Moving the current cell is what makes the dialog load that row into the fields and set
    // ligne_datastream.
    void select(int row) { dialog.StringGrid_datastream->setCurrentCell(row, 0); }
    void fill(int meter, int value, const QString& identifier) {
        dialog.ComboBox_cpt->setCurrentIndex(meter);
        dialog.ComboBox_valeur->setCurrentIndex(value);
        dialog.Edit_dataID->setText(identifier);
    }
    QStringList row(int r) const {
        QStringList cells;
        for (int column = 0; column < datastream::colonnes; ++column)
            cells << grid.cell(column, r);
        return cells;
    }
    // Reads the widget's copy of a row, to compare with the grid's via row().
    QStringList shownRow(int r) const {
        QStringList cells;
        for (int column = 0; column < datastream::colonnes; ++column)
            cells << dialog.StringGrid_datastream->item(r, column)->text();
        return cells;
    }

    TextGrid grid;
    // Declared after grid so the grid is already built when the dialog, which is handed a
    // reference to it, is constructed.
    TForm_Cosm dialog{settings, grid, files};
};

TEST_F(CosmDialogTest, CreatedWithItsListsAndTwoHiddenColumns) {
    EXPECT_EQ(dialog.objectName(), "Form_Cosm");
    EXPECT_EQ(dialog.windowTitle(), "Cosm (pachube)");
    EXPECT_EQ(dialog.CheckBox_cosm_actif->text(), "Activer l'envoi au site Cosm");
    EXPECT_EQ(items(dialog.Combo_interval_envoi),
              (QStringList{"Toutes les minutes", "Toutes les 3 minutes", "Toutes les 5 minutes",
                           "Toutes les 10 minutes", "Toutes les 15 minutes", "Toutes les heures"}));
    EXPECT_EQ(items(dialog.ComboBox_cpt), (QStringList{"Compteur 1", "Compteur 2"}));
    EXPECT_EQ(items(dialog.ComboBox_valeur),
              (QStringList{"Intensité Mono", "Intensité PHASE 1", "Intensité PHASE 2",
                           "Intensité PHASE 3", "Puissance apparente"}));
    EXPECT_EQ(dialog.Edit_key->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(dialog.Label_datastream->font().bold());

    const QTableWidget* table = dialog.StringGrid_datastream;
    EXPECT_EQ(table->columnCount(), 5);
    EXPECT_EQ(grid.colCount(), 5);
    EXPECT_EQ(table->rowCount(), 1);
    EXPECT_EQ(table->selectionBehavior(), QAbstractItemView::SelectRows);
    // Minimum widths only; the style may widen a column, hence EXPECT_GE.
    const int widths[] = {150, 60, 120};
    for (int column = 0; column < 3; ++column) {
        EXPECT_FALSE(table->isColumnHidden(column));
        EXPECT_GE(table->columnWidth(column), widths[column]);
    }
    EXPECT_TRUE(table->isColumnHidden(3));
    EXPECT_TRUE(table->isColumnHidden(4));

    QStringList captions;
    for (const QPushButton* button : dialog.findChildren<QPushButton*>())
        captions << button->text();
    captions.sort();
    EXPECT_EQ(captions, (QStringList{"Effacer Datastream", "Enregistrer", "Fermer",
                                     "Nouveau Datastream", "Site Cosm", "Valider Datastream"}));
    QStringList labels;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        if (!label->text().isEmpty())
            labels << label->text();
    labels.sort();
    EXPECT_EQ(labels, (QStringList{"Compteur", "DATA ID", "Datastream", "Feed ID", "Key",
                                   "Transfert toutes les X minutes :", "Valeur à envoyer"}));
    EXPECT_FALSE(dialog.Image_pachube->pixmap().isNull());
}

// Showing copies the settings into the fields and row 0 into the datastream fields: "pa", meter 0,
// value 4.
TEST_F(CosmDialogTest, ShowingFillsTheFieldsAndTheFirstRow) {
    loadTwoRows();
    dialog.show();
    EXPECT_EQ(dialog.Edit_feed->text(), "4242");
    EXPECT_EQ(dialog.Edit_key->text(), kKey);
    EXPECT_TRUE(dialog.CheckBox_cosm_actif->isChecked());
    EXPECT_EQ(dialog.Combo_interval_envoi->currentIndex(), 2);
    EXPECT_EQ(dialog.StringGrid_datastream->rowCount(), 2);
    EXPECT_EQ(shownRow(1), row(1));
    EXPECT_EQ(dialog.Edit_dataID->text(), "pa");
    EXPECT_EQ(dialog.ComboBox_cpt->currentIndex(), 0);
    EXPECT_EQ(dialog.ComboBox_valeur->currentIndex(), 4);

    select(1);
    EXPECT_EQ(dialog.ligne_datastream, 1);
    EXPECT_EQ(dialog.Edit_dataID->text(), "i2");
    EXPECT_EQ(dialog.ComboBox_cpt->currentText(), "Compteur 2");
    EXPECT_EQ(dialog.ComboBox_valeur->currentText(), "Intensité Mono");

    // Showing again reloads from settings: an interval of -1 leaves the combo with no selection,
    // and none of this raises a box.
    dialog.hide();
    settings.cosm_actif = 0;
    settings.cosm_interval_envoi = -1;
    dialog.show();
    EXPECT_FALSE(dialog.CheckBox_cosm_actif->isChecked());
    EXPECT_EQ(dialog.Combo_interval_envoi->currentIndex(), -1);
    EXPECT_TRUE(boxes.isEmpty()) << boxTexts().join(u'\n').toStdString();
}

// The identifier is copied before the bad index fails, so the field shows "i2" while both combos
// keep row 0's selections.
TEST_F(CosmDialogTest, ASelectedRowWhoseCellsAreNotIntegersShowsTheErrorAndKeepsTheLists) {
    loadTwoRows();
    grid.setCell(datastream::index_compteur, 1, "deux");
    dialog.show();
    select(1);
    EXPECT_EQ(boxTexts(), QStringList{"'deux' n'est pas un nombre entier valide"});
    EXPECT_EQ(boxes.first().kind, message_box::Kind::Error);
    EXPECT_EQ(dialog.Edit_dataID->text(), "i2");
    EXPECT_EQ(dialog.ComboBox_cpt->currentIndex(), 0);
    EXPECT_EQ(dialog.ComboBox_valeur->currentIndex(), 4);
}

// Each of the four incomplete entries lacks a meter, a value or an identifier, and each click
// gives its own plain box while row 0 stays blank.
TEST_F(CosmDialogTest, ValiderWantsAMeterAValueAndAnIdentifier) {
    dialog.show();
    const std::tuple<int, int, QString> incomplete[] = {
        {-1, 4, "pa"}, {0, -1, "pa"}, {0, 4, ""}, {-1, -1, ""}};
    for (const auto& [meter, value, identifier] : incomplete) {
        fill(meter, value, identifier);
        dialog.Button_validerData->click();
    }
    EXPECT_EQ(boxTexts(), QStringList(4, "Veuillez remplir TOUS les champs !"));
    EXPECT_EQ(boxes.first().kind, message_box::Kind::Plain);
    EXPECT_EQ(row(0), QStringList(5, QString()));

    // A complete entry writes captions and indexes: meter 1 becomes "Compteur 2", value 3 becomes
    // "Intensité PHASE 3".
    fill(1, 3, "phase 3");
    dialog.Button_validerData->click();
    EXPECT_EQ(row(0), (QStringList{"phase 3", "Compteur 2", "Intensité PHASE 3", "1", "3"}));
    EXPECT_EQ(shownRow(0), row(0));
    EXPECT_EQ(boxes.size(), 4);
}

// Without a stored table no row counts until "Effacer" or "Nouveau" makes one.
TEST_F(CosmDialogTest, RowsCountedWithoutAStoredTable) {
    // Valider fills row 0 but leaves nb_datastreams at 0; Effacer on that lone row blanks it and
    // the fields yet raises the count to 1, and a later Valider keeps it at 1.
    dialog.show();
    fill(0, 4, "pa");
    dialog.Button_validerData->click();
    EXPECT_EQ(settings.nb_datastreams, 0);

    dialog.Button_effacerData->click();
    EXPECT_EQ(settings.nb_datastreams, 1);
    EXPECT_EQ(row(0), QStringList(5, QString()));
    EXPECT_TRUE(dialog.Edit_dataID->text().isEmpty());
    fill(0, 4, "pa");
    dialog.Button_validerData->click();
    EXPECT_EQ(settings.nb_datastreams, 1);
    EXPECT_EQ(row(0)[0], "pa");
}

// Nouveau on an empty table adds row 1 and makes it current with cleared fields and no combo
// selection, so the entry lands in row 1 and row 0 stays blank.
TEST_F(CosmDialogTest, NouveauFirstLeavesRowZeroEmptyAndTheSaveMarksTheTableEmpty) {
    dialog.show();
    fill(1, 0, "old");
    dialog.Button_nouveauData->click();
    EXPECT_EQ(settings.nb_datastreams, 1);
    EXPECT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(dialog.StringGrid_datastream->currentRow(), 1);
    EXPECT_TRUE(dialog.Edit_dataID->text().isEmpty());
    EXPECT_EQ(dialog.ComboBox_cpt->currentIndex(), -1);
    EXPECT_EQ(dialog.ComboBox_valeur->currentIndex(), -1);
    fill(0, 4, "pa");
    dialog.Button_validerData->click();
    EXPECT_EQ(row(1)[0], "pa");
    EXPECT_TRUE(row(0)[0].isEmpty());

    // With row 0 blank the save writes TABLEAU VIDE=OUI while still recording two rows.
    dialog.Button_enregistrer->click();
    const QStringList lines = fileLines();
    EXPECT_TRUE(lines.contains("TABLEAU VIDE=OUI"));
    EXPECT_TRUE(lines.contains("ROWCOUNT=2"));
}

// Three rows with row 1 selected: Effacer shifts "third" up into row 1, makes it current and loads
// its value index 1.
TEST_F(CosmDialogTest, EffacerRemovesTheCurrentRowAndShowsTheNextOne) {
    loadTwoRows();
    grid.setRowCount(3);
    grid.setCell(0, 2, "third");
    grid.setCell(3, 2, "0");
    grid.setCell(4, 2, "1");
    settings.nb_datastreams = 3;
    dialog.show();
    select(1);
    dialog.Button_effacerData->click();
    EXPECT_EQ(settings.nb_datastreams, 2);
    EXPECT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(dialog.StringGrid_datastream->rowCount(), 2);
    EXPECT_EQ(grid.cell(0, 1), "third");
    EXPECT_EQ(dialog.Edit_dataID->text(), "third");
    EXPECT_EQ(dialog.ComboBox_valeur->currentIndex(), 1);

    // The last row stays current once the one below it is gone.
    dialog.Button_effacerData->click();
    EXPECT_EQ(dialog.StringGrid_datastream->currentRow(), 0);
    EXPECT_EQ(dialog.Edit_dataID->text(), "pa");
    // An only row keeps its texts.
    dialog.Button_effacerData->click();
    EXPECT_EQ(settings.nb_datastreams, 0);
    EXPECT_EQ(grid.rowCount(), 1);
    EXPECT_EQ(grid.cell(0, 0), "pa");
}

// The file already holds other sections, which must come through unchanged ahead of [CONFIG_COSM].
TEST_F(CosmDialogTest, EnregistrerWritesTheKeysThenTheTableAndLeavesTheRestOfTheFile) {
    putFileBytes(teleinfo(),
                 "[CONFIG_PRG]\r\nNOM_CPT1=Maison\r\n[CONFIG_BDPV]\r\nBDPV actif=1\r\n");
    loadTwoRows();
    dialog.show();
    // The leading space is accepted and the feed saved as 777; interval index 5 is "Toutes les
    // heures".
    dialog.Edit_feed->setText(" 777");
    dialog.Combo_interval_envoi->setCurrentIndex(5);
    dialog.Button_enregistrer->click();
    EXPECT_TRUE(boxes.isEmpty()) << boxTexts().join(u'\n').toStdString();
    EXPECT_EQ(settings.cosm_feed, 777);
    EXPECT_EQ(settings.cosm_interval_envoi, 5);

    QStringList lines = fileLines();
    const qsizetype cosm = lines.indexOf("[CONFIG_COSM]");
    ASSERT_GE(cosm, 0);
    EXPECT_EQ(lines.mid(0, 4),
              (QStringList{"[CONFIG_PRG]", "NOM_CPT1=Maison", "[CONFIG_BDPV]", "BDPV actif=1"}));
    EXPECT_EQ(lines[cosm + 1], "COSM actif=1");
    EXPECT_EQ(lines[cosm + 2], "feed=777");
    // The key is written with a "SBX1:" prefix and is not stored as plain text, as the next checks
    // confirm.
    EXPECT_TRUE(lines[cosm + 3].startsWith("key=SBX1:")) << lines[cosm + 3].toStdString();
    EXPECT_EQ(lines[cosm + 4], "Interval envoi=5");
    EXPECT_EQ(lines[cosm + 5], "TABLEAU VIDE=NON");
    EXPECT_FALSE(fileBytes(teleinfo()).contains(kKey.toLatin1()));

    // Reading the file back restores the table, the plain key and the count, and index 5 yields a
    // period of 60 minutes.
    Settings loaded;
    TextGrid alerts(17, 1);
    TextGrid readBack(5, 1);
    EXPECT_TRUE(files.lecture_config(loaded, alerts, readBack).isEmpty());
    EXPECT_EQ(readBack, grid);
    EXPECT_EQ(loaded.cosm_key, kKey);
    EXPECT_EQ(loaded.nb_datastreams, 2);
    EXPECT_EQ(loaded.periode_cosm_min, 60);
}

// Enregistrer is the only default button, so Return in any line edit saves, keeps the dialog open
// and neither validates a row nor opens the site.
TEST_F(CosmDialogTest, EnterInAFieldSavesAndNeitherValidatesARowNorOpensTheSite) {
    OpenedUrls opened;
    loadTwoRows();
    dialog.show();
    for (const QPushButton* button : dialog.findChildren<QPushButton*>())
        EXPECT_EQ(button->isDefault(), button == dialog.Button_enregistrer)
            << button->text().toStdString();
    const TextGrid before = grid;
    for (QLineEdit* field : {dialog.Edit_feed, dialog.Edit_key, dialog.Edit_dataID}) {
        SCOPED_TRACE(field->objectName().toStdString());
        // Removing the file first makes its reappearance proof that this Return saved.
        QFile::remove(teleinfo());
        field->setText(field == dialog.Edit_feed ? "31" : "typed");
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(QFile::exists(teleinfo()));
        EXPECT_EQ(field->text(), field == dialog.Edit_feed ? "31" : "typed");
    }
    EXPECT_EQ(settings.cosm_feed, 31);
    EXPECT_EQ(settings.cosm_key, "typed");
    EXPECT_EQ(grid, before);
    EXPECT_TRUE(opened.urls.isEmpty());
    EXPECT_TRUE(boxes.isEmpty()) << boxTexts().join(u'\n').toStdString();
}

// The window must be active before key clicks reach the table; Down moves the row and reloads the
// fields, Tab moves focus out instead of across cells.
TEST_F(CosmDialogTest, TabLeavesTheTableAndTheArrowsMoveWithinIt) {
    loadTwoRows();
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    dialog.StringGrid_datastream->setFocus();
    QTest::keyClick(dialog.StringGrid_datastream, Qt::Key_Down);
    EXPECT_EQ(dialog.StringGrid_datastream->currentRow(), 1);
    EXPECT_EQ(dialog.Edit_dataID->text(), "i2");
    QTest::keyClick(dialog.StringGrid_datastream, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), dialog.StringGrid_datastream);
}

// A zero feed or an empty key gives one warning; the switch, feed, key and interval still reach
// settings, but no file is written.
TEST_F(CosmDialogTest, EnregistrerWithoutFeedOrKeyKeepsTheValuesInMemoryOnly) {
    const std::pair<QString, QString> cases[] = {{"0", kKey}, {"4242", ""}};
    for (const auto& [feed, key] : cases) {
        boxes.clear();
        dialog.show();
        dialog.CheckBox_cosm_actif->setChecked(false);
        dialog.Edit_feed->setText(feed);
        dialog.Edit_key->setText(key);
        dialog.Combo_interval_envoi->setCurrentIndex(4);
        dialog.Button_enregistrer->click();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].kind, message_box::Kind::Warning);
        EXPECT_EQ(boxes[0].caption, "Config Cosm");
        EXPECT_EQ(boxes[0].text, "Vous devez compléter FEED & KEY!");
        EXPECT_EQ(settings.cosm_actif, 0);
        EXPECT_EQ(settings.cosm_feed, feed.toInt());
        EXPECT_EQ(settings.cosm_key, key);
        EXPECT_EQ(settings.cosm_interval_envoi, 4);
        EXPECT_FALSE(QFile::exists(teleinfo()));
        dialog.hide();
    }
}

// The switch is stored before the feed fails to parse, so cosm_actif is already 0 while feed and
// key keep their old values and no file is written.
TEST_F(CosmDialogTest, AFeedThatIsNotAnIntegerStopsTheSaveAfterTheSwitch) {
    dialog.show();
    dialog.CheckBox_cosm_actif->setChecked(false);
    dialog.Edit_feed->setText("12a");
    dialog.Edit_key->setText("other");
    dialog.Button_enregistrer->click();
    EXPECT_EQ(boxTexts(), QStringList{"'12a' n'est pas un nombre entier valide"});
    EXPECT_EQ(settings.cosm_actif, 0);
    EXPECT_EQ(settings.cosm_feed, 4242);
    EXPECT_EQ(settings.cosm_key, kKey);
    EXPECT_FALSE(QFile::exists(teleinfo()));
}

TEST_F(CosmDialogTest, AFailedWriteIsShownWithoutTheKey) {
    dialog.show();
    {
        // A 64-byte limit makes the write fail during this click; the error names the file but not
        // the key.
        const FileSizeLimit full(64);
        dialog.Button_enregistrer->click();
    }
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].kind, message_box::Kind::Error);
    EXPECT_TRUE(boxes[0].text.contains(teleinfo())) << boxes[0].text.toStdString();
    EXPECT_FALSE(boxes[0].text.contains(kKey));
}

// The settings and the table reach the file together or not at all.
TEST_F(CosmDialogTest, ASaveThatFailsLeavesTheFileAsItWas) {
    loadTwoRows();
    files.saveCosmSettings(settings, grid);
    const QByteArray before = fileBytes(teleinfo());
    dialog.show();
    dialog.CheckBox_cosm_actif->setChecked(false);
    // The longer identifier makes the new content larger than the old file plus eight bytes, so
    // the limit below stops the write.
    dialog.Edit_dataID->setText("a longer identifier than before");
    dialog.Button_validerData->click();
    {
        const FileSizeLimit full(before.size() + 8);
        dialog.Button_enregistrer->click();
    }
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].kind, message_box::Kind::Error);
    EXPECT_EQ(fileBytes(teleinfo()), before);
}

// Site Cosm opens the service's site through OpenedUrls; Fermer hides the dialog and drops the
// typed feed without saving.
TEST_F(CosmDialogTest, SiteCosmOpensTheServicesSiteAndFermerSavesNothing) {
    OpenedUrls opened;
    dialog.show();
    dialog.Button_siteCosm->click();
    EXPECT_EQ(opened.urls, QList<QUrl>{QUrl("https://cosm.com")});
    dialog.Edit_feed->setText("1");
    dialog.Button_fermer->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(settings.cosm_feed, 4242);
    EXPECT_FALSE(QFile::exists(teleinfo()));
}

} // namespace
