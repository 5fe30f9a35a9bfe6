// The about box and the ways out of the tool.

#include "mode_tool/unit_a_propos.h"
#include "tests/mode_tool/tool_fixture.h"

#include <QTimer>

namespace {

using quilbrane::TForm_a_propos;

TEST(AboutBox, Texts) {
    TForm_a_propos box;
    EXPECT_EQ(box.windowTitle(), "A propos");
    EXPECT_EQ(box.Label1->text(), "Quilbrane");
    EXPECT_TRUE(box.Label1->font().bold());
    EXPECT_EQ(box.Label2_version->text(), "Version 1.3");
    EXPECT_FALSE(box.Image1->pixmap().isNull());
    EXPECT_EQ(box.Label3->text(), "interface  USB 2 compteurs");
    EXPECT_EQ(box.Label4->text(), "interface  XBEE 2 compteurs");
    EXPECT_EQ(box.Button1->text(), "Retour Quilbrane");
    EXPECT_EQ(box.backgroundRole(), QPalette::Button);
}

using WindowsTest = ToolTest;

TEST_F(WindowsTest, AProposShowsTheBoxModallyOverTheWindow) {
    startTool();
    TForm_a_propos& box = *fenetres.Form_a_propos;
    EXPECT_EQ(box.parentWidget(), &form());
    bool shownModal = false;
    QTimer::singleShot(0, &box, [&] {
        shownModal = box.isVisible() && box.isModal();
        box.Button1->click();
    });
    form().Button1->click();
    EXPECT_TRUE(shownModal);
    EXPECT_FALSE(box.isVisible());
    EXPECT_TRUE(form().isVisible());
}

TEST_F(WindowsTest, QuitterAndTheCloseBoxEndTheTool) {
    startTool();
    form().Button_quitter->click();
    EXPECT_FALSE(form().isVisible());
    fenetres.Form1.reset();
    startTool();
    EXPECT_TRUE(form().close());
    EXPECT_FALSE(form().isVisible());
}

} // namespace
