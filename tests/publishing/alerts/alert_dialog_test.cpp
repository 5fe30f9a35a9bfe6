// The mail-alert dialog offscreen, on its own settings, table and body; the
// save writes a real settings file, the test mail goes to a real SMTP server
// on 127.0.0.1.

#include "platform/base/stored_secret.h"
#include "publishing/alerts/alert_sending.h"
#include "publishing/alerts/unit_alertes_mail.h"
#include "state/readings.h"
#include "state/settings_files.h"
#include "tests/publishing/alerts/alert_rows.h"
#include "tests/support/files.h"
#include "tests/support/qt_printers.h"
#include "tests/support/recorded_boxes.h"
#include "tests/support/smtp_sink.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTableView>
#include <QTest>
#include <QTimeEdit>

#include <gtest/gtest.h>

namespace {

using namespace alert_table;
using namespace alert_rows;

// Returns the texts of the list's entries in order; a list with no entries gives an empty
// QStringList.
QStringList items(const QComboBox* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->itemText(i);
    return texts;
}

// Returns the cells of row r from column first to last, both included, so the defaults give
// kColumnCount cells and row(grid, 1, 10, 16) gives seven.
QStringList row(const TextGrid& grid, int r, int first = 0, int last = kColumnCount - 1) {
    QStringList cells;
    for (int col = first; col <= last; ++col)
        cells << grid.cell(col, r);
    return cells;
}

// Each test gets its own temporary folders, settings, table, body, clock and dialog. Fields are
// built in declaration order, so secrets needs configFolder, files needs folder and secrets, and
// dialog needs the four objects above it; reordering them would hand unbuilt objects to a
// constructor.
class AlertDialogTest : public ::testing::Test {
protected:
    AlertDialogTest() {
        // The first callback sends mail through envoie_mail with the fixture's settings, body and
        // clock; the second only counts calls, which is how the tests see a timer start.
        dialog.relier({
            [this] { envoie_mail(settings, body, clock); },
            [this] { ++timerStarts; },
        });
    }

    // Picks a list entry as the user does.
    static void choose(QComboBox* list, int position) {
        list->setCurrentIndex(position);
        // setCurrentIndex alone does not emit activated, which Qt sends only for a user's choice,
        // so the signal is emitted by hand to reach the dialog's handlers.
        emit list->activated(position);
    }

    void clickRow(int r) {
        // visualRect is in viewport coordinates, which is why the click goes to the viewport;
        // clicking the centre of the first cell lets the view select the row itself.
        const QRect cell =
            dialog.StringGrid_prog->visualRect(dialog.StringGrid_prog->model()->index(r, 0));
        QTest::mouseClick(dialog.StringGrid_prog->viewport(), Qt::LeftButton, {}, cell.center());
    }

