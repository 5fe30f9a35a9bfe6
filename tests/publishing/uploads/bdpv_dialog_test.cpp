/*
 * Drives the BDPV settings dialog through its widgets and checks what it puts in the settings and
 * in the configuration file. The fixture fills the settings with a user, a password, the send time
 * "2359" and production meter 2. Showing the dialog loads its fields from them, and Button1
 * ("Enregistrer") applies the fields to the settings and saves them. Problems are reported in
 * message boxes that the fixture records in boxes. Tests read the file back either as raw lines or
 * through lecture_config into a fresh Settings.
 */
#include "publishing/uploads/unit2_bdpv.h"

#include "publishing/uploads/dialog_parts.h"
#include "tests/publishing/uploads/dialog_fixture.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/qt_printers.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>

namespace {

// Tests check that this value never appears in the file or in any error text.
const QString kPassword = QStringLiteral("Mot-de-passe-BDPV");

class BdpvDialogTest : public DialogTest {
protected:
    BdpvDialogTest() {
        settings.bdpv_actif = 1;
        settings.bdpv_utilisateur = QStringLiteral("jean");
        settings.bdpv_mot_de_passe = kPassword;
        // The send time is stored as four digits, hhmm.
        settings.heure_envoie_bdpv = QStringLiteral("2359");
        settings.compteur_production = 2;
        settings.nom_cpt1 = QStringLiteral("EDF");
        settings.nom_cpt2 = QStringLiteral("Solaire");
    }

    // The field is emptied and the cursor put at its start, so the keys replace the old time
    // instead of adding to it.
    void typeTime(const QString& keys) {
        dialog.Mask_H_BDPV->clear();
        dialog.Mask_H_BDPV->setCursorPosition(0);
        QTest::keyClicks(dialog.Mask_H_BDPV, keys);
    }

    // Members are built before the constructor body runs, so the dialog exists before the settings
    // are filled; the tests rely on show() to load the values.
    TForm2_BDPV dialog{settings, files};
};

TEST_F(BdpvDialogTest, CreatedWithItsTextsTopToBottom) {
    EXPECT_EQ(dialog.objectName(), "Form2_BDPV");
    EXPECT_EQ(dialog.windowTitle(), "Réglage BDPV");
    const Qt::WindowFlags flags = dialog.windowFlags();
    EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                          Qt::WindowContextHelpButtonHint));

    EXPECT_TRUE(dialog.Memo_BDPV->isReadOnly());
    // The text box keeps its fixed size.
    EXPECT_EQ(dialog.Memo_BDPV->size(), QSize(329, 177));
    EXPECT_EQ(dialog.Memo_BDPV->toPlainText().split(u'\n'),
              (QStringList{
                  " Le site BDPV permet aux propriétaires de panneaux ",
                  "photovoltaïques de suivre l'évolution de leur production ",
                  "d’électricité au fil des ans et de la comparer à des installations ",
                  "proches. BDPV aide également à connaître la future production ",
                  "de votre installations, à trouver les installations proches de chez ",
                  "vous, ...",
                  "",
                  "Pour pouvoir utiliser ce service inscrivez-vous:",
                  "http://www.bdpv.fr",
                  "",
                  "Puis entrez votre nom d'utilisateur BDPV ainsi que le mot de passe,",
                  "le logiciel transmettra tout les soirs à 23h59 votre production sur ",
                  "votre compte BDPV.",
              }));
    EXPECT_EQ(dialog.CheckBox_BDPV_actif->text(), "Activer envoi production au site BDPV");
    EXPECT_TRUE(dialog.CheckBox_BDPV_actif->font().bold());
    EXPECT_EQ(dialog.Label5->text(), "Compteur de PRODUCTION ?");
    EXPECT_EQ(dialog.Label1->text(), "Nom utilisateur BDPV");
    EXPECT_EQ(dialog.Label2->text(), "Mot de passe utilisateur BDPV");
    EXPECT_EQ(dialog.Label3->text(), "Heure d'envoi au site BDPV");
    EXPECT_EQ(dialog.Label4->text(), "Site BDPV");
    EXPECT_TRUE(dialog.Label4->font().bold());
    EXPECT_EQ(dialog.Edit_passe_BDPV->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dialog.Mask_H_BDPV->width(), 40);
    EXPECT_TRUE(dialog.Mask_H_BDPV->text().isEmpty());
    EXPECT_FALSE(dialog.Image_bdpv->pixmap().isNull());
    EXPECT_EQ(dialog.Button_fermer->text(), "Fermer");
    EXPECT_EQ(dialog.Button1->text(), "Enregistrer");

    dialog.show();
    int previousBottom = -1;
    // The widgets are listed from top to bottom, and each must start below the bottom of the one
    // before it, so none overlap.
    for (const QWidget* widget : std::initializer_list<const QWidget*>{
             dialog.Memo_BDPV, dialog.CheckBox_BDPV_actif, dialog.Label5, dialog.RadioBDPV_CPT1,
             dialog.Label1, dialog.Edit_nom_util_BDPV, dialog.Label2, dialog.Edit_passe_BDPV,
             dialog.Label3, dialog.Mask_H_BDPV, dialog.Image_bdpv, dialog.Button1}) {
        EXPECT_GT(widget->y(), previousBottom) << widget->objectName().toStdString();
        previousBottom = widget->geometry().bottom();
    }
    EXPECT_EQ(dialog.RadioBDPV_CPT1->y(), dialog.RadioBDPV_CPT2->y());
}

