// Qt's own texts in the program's application: French, from Qt's
// translations, whatever the user's language.

#include "acquisition/windows/unit_cfg.h"
#include "tests/support/window_fixture.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {

// Checks that Qt's built-in texts come out in French. The fixture test opens the settings dialog's
// folder chooser and reads its "look in" label and its buttons. The plain test reads the standard
// buttons of a message box.
class QtFrenchTest : public WindowsTest {};

TEST_F(QtFrenchTest, TheSettingsFolderChooserSpeaksFrench) {
    TForm_cfg& dialog = *windows.others.Form_cfg;
    dialog.show();
    QString lookIn;
    QStringList buttons;
    // The folder button blocks inside the chooser's modal loop. This zero-delay timer therefore
    // runs within that loop, copies the texts out and rejects the chooser so that click() can
    // return.
    QTimer::singleShot(0, [&] {
        auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(chooser, nullptr);
        lookIn = chooser->findChild<QLabel*>(QStringLiteral("lookInLabel"))->text();
        for (QAbstractButton* button :
             chooser->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->buttons())
            buttons << button->text();
        chooser->reject();
    });
    dialog.Button_repertoire->click();
    EXPECT_EQ(lookIn, QStringLiteral("Voir dans :"));
    EXPECT_EQ(buttons, (QStringList{QStringLiteral("&Choisir"), QStringLiteral("Annuler")}));
}

// No fixture is needed here: the standard buttons exist, with their texts, as soon as
// setStandardButtons has created them.
TEST(QtFrench, StandardButtonsSpeakFrench) {
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Yes)->text(), QStringLiteral("&Oui"));
    EXPECT_EQ(box.button(QMessageBox::No)->text(), QStringLiteral("&Non"));
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QStringLiteral("Annuler"));
}

} // namespace