    QTemporaryDir folder;
    QTemporaryDir configFolder;
    StoredSecrets secrets{configFolder.path()};
    SettingsFiles files{folder.path(), secrets};
    Settings settings;
    TextGrid grid;
    MailBody body;
    ManualClock clock;
    TForm_alertes_mail dialog{settings, grid, body, files};
    RecordedBoxes recorded;
    // A reference into recorded, so clearing boxes in a test clears what the recorder holds.
    QList<message_box::Box>& boxes = recorded.boxes;
    int timerStarts = 0;
};

// A new dialog counts one alert although its single row is empty.
TEST_F(AlertDialogTest, CreationLaysTheTableOutAndCountsItsOneEmptyRow) {
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Configuration Alerte Mail"));
    EXPECT_EQ(settings.nb_alertes, 1);
    EXPECT_EQ(grid.colCount(), kColumnCount);
    EXPECT_EQ(grid.rowCount(), 1);
    const QTableView* view = dialog.StringGrid_prog;
    for (int col = 0; col < kColumnCount; ++col) {
        const int width = kColumnWidths[size_t(col)];
        // A column of width 0 is hidden, and every other column takes its listed width.
        EXPECT_EQ(view->isColumnHidden(col), width == 0) << col;
        if (width) {
            EXPECT_EQ(view->columnWidth(col), width) << col;
        }
    }
    EXPECT_EQ(view->columnWidth(4), 241);
    EXPECT_EQ(view->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_FALSE(view->horizontalHeader()->isVisible());

    EXPECT_EQ(items(dialog.Combo_cpt), compteurs());
    EXPECT_EQ(items(dialog.Combo_var).value(5), QStringLiteral("Période tarifaire en cours"));
    EXPECT_EQ(items(dialog.Combo_signe), QStringList({"<", "<=", "=", ">", ">=", "<>"}));
    EXPECT_EQ(items(dialog.ComboBox_reactivation),
              QStringList({QStringLiteral("Après tempo."), QStringLiteral("Manuel")}));
    // No list starts with a choice; each stays at -1 until the user picks an entry.
    for (const QComboBox* list :
         {dialog.Combo_cpt, dialog.Combo_var, dialog.Combo_signe, dialog.ComboBox_reactivation})
        EXPECT_EQ(list->currentIndex(), -1) << list->objectName().toStdString();
    EXPECT_TRUE(dialog.ComboBox_valvar->isHidden());
    EXPECT_EQ(dialog.Edit_password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dialog.Memo1->text(),
              QStringLiteral("ATTENTION:\nSi vous modifiez une alerte qui est en cours, elle "
                             "revient \nà zero et un nouveau Mail est envoyé."));
    EXPECT_EQ(dialog.Button_test_mail->text(), QStringLiteral("Test Mail"));
}

// The dialog must fit the screen's available area and stay within 880 by 648, reaching its lower
// controls through the scroll area.
TEST_F(AlertDialogTest, TheDialogFitsTheScreenAndScrollsToEveryControl) {
    dialog.show();
    const QRect free = dialog.screen()->availableGeometry();
    EXPECT_LE(dialog.frameGeometry().width(), free.width());
    EXPECT_LE(dialog.frameGeometry().height(), free.height());
    EXPECT_LE(dialog.width(), 880);
    EXPECT_LE(dialog.height(), 648);
    auto* area = dialog.findChild<QScrollArea*>();
    ASSERT_TRUE(area);
    QCoreApplication::processEvents(); // the layout takes the new size
    for (QWidget* control : std::initializer_list<QWidget*>{
             dialog.Button_sauvegarde, dialog.CheckBox_alertes_mail, dialog.Button_retour}) {
        area->ensureWidgetVisible(control);
        // The control's top-left corner is mapped into viewport coordinates, and its whole
        // rectangle must lie inside the viewport after scrolling.
        const QRect shown(control->mapTo(area->viewport(), QPoint(0, 0)), control->size());
        EXPECT_TRUE(area->viewport()->rect().contains(shown))
            << control->objectName().toStdString();
    }
}

TEST_F(AlertDialogTest, ShowingCopiesTheSettingsIntoTheFields) {
    settings.mail_actif = 1;
    settings.redemarrage_pc = 0;
    settings.mail_emetteur = QStringLiteral("maison@example.fr");
    settings.mail_password = QStringLiteral("s3cr3t");
    settings.mail_port_smtp = QStringLiteral("587");
    settings.alerte_reactivation = QStringLiteral("0060");
    // Showing the dialog is what copies the settings into the fields.
    dialog.show();
    EXPECT_TRUE(dialog.CheckBox_alertes_mail->isChecked());
    EXPECT_FALSE(dialog.Check_alerte_redem->isChecked());
    EXPECT_EQ(dialog.Edit_emet_mail->text(), settings.mail_emetteur);
    EXPECT_EQ(dialog.Edit_password->text(), settings.mail_password);
    EXPECT_EQ(dialog.Edit_smtp_port->text(), QStringLiteral("587"));
    EXPECT_EQ(dialog.Edit_reactivation_mails->text(), QStringLiteral("0060"));
    EXPECT_TRUE(boxes.isEmpty());
    // The grid, shown again with the live table, keeps its layout.
    EXPECT_TRUE(dialog.StringGrid_prog->isColumnHidden(col_seuil));
    EXPECT_EQ(dialog.StringGrid_prog->columnWidth(col_message), 241);
    EXPECT_EQ(dialog.StringGrid_prog->currentIndex().row(), 0);
}

TEST_F(AlertDialogTest, ValidatingWritesTheCurrentRow) {
    dialog.show();
    choose(dialog.Combo_cpt, 1);
    // Choosing the next-day colour swaps the number field for a list of values and fixes the sign
    // to "=", which the user can no longer change.
    choose(dialog.Combo_var, quantite::couleur_demain);
    EXPECT_TRUE(dialog.ComboBox_valvar->isVisible());
    EXPECT_FALSE(dialog.Edit_valeur->isVisible());
    EXPECT_EQ(
        items(dialog.ComboBox_valvar),
        QStringList({QStringLiteral("BLEU"), QStringLiteral("BLANC"), QStringLiteral("ROUGE")}));
    EXPECT_EQ(dialog.Combo_signe->currentText(), QStringLiteral("="));
    EXPECT_FALSE(dialog.Combo_signe->isEnabled());
    choose(dialog.ComboBox_valvar, 1);
    dialog.Edit_message->setText(QStringLiteral("Demain BLANC"));
    choose(dialog.ComboBox_reactivation, mode_apres_tempo);
    // Validating writes the fields into the current row, row 0 here.
    dialog.Button_modifier->click();
    // On failure the recorded box texts are printed to explain what was refused.
    EXPECT_TRUE(boxes.isEmpty()) << recorded.texts().join(u'\n').toStdString();
    EXPECT_EQ(row(grid, 0),
              QStringList({"Compteur 2", "Couleur lendemain", "=", "BLANC", "Demain BLANC", "1",
                           "6", "2", "1", "Après tempo.", " ", "0", "", "0", "0", "", ""}));

    // A manual alert with a time window, enabled.
    dialog.Button_nvl_alerteClick();
    choose(dialog.Combo_cpt, 0);
    choose(dialog.Combo_var, quantite::courant_mono);
    EXPECT_TRUE(dialog.Edit_valeur->isVisible());
    EXPECT_TRUE(dialog.Combo_signe->isEnabled());
    choose(dialog.Combo_signe, 3);
    dialog.Edit_valeur->setText(QStringLiteral("030"));
    dialog.Edit_message->setText(QStringLiteral("I = %V A"));
    choose(dialog.ComboBox_reactivation, mode_manuel);
    EXPECT_TRUE(dialog.CheckBox_activer->isEnabled());
    dialog.CheckBox_activer->setChecked(true);
    dialog.CheckBox_horaire->setChecked(true);
    dialog.DateTimePicker1->setTime(QTime(8, 0));
    dialog.DateTimePicker2->setTime(QTime(18, 0));
    dialog.Button_modifier->click();
    // Validating the new row adds it to the alert count.
    EXPECT_EQ(settings.nb_alertes, 2);
    EXPECT_EQ(row(grid, 1),
              QStringList({"Compteur 1", "Intensité Mono", ">", "030", "I = %V A", "0", "0", "3",
                           "030", "Manuel", "Actif", "0", "1", "1", "1", "08:00:00", "18:00:00"}));

    // Validated again without "Activer": disabled, window kept.
    dialog.CheckBox_activer->setChecked(false);
    dialog.CheckBox_horaire->setChecked(false);
    dialog.Button_modifier->click();
    // Only columns 10 to 16 are checked, since the first ten do not change.
    EXPECT_EQ(row(grid, 1, 10, 16),
              QStringList({"Inactif", "0", "0", "1", "0", "08:00:00", "18:00:00"}));
}

// Every required field is emptied in turn, and each time validation must show the same notice and
// leave row 0 empty.
TEST_F(AlertDialogTest, ValidatingWithAFieldMissingShowsTheNoticeAndWritesNothing) {
    dialog.show();
    const auto fill = [&] {
        choose(dialog.Combo_cpt, 0);
        choose(dialog.Combo_var, quantite::puissance_apparente);
        choose(dialog.Combo_signe, 4);
        dialog.Edit_valeur->setText(QStringLiteral("6000"));
        dialog.Edit_message->setText(QStringLiteral("P"));
        choose(dialog.ComboBox_reactivation, mode_apres_tempo);
    };
    const std::function<void()> missing[] = {
        [&] { dialog.Combo_cpt->setCurrentIndex(-1); },
        [&] { dialog.Combo_var->setCurrentIndex(-1); },
        [&] { dialog.Combo_signe->setCurrentIndex(-1); },
        [&] { dialog.Edit_valeur->clear(); },
        [&] { choose(dialog.Combo_var, quantite::periode_tarifaire); }, // no period chosen
        [&] { dialog.Edit_message->clear(); },
        [&] { dialog.ComboBox_reactivation->setCurrentIndex(-1); },
    };
    for (const auto& take : missing) {
        boxes.clear();
        // The form is filled again before each gap, so each case lacks exactly one field.
        fill();
        take();
        dialog.Button_modifier->click();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].kind, message_box::Kind::Plain);
        EXPECT_EQ(boxes[0].text, QStringLiteral("Veuillez remplir TOUS les champs !"));
        EXPECT_EQ(row(grid, 0), QStringList(kColumnCount, QString()));
    }
}