TEST_F(BdpvDialogTest, ShowingFillsTheFieldsAndTheMeterNames) {
    // Qt reads "&" in a button text as a shortcut mark, so the dialog doubles it to show the
    // character itself.
    settings.nom_cpt2 = QStringLiteral("Toit & garage");
    dialog.show();
    EXPECT_EQ(dialog.Edit_nom_util_BDPV->text(), "jean");
    EXPECT_EQ(dialog.Edit_passe_BDPV->text(), kPassword);
    EXPECT_TRUE(dialog.CheckBox_BDPV_actif->isChecked());
    EXPECT_EQ(dialog.Mask_H_BDPV->displayText(), "23:59");
    EXPECT_FALSE(dialog.RadioBDPV_CPT1->isChecked());
    EXPECT_TRUE(dialog.RadioBDPV_CPT2->isChecked());
    EXPECT_EQ(dialog.RadioBDPV_CPT1->text(), "EDF");
    EXPECT_EQ(dialog.RadioBDPV_CPT2->text(), "Toit && garage");
    dialog.hide();

    settings.compteur_production = 1;
    // The leading space is read as a missing digit, so " 830" shows as 08:30 and heureMinute gives
    // "0830".
    settings.heure_envoie_bdpv = QStringLiteral(" 830");
    dialog.show();
    EXPECT_TRUE(dialog.RadioBDPV_CPT1->isChecked());
    EXPECT_EQ(dialog.Mask_H_BDPV->text(), "08:30");
    EXPECT_EQ(dialog.Mask_H_BDPV->heureMinute(), "0830");
}

TEST_F(BdpvDialogTest, ALongMeterNameIsCutAndTheDialogFitsTheScreen) {
    // Names of 300 characters are cut with an ellipsis so that both buttons, Button1 and the whole
    // dialog stay on screen, with the dialog no wider than 337 plus 8 pixels.
    settings.nom_cpt2 = QString(300, u'W');
    settings.nom_cpt1 = QStringLiteral("EDF & ") + QString(300, u'x');
    dialog.show();
    const QRect screen = dialog.screen()->availableGeometry();
    EXPECT_LE(dialog.frameGeometry().width(), screen.width());
    EXPECT_LE(dialog.frameGeometry().height(), screen.height());
    EXPECT_LE(dialog.width(), 337 + 8);
    for (const QRadioButton* radio : {dialog.RadioBDPV_CPT1, dialog.RadioBDPV_CPT2}) {
        EXPECT_TRUE(radio->text().endsWith(u'…')) << radio->text().toStdString();
        EXPECT_TRUE(dialog.rect().contains(radio->geometry()));
    }
    // The doubled ampersand stays whole in the cut text.
    EXPECT_TRUE(dialog.RadioBDPV_CPT1->text().startsWith("EDF && x"));
    EXPECT_TRUE(dialog.rect().contains(dialog.Button1->geometry()));
    // The settings keep the names whole.
    EXPECT_EQ(settings.nom_cpt2.size(), 300);
}

TEST_F(BdpvDialogTest, AProductionMeterEditedByHandChecksNeitherButton) {
    // A meter of 7 matches neither button, and saving keeps 7 instead of forcing 1 or 2.
    settings.compteur_production = 7;
    dialog.show();
    EXPECT_FALSE(dialog.RadioBDPV_CPT1->isChecked());
    EXPECT_FALSE(dialog.RadioBDPV_CPT2->isChecked());
    dialog.Button1->click();
    EXPECT_EQ(settings.compteur_production, 7);
}

