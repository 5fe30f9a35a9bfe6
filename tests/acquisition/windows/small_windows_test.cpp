/*
 * Checks the fixed contents of two small dialogs, the about box and the notice window: their
 * titles, label texts, fonts and alignment. Each test builds the window directly, shows it and
 * clicks its single button, which must leave the window hidden.
 */
#include "acquisition/windows/unit_a_propos.h"
#include "acquisition/windows/unit_pas_teleinfo.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

TEST(SmallWindows, AboutBoxTexts) {
    TForm_a_propos box;
    EXPECT_EQ(box.windowTitle(), "A propos");
    EXPECT_EQ(box.Label1->text(), "Dorvanel");
    EXPECT_TRUE(box.Label1->font().bold());
    EXPECT_EQ(box.Label2_version->text(), "Version 1.43J");
    EXPECT_FALSE(box.Image1->pixmap().isNull());
    EXPECT_EQ(box.Label3->text(), "interface  USB 1 compteur");
    EXPECT_EQ(box.Label4->text(), "interface  USB 2 compteurs");
    EXPECT_EQ(box.Label5->text(), "interface  XBEE 2 compteurs");
    EXPECT_EQ(box.Button_retour->text(), "Retour TELEINFO");
    box.show();
    box.Button_retour->click();
    EXPECT_FALSE(box.isVisible());
}

TEST(SmallWindows, NoticeWindowShowsTheDecodersText) {
    TForm_pas_teleinfo notice;
    EXPECT_EQ(notice.windowTitle(), "Téléinfo compteur non activée !");
    // Equal minimum and maximum sizes mean the notice cannot be resized.
    EXPECT_EQ(notice.minimumSize(), notice.maximumSize());
    EXPECT_TRUE(notice.Label_pas_tele->font().bold());
    EXPECT_TRUE(notice.Label_pas_tele->alignment() & Qt::AlignHCenter);
    EXPECT_EQ(notice.Button_ok->text(), "OK");
    notice.show();
    notice.Button_ok->click();
    EXPECT_FALSE(notice.isVisible());
}