// The threshold must read as an int: 99999999999 is far too large, 2147483648 is one above the
// largest int, and "3,5" is not a whole number.
TEST_F(AlertDialogTest, AThresholdTheComparisonCannotReadIsRefusedNamingTheLargestValue) {
    dialog.show();
    choose(dialog.Combo_cpt, 0);
    choose(dialog.Combo_var, quantite::puissance_apparente);
    choose(dialog.Combo_signe, 3);
    dialog.Edit_message->setText(QStringLiteral("P"));
    choose(dialog.ComboBox_reactivation, mode_apres_tempo);
    // Typed past the digit filter, or pasted.
    for (const char* value : {"99999999999", "2147483648", "3,5"}) {
        SCOPED_TRACE(value);
        boxes.clear();
        dialog.Edit_valeur->clear();
        QTest::keyClicks(dialog.Edit_valeur, QLatin1String(value));
        // Typing goes through the digit filter, which drops the comma, so the raw text is set
        // directly when typing did not produce it.
        if (dialog.Edit_valeur->text() != QLatin1String(value))
            dialog.Edit_valeur->setText(QLatin1String(value));
        dialog.Button_modifier->click();
        EXPECT_EQ(recorded.texts(),
                  QStringList{QStringLiteral(
                      "Le champ Valeur doit être un nombre entier, 2147483647 au plus !")});
        EXPECT_EQ(row(grid, 0), QStringList(kColumnCount, QString()));
    }
    boxes.clear();
    // 2147483647, the largest int, is accepted and stored as it was typed.
    dialog.Edit_valeur->setText(QStringLiteral("2147483647"));
    dialog.Button_modifier->click();
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(grid.cell(col_seuil, 0), QStringLiteral("2147483647"));
}