TEST_F(BdpvDialogTest, TheSendTimeAsTyped) {
    struct Case {
        QString keys;
        QString text;
        int32_t heure;
        int32_t minute;
    };
    // Every accepted form ends up as four digits in the settings and the file, and is split into
    // hour and minute. "2570" is kept even though it is not a real time.
    const Case cases[] = {
        {"830", "0830", 8, 30}, // without the leading zero
        {"0830", "0830", 8, 30},  {"8:30", "0830", 8, 30},  {" 8:30", "0830", 8, 30},
        {"8h30", "0830", 8, 30},  {"0730", "0730", 7, 30},  {"12:05", "1205", 12, 5},
        {"2359", "2359", 23, 59}, {"2570", "2570", 25, 70}, // accepted, never matched by a tick
    };
    dialog.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys.toStdString());
        typeTime(c.keys);
        dialog.Button1->click();
        EXPECT_EQ(settings.heure_envoie_bdpv, c.text);
        EXPECT_EQ(settings.bdpv_heure, c.heure);
        EXPECT_EQ(settings.bdpv_minute, c.minute);
        EXPECT_EQ(IniFile(teleinfo()).read().readString(u"CONFIG_BDPV", u"heure envoie BDPV", {}),
                  c.text);
        // Once the field is left it shows the time as hh:mm.
        emit dialog.Mask_H_BDPV->editingFinished();
        // Leaving the field shows the digits as hh:mm, so "0830" shows as "08:30".
        EXPECT_EQ(dialog.Mask_H_BDPV->text(), c.text.left(2) + u':' + c.text.mid(2));
    }
    EXPECT_TRUE(boxes.isEmpty()) << boxTexts().join(u'\n').toStdString();
    // Only what a time is made of can be typed.
    typeTime("a8.3-0x");
    // Letters, dots and dashes are dropped while typing, but "h" and ":" are accepted, as the 8h30
    // and 8:30 cases show.
    EXPECT_EQ(dialog.Mask_H_BDPV->text(), "830");
}

TEST_F(BdpvDialogTest, EnterInAFieldSavesWhatWasTypedAndKeepsTheDialogOpen) {
    dialog.show();
    for (const QPushButton* button : dialog.findChildren<QPushButton*>())
        EXPECT_EQ(button->isDefault(), button == dialog.Button1) << button->text().toStdString();
    struct Case {
        QLineEdit* field;
        QString typed;
        const QString& saved;
    };
    for (const Case& c : {Case{dialog.Edit_nom_util_BDPV, "marie", settings.bdpv_utilisateur},
                          Case{dialog.Edit_passe_BDPV, "nouveau", settings.bdpv_mot_de_passe},
                          Case{dialog.Mask_H_BDPV, "930", settings.heure_envoie_bdpv}}) {
        SCOPED_TRACE(c.field->objectName().toStdString());
        c.field->clear();
        QTest::keyClicks(c.field, c.typed);
        QTest::keyClick(c.field, Qt::Key_Return);
        EXPECT_TRUE(dialog.isVisible());
        // The time field saves "930" as "0930".
        EXPECT_EQ(c.saved, c.field == dialog.Mask_H_BDPV ? "0930" : c.typed);
    }
    EXPECT_TRUE(boxes.isEmpty()) << boxTexts().join(u'\n').toStdString();
    Settings loaded;
    TextGrid alerts(17, 1);
    TextGrid datastreams(5, 1);
    // Reading the file back into a fresh Settings shows that all three values were written.
    files.lecture_config(loaded, alerts, datastreams);
    EXPECT_EQ(loaded.bdpv_utilisateur, "marie");
    EXPECT_EQ(loaded.bdpv_mot_de_passe, "nouveau");
    EXPECT_EQ(loaded.heure_envoie_bdpv, "0930");
}

TEST_F(BdpvDialogTest, EnregistrerWritesTheFiveKeysInOrderAndLeavesTheRest) {
    // The file already holds other sections with CRLF line ends; saving keeps them first and adds
    // the BDPV section after them.
    putFileBytes(teleinfo(), "[CONFIG_PRG]\r\nNOM_CPT1=Maison\r\n[CONFIG_COSM]\r\nfeed=12\r\n");
    dialog.show();
    dialog.CheckBox_BDPV_actif->setChecked(false);
    dialog.RadioBDPV_CPT1->setChecked(true);
    dialog.Edit_nom_util_BDPV->setText("rené");
    typeTime("1200");
    dialog.Button1->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(boxes.isEmpty()) << boxTexts().join(u'\n').toStdString();

    const QStringList lines = fileLines();
    ASSERT_GE(lines.size(), 10);
    EXPECT_EQ(lines.mid(0, 4),
              (QStringList{"[CONFIG_PRG]", "NOM_CPT1=Maison", "[CONFIG_COSM]", "feed=12"}));
    EXPECT_EQ(lines[4], "[CONFIG_BDPV]");
    EXPECT_EQ(lines[5], "BDPV actif=0");
    EXPECT_EQ(lines[6], "nom utilisateur=rené");
    // The password is stored under an encoded prefix rather than as typed, and the check below
    // confirms the typed text is absent from the whole file.
    EXPECT_TRUE(lines[7].startsWith("mot de passe=SBX1:")) << lines[7].toStdString();
    EXPECT_EQ(lines[8], "heure envoie BDPV=1200");
    EXPECT_EQ(lines[9], "compteur production=1");
    EXPECT_FALSE(fileBytes(teleinfo()).contains(kPassword.toLatin1()));

    Settings loaded;
    TextGrid alerts(17, 1);
    TextGrid datastreams(5, 1);
    files.lecture_config(loaded, alerts, datastreams);
    // Reading the file back gives the original password.
    EXPECT_EQ(loaded.bdpv_mot_de_passe, kPassword);
    EXPECT_EQ(loaded.bdpv_heure, 12);
    EXPECT_EQ(loaded.bdpv_minute, 0);
}