TEST_F(AlertDialogTest, SelectingARowCopiesItIntoTheFields) {
    grid.setRowCount(4);
    // Rows: 0 is after a delay, 1 is manual with an 8:00 to 18:30 window, 2 is left empty, and 3
    // gets an unreadable hidden cell and an empty mode.
    ecrit_alerte(grid, 0, apres_tempo(quantite::courant_mono, 4, "45", "I = %V A"));
    ecrit_alerte(grid, 1,
                 dans_plage(manuelle(quantite::periode_tarifaire, 2, "1", "HP", 1), QTime(8, 0),
                            QTime(18, 30)));
    ecrit_alerte(grid, 3, apres_tempo(quantite::courant_mono, 0, "2", "bad"));
    grid.setCell(col_indice_quantite, 3, QStringLiteral("x"));
    grid.setCell(col_mode, 3, QString());
    settings.nb_alertes = 4;
    dialog.show();
    // Showing the dialog selects row 0 and loads its message.
    EXPECT_EQ(dialog.Edit_message->text(), QStringLiteral("I = %V A"));

    clickRow(1);
    EXPECT_EQ(dialog.ligne_alerte, 1);
    EXPECT_EQ(dialog.Combo_cpt->currentIndex(), 1);
    EXPECT_EQ(dialog.Combo_var->currentIndex(), quantite::periode_tarifaire);
    EXPECT_TRUE(dialog.ComboBox_valvar->isVisible());
    EXPECT_EQ(dialog.ComboBox_valvar->currentText(), QStringLiteral("H Pleine"));
    EXPECT_EQ(dialog.ComboBox_reactivation->currentIndex(), mode_manuel);
    EXPECT_TRUE(dialog.CheckBox_activer->isChecked());
    EXPECT_TRUE(dialog.CheckBox_horaire->isChecked());
    EXPECT_EQ(dialog.DateTimePicker2->time(), QTime(18, 30));

    // An empty row changes none of the fields.
    clickRow(2);
    EXPECT_EQ(dialog.ligne_alerte, 2);
    // The message still holds the text loaded from row 1.
    EXPECT_EQ(dialog.Edit_message->text(), QStringLiteral("HP"));

    // A hidden cell that does not read: the error box; the fields set
    // before it keep their new contents.
    clickRow(3);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].kind, message_box::Kind::Error);
    EXPECT_EQ(boxes[0].text, QStringLiteral("'x' n'est pas un nombre entier valide"));
    // The empty mode cell is written back into the table as "0" and shown as the after-delay mode.
    EXPECT_EQ(dialog.ComboBox_reactivation->currentIndex(), mode_apres_tempo);
    EXPECT_EQ(grid.cell(col_mode, 3), QStringLiteral("0"));
    EXPECT_EQ(dialog.Combo_cpt->currentIndex(), 0);
    // The message is not reached before the error and keeps row 1's text.
    EXPECT_EQ(dialog.Edit_message->text(), QStringLiteral("HP"));

    // The row already selected, clicked again, is shown again.
    clickRow(0);
    dialog.Edit_message->setText(QStringLiteral("changed"));
    // Clicking the current row again reloads it, dropping the typed "changed".
    clickRow(0);
    EXPECT_EQ(dialog.Edit_message->text(), QStringLiteral("I = %V A"));
    EXPECT_EQ(dialog.Edit_valeur->text(), QStringLiteral("45"));
}

TEST_F(AlertDialogTest, NewAndRemoveFollowTheAlertCount) {
    dialog.show();
    ecrit_alerte(grid, 0, apres_tempo(quantite::courant_mono, 3, "30", "I"));
    // Removing the only alert leaves its row shown, and nothing counted.
    dialog.Button_supprimer->click();
    EXPECT_EQ(settings.nb_alertes, 0);
    EXPECT_EQ(grid.rowCount(), 1);
    EXPECT_EQ(grid.cell(col_message, 0), QStringLiteral("I"));
    // Removing with no alert counted empties row 0 and brings the count back to 1.
    dialog.Button_supprimer->click();
    EXPECT_EQ(settings.nb_alertes, 1);
    EXPECT_EQ(row(grid, 0), QStringList(kColumnCount, QString()));

    // "Nouvelle Alerte" before the first alert: row 0 stays empty and the
    // table is stored as empty.
    choose(dialog.Combo_var, quantite::courant_mono);
    dialog.Edit_message->setText(QStringLiteral("old"));
    dialog.CheckBox_horaire->setChecked(true);
    // A new alert clears the alert fields, but the time-window box stays as it was.
    dialog.Button_nvl_alerte->click();
    EXPECT_EQ(settings.nb_alertes, 2);
    EXPECT_EQ(grid.rowCount(), 2);
    // The added row becomes the current one, so the next validation fills row 1 and leaves row 0
    // empty.
    EXPECT_EQ(dialog.StringGrid_prog->currentIndex().row(), 1);
    EXPECT_EQ(dialog.Combo_var->currentIndex(), -1);
    EXPECT_TRUE(dialog.Edit_message->text().isEmpty());
    EXPECT_TRUE(dialog.CheckBox_horaire->isChecked());
    choose(dialog.Combo_cpt, 0);
    choose(dialog.Combo_var, quantite::courant_mono);
    choose(dialog.Combo_signe, 3);
    dialog.Edit_valeur->setText(QStringLiteral("30"));
    dialog.Edit_message->setText(QStringLiteral("I"));
    choose(dialog.ComboBox_reactivation, 0);
    dialog.Button_modifier->click();
    dialog.Button_sauvegarde->click();
    ASSERT_TRUE(boxes.isEmpty()) << recorded.texts().join(u'\n').toStdString();
    Settings loaded;
    TextGrid table(kColumnCount, 1);
    // Only mail_tableau_vide is checked after reading the saved file back.
    files.lecture_config(loaded, table, grid);
    EXPECT_EQ(loaded.mail_tableau_vide, QStringLiteral("OUI"));

    // Removing the current row moves the rows below it up.
    dialog.Button_nvl_alerte->click();
    // The third row is marked so its move up can be seen after the removal.
    grid.setCell(col_message, 2, QStringLiteral("third"));
    clickRow(1);
    // Row 1 is removed, the count goes from 3 to 2, and the marked row takes its place.
    dialog.Button_supprimer->click();
    EXPECT_EQ(settings.nb_alertes, 2);
    EXPECT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(grid.cell(col_message, 1), QStringLiteral("third"));
}