TEST_F(BdpvDialogTest, AnEmptyNameOrPasswordIsRefusedButTheOtherValuesApply) {
    dialog.show();
    // This first save creates the file, which every round then compares byte for byte.
    dialog.Button1->click();
    const QByteArray saved = fileBytes(teleinfo());
    for (QLineEdit* emptied : {dialog.Edit_passe_BDPV, dialog.Edit_nom_util_BDPV}) {
        boxes.clear();
        dialog.show();
        emptied->clear();
        dialog.CheckBox_BDPV_actif->setChecked(false);
        dialog.RadioBDPV_CPT1->setChecked(true);
        typeTime("0615");
        dialog.Button1->click();
        // An empty name or an empty password gets one warning and leaves the file untouched, but
        // the active flag, the meter and the time are still applied to the settings.
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].kind, message_box::Kind::Warning);
        EXPECT_EQ(boxes[0].caption, "Réglage BDPV");
        EXPECT_EQ(boxes[0].text, "Vous devez compléter les deux champs!");
        EXPECT_EQ(fileBytes(teleinfo()), saved);
        EXPECT_EQ(settings.bdpv_actif, 0);
        EXPECT_EQ(settings.compteur_production, 1);
        EXPECT_EQ(settings.bdpv_heure, 6);
        EXPECT_EQ(settings.bdpv_minute, 15);
        dialog.hide();
        // Both fields are restored for the next round, since the next show refills the fields from
        // the settings.
        settings.bdpv_utilisateur = QStringLiteral("jean");
        settings.bdpv_mot_de_passe = kPassword;
    }
}

TEST_F(BdpvDialogTest, ASaveThatFailsLeavesTheFileAsItWas) {
    files.saveBdpvSettings(settings);
    const QByteArray before = fileBytes(teleinfo());
    dialog.show();
    dialog.CheckBox_BDPV_actif->setChecked(false);
    dialog.Edit_nom_util_BDPV->setText("un nom bien plus long qu'avant");
    {
        // The limit of 8 bytes over the current size is too small for the longer name, so the
        // write fails. The limit ends with this scope, before the checks read the file.
        const FileSizeLimit full(before.size() + 8);
        dialog.Button1->click();
    }
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].kind, message_box::Kind::Error);
    // The error box must not show the password, and the failed save leaves the earlier bytes as
    // they were.
    EXPECT_FALSE(boxes[0].text.contains(kPassword));
    EXPECT_EQ(fileBytes(teleinfo()), before);
}

TEST_F(BdpvDialogTest, ATimeTheFieldRefusesIsAConversionErrorAndIsNotKept) {
    dialog.show();
    // Times with too few digits, and an empty field, are refused with an error box. The active
    // flag is still applied, the setting keeps "2359", and no file is written.
    for (const char* typed : {"1", "83", "8:3", ""}) {
        SCOPED_TRACE(typed);
        boxes.clear();
        dialog.CheckBox_BDPV_actif->setChecked(false);
        typeTime(QLatin1String(typed));
        dialog.Button1->click();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].kind, message_box::Kind::Error);
        EXPECT_FALSE(boxes[0].text.contains(kPassword));
        EXPECT_EQ(settings.bdpv_actif, 0);
        EXPECT_EQ(settings.heure_envoie_bdpv, "2359");
        EXPECT_FALSE(QFile::exists(teleinfo()));
    }
    dialog.hide();
    dialog.show();
    // Showing the dialog again reloads the kept time.
    EXPECT_EQ(dialog.Mask_H_BDPV->text(), "23:59");
}

TEST_F(BdpvDialogTest, TheLogoOpensTheSiteAndFermerSavesNothing) {
    OpenedUrls opened;
    dialog.show();
    // A click on the logo opens the site's address.
    QTest::mouseClick(dialog.Image_bdpv, Qt::LeftButton);
    EXPECT_EQ(opened.urls, QList<QUrl>{QUrl("http://www.bdpv.fr")});
    dialog.Edit_nom_util_BDPV->setText("autre");
    // Fermer hides the dialog without applying the edited name or writing the file.
    dialog.Button_fermer->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(settings.bdpv_utilisateur, "jean");
    EXPECT_FALSE(QFile::exists(teleinfo()));
}

} // namespace