// Leaving the delay field clamps it: 0 becomes 1, 1441 and anything larger become 1440, and an
// in-range value keeps its leading zeros, as "0060" does.
TEST_F(AlertDialogTest, TheDelayFieldIsKeptWithinOneToFourteenFortyWhenLeft) {
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    const std::pair<const char*, const char*> cases[] = {
        {"0", "1"}, {"1441", "1440"}, {"99999999999", "1440"},
        {"1", "1"}, {"1440", "1440"}, {"0060", "0060"}};
    for (const auto& [typed, kept] : cases) {
        // The value is checked when focus leaves the field, so focus is moved in and then out.
        dialog.Edit_reactivation_mails->setFocus();
        dialog.Edit_reactivation_mails->setText(QLatin1String(typed));
        dialog.Edit_message->setFocus();
        EXPECT_EQ(dialog.Edit_reactivation_mails->text(), QLatin1String(kept)) << typed;
    }
    EXPECT_TRUE(boxes.isEmpty());
    dialog.Edit_reactivation_mails->setFocus();
    // An empty field cannot be read, shows the error box and stays empty.
    dialog.Edit_reactivation_mails->clear();
    dialog.Edit_message->setFocus();
    EXPECT_EQ(recorded.texts(),
              QStringList{QStringLiteral("'' n'est pas un nombre entier valide")});
    EXPECT_TRUE(dialog.Edit_reactivation_mails->text().isEmpty());
}

// Enter and keypad Enter on any visible focusable control must press no button and close nothing.
TEST_F(AlertDialogTest, EnterPressesNoButtonAndKeepsWhatWasTyped) {
    ecrit_alerte(grid, 0, apres_tempo(quantite::courant_mono, 3, "30", "I"));
    // A rearm time is set so that an unwanted validation or save would be visible in the table.
    grid.setCell(col_rearmement, 0, QStringLiteral("15:03:27"));
    const TextGrid before = grid;
    dialog.show();
    for (const QPushButton* button : dialog.findChildren<QPushButton*>())
        EXPECT_FALSE(button->isDefault()) << button->text().toStdString();
    for (QWidget* field : dialog.findChildren<QWidget*>()) {
        if (field->focusPolicy() == Qt::NoFocus || qobject_cast<QPushButton*>(field) ||
            !field->isVisible())
            continue;
        SCOPED_TRACE(field->objectName().toStdString());
        // A line edit inside a spin box, such as the time pickers, belongs to that box and is left
        // alone.
        if (auto* edit = qobject_cast<QLineEdit*>(field);
            edit && !qobject_cast<QAbstractSpinBox*>(edit->parent()))
            edit->setText(QStringLiteral("12"));
        QTest::keyClick(field, Qt::Key_Return);
        QTest::keyClick(field, Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_TRUE(dialog.isVisible());
    }
    EXPECT_TRUE(boxes.isEmpty()) << recorded.texts().join(u'\n').toStdString();
    // The table is unchanged and no alerts file was written, so neither validate nor save ran.
    EXPECT_EQ(grid, before);
    EXPECT_FALSE(QFile::exists(files.alertesPath()));
    // The message field keeps the "12" typed into it.
    EXPECT_EQ(dialog.Edit_message->text(), QStringLiteral("12"));
}

// Tab moves from the table to the first list, while the arrow keys move between its rows.
TEST_F(AlertDialogTest, TabLeavesTheTableAndTheArrowsMoveWithinIt) {
    grid.setRowCount(3);
    settings.nb_alertes = 3;
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    dialog.StringGrid_prog->setFocus();
    QTest::keyClick(dialog.StringGrid_prog, Qt::Key_Down);
    EXPECT_EQ(dialog.StringGrid_prog->currentIndex().row(), 1);
    QTest::keyClick(dialog.StringGrid_prog, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), dialog.Combo_cpt);
    // Forward from there, "Sauvegarder" is reached.
    bool reached = false;
    // At most 40 presses, so a tab order that never reaches the button ends the loop instead of
    // looping forever.
    for (int press = 0; press < 40 && !reached; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached = QApplication::focusWidget() == dialog.Button_sauvegarde;
    }
    EXPECT_TRUE(reached);
}

TEST_F(AlertDialogTest, OnlyDigitsCanBeTypedIntoTheNumberFields) {
    dialog.show();
    for (QLineEdit* field : {dialog.Edit_valeur, dialog.Edit_reactivation_mails}) {
        field->clear();
        // Letters, punctuation, signs and spaces are all dropped, leaving "123".
        QTest::keyClicks(field, QStringLiteral("1a2.,-+ 3"));
        EXPECT_EQ(field->text(), QStringLiteral("123")) << field->objectName().toStdString();
        // Backspace still works while the filter is on.
        QTest::keyClick(field, Qt::Key_Backspace);
        EXPECT_EQ(field->text(), QStringLiteral("12"));
    }
    EXPECT_EQ(filtre_chiffres(u'7'), u'7');
    // Character 8, backspace, passes the filter unchanged.
    EXPECT_EQ(filtre_chiffres(QChar(8)), QChar(8));
    // A refused character comes back as a null QChar.
    EXPECT_TRUE(filtre_chiffres(u'.').isNull());
}

TEST_F(AlertDialogTest, SavingTakesTheFieldsArmsEveryAlertAndStartsTheTimer) {
    grid.setRowCount(2);
    ecrit_alerte(grid, 0, apres_tempo(quantite::courant_mono, 3, "30", "I = %V A"));
    ecrit_alerte(grid, 1, manuelle(quantite::puissance_apparente, 3, "6000", "P"));
    // Row 0 has a rearm time and row 1 is made inactive, so the save can be seen rearming every
    // row.
    grid.setCell(col_rearmement, 0, QStringLiteral("15:03:27"));
    grid.setCell(col_active, 1, QStringLiteral("0"));
    settings.nb_alertes = 2;
    dialog.show();
    dialog.CheckBox_alertes_mail->setChecked(true);
    dialog.Check_alerte_redem->setChecked(true);
    dialog.Edit_emet_mail->setText(QStringLiteral("maison@example.fr"));
    dialog.Edit_password->setText(QStringLiteral("s3cr3t-Mot"));
    dialog.Edit_entete->setText(QStringLiteral("Maison"));
    dialog.Edit_reactivation_mails->setText(QStringLiteral("15"));
    dialog.Button_sauvegarde->click();
    EXPECT_TRUE(boxes.isEmpty()) << recorded.texts().join(u'\n').toStdString();
    EXPECT_EQ(settings.mail_actif, 1);
    EXPECT_EQ(settings.redemarrage_pc, 1);
    EXPECT_EQ(settings.mail_entete, QStringLiteral("Maison"));
    EXPECT_EQ(settings.alerte_reactivation, QStringLiteral("15"));
    // Saving sets each row's rearm cell back to "0".
    EXPECT_EQ(grid.cell(col_rearmement, 0), QStringLiteral("0"));
    // With mail alerts on, saving starts the timer once.
    EXPECT_EQ(timerStarts, 1);

    // What the next start reads back: the table as it is, the password
    // protected.
    EXPECT_FALSE(fileBytes(files.alertesPath()).contains("s3cr3t-Mot"));
    Settings loaded;
    // The count is preset to 1, so reading 2 shows it comes from the file.
    loaded.nb_alertes = 1;
    TextGrid table(kColumnCount, 1);
    TextGrid datastreams;
    // An empty result from lecture_config means the read found no error.
    EXPECT_TRUE(files.lecture_config(loaded, table, datastreams).isEmpty());
    EXPECT_EQ(loaded.mail_password, QStringLiteral("s3cr3t-Mot"));
    EXPECT_EQ(loaded.mail_tableau_vide, QStringLiteral("NON"));
    EXPECT_EQ(loaded.nb_alertes, 2);
    EXPECT_EQ(table, grid);

    // Saved with mail alerts off, the timer is left as it is.
    dialog.CheckBox_alertes_mail->setChecked(false);
    dialog.Button_sauvegarde->click();
    EXPECT_EQ(settings.mail_actif, 0);
    EXPECT_EQ(timerStarts, 1);
}

TEST_F(AlertDialogTest, ASaveThatFailsIsShownAndStartsNoTimer) {
    // A folder with the alerts file's name makes writing that file fail.
    ASSERT_TRUE(QDir(folder.path()).mkdir(SettingsFiles::kAlertesFile.toString()));
    dialog.show();
    dialog.CheckBox_alertes_mail->setChecked(true);
    dialog.Edit_entete->setText(QStringLiteral("Maison"));
    dialog.Button_sauvegarde->click();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].kind, message_box::Kind::Error);
    EXPECT_TRUE(boxes[0].text.contains(SettingsFiles::kAlertesFile)) << boxes[0].text.toStdString();
    // The header is taken into the settings even though the write then fails.
    EXPECT_EQ(settings.mail_entete, QStringLiteral("Maison"));
    EXPECT_EQ(timerStarts, 0);
}

TEST_F(AlertDialogTest, TheTestMailSendsFiveLinesAfterTheBodyThenStartsItAgain) {
    SmtpSink sink;
    settings.mail_entete = QStringLiteral("Maison");
    body.restart(settings.mail_entete); // mail alerts were on at start
    dialog.show();
    dialog.Edit_emet_mail->setText(QStringLiteral("maison@example.fr"));
    dialog.Edit_dest_mail->setText(QStringLiteral("jean@example.fr"));
    dialog.Edit_smtp->setText(QStringLiteral("127.0.0.1"));
    dialog.Edit_smtp_port->setText(QString::number(sink.port()));
    // The test mail ignores this field; its subject and first line come from settings.mail_entete.
    dialog.Edit_entete->setText(QStringLiteral("not taken"));
    dialog.Button_test_mail->click();
    EXPECT_TRUE(boxes.isEmpty()) << recorded.texts().join(u'\n').toStdString();
    ASSERT_EQ(sink.messages().size(), 1);
    const QJsonObject mail = sink.messages()[0];
    EXPECT_EQ(mail[QStringLiteral("body")].toString(),
              QStringLiteral("Maison\nTest de la configuration des alertes Mail de Dorvanel\n\n"
                             "Emetteur    : maison@example.fr\nDestinataire: jean@example.fr\n"
                             "Serveur SMTP: 127.0.0.1\nPort SMTP   : %1\n")
                  .arg(sink.port()));
    EXPECT_EQ(mail[QStringLiteral("headers")].toObject()[QStringLiteral("Subject")].toString(),
              QStringLiteral("Maison"));
    // After a successful send, the body is started again with the header line alone.
    EXPECT_EQ(body.lines(), QStringList{QStringLiteral("Maison")});
    // The server typed into the form is copied into the settings before sending.
    EXPECT_EQ(settings.mail_smtp, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(settings.mail_entete, QStringLiteral("Maison"));

    // A server that cannot be reached: the error box, the lines kept.
    dialog.Edit_smtp_port->setText(QString::number(closedPort()));
    dialog.Edit_password->setText(QStringLiteral("s3cr3t-Mot"));
    dialog.Button_test_mail->click();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].kind, message_box::Kind::Error);
    EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("Envoi du mail impossible")));
    // The error text must not contain the typed password.
    EXPECT_FALSE(boxes[0].text.contains(QStringLiteral("s3cr3t-Mot")));
    // When sending fails, the body keeps the seven lines of the test message rather than being
    // started again.
    EXPECT_EQ(body.lines().size(), 7);
}

} // namespace
