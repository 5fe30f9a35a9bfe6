/*
 * Checks the graphs window: the design values of both charts and sliders, the width and visible
 * parts for one or two meters, and the show/hide state. That state is kept in step across the
 * button, the menu action and the window's close box. Each slider also sets the full scale of its
 * own chart.
 */
#include "tests/support/window_fixture.h"

#include "controls/zq_agraph.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

TEST_F(WindowsTest, ChartsCarryTheirDesignSettings) {
    for (TzqAGraph* chart : {graphs.Graphique1, graphs.Graphique2}) {
        EXPECT_EQ(chart->size(), QSize(400, 243));
        EXPECT_EQ(chart->VertMaxVal(), 50);
        EXPECT_EQ(chart->VertMaxLimit(), 50);
        EXPECT_EQ(chart->VertMinLimit(), 20);
        EXPECT_EQ(chart->VertUnit(), "A");
        EXPECT_EQ(chart->HorzMaxText(), "Temps");
        EXPECT_EQ(chart->LeftMargin(), 60);
        EXPECT_EQ(chart->Trace1Color(), clRed);
        EXPECT_EQ(chart->Trace2Color(), clBlue);
        EXPECT_EQ(chart->Trace3Color(), clLime);
        EXPECT_EQ(chart->Trace8Color(), clGray);
        EXPECT_EQ(chart->BGColor(), clBtnFace);
        EXPECT_FALSE(chart->ShowOver());
        EXPECT_FALSE(chart->ShowVertLimit());
        EXPECT_TRUE(chart->RangeUse());
        EXPECT_TRUE(chart->RangeAutoMove());
        EXPECT_EQ(chart->MaxItems(), 350);
        EXPECT_EQ(chart->Traces(), TTraces({Trace1, Trace2, Trace3}));
    }
    // The two charts differ only in where their range stops.
    EXPECT_EQ(graphs.Graphique1->RangeStop(), 350);
    EXPECT_EQ(graphs.Graphique2->RangeStop(), 500);
    for (QSlider* bar : {graphs.TrackBar_graph1, graphs.TrackBar_graph2}) {
        EXPECT_EQ(bar->orientation(), Qt::Vertical);
        EXPECT_EQ(bar->minimum(), 15);
        EXPECT_EQ(bar->maximum(), 50);
        EXPECT_EQ(bar->value(), 50);
        EXPECT_EQ(bar->tickPosition(), QSlider::NoTicks);
    }
    EXPECT_EQ(graphs.Label_cpt1->font().pixelSize(), 21);
    EXPECT_TRUE(graphs.Label_cpt1->font().bold());
}

TEST_F(WindowsTest, ShownWindowFitsTheMeterCount) {
    settings.mode_interface = 1;
    form.afficher_graphiques();
    // With two meters, the window is 872 wide and shows the second chart, label and slider; with
    // one meter it is 460 wide and hides them.
    EXPECT_EQ(graphs.width(), 872);
    EXPECT_TRUE(graphs.Graphique2->isVisible());
    EXPECT_TRUE(graphs.Label_cpt2->isVisible());
    EXPECT_TRUE(graphs.TrackBar_graph2->isVisible());
    // Hidden before it is shown again in one-meter mode.
    form.masquer_graphiques();

    settings.mode_interface = 0;
    form.afficher_graphiques();
    EXPECT_EQ(graphs.width(), 460);
    EXPECT_TRUE(graphs.Graphique1->isVisible());
    EXPECT_FALSE(graphs.Graphique2->isVisible());
    EXPECT_FALSE(graphs.Label_cpt2->isVisible());
    EXPECT_FALSE(graphs.TrackBar_graph2->isVisible());
}

TEST_F(WindowsTest, ToggleFollowsTheWindowAndItsCloseBox) {
    EXPECT_EQ(form.graphes_visibles, 0);
    form.Button_graphes->click();
    EXPECT_TRUE(graphs.isVisible());
    EXPECT_EQ(form.graphes_visibles, 1);
    EXPECT_EQ(form.Button_graphes->text(), "Masquer graphiques");
    EXPECT_EQ(form.show_graphes->text(), "Masquer graphiques");

    // Closing the window itself resets the counter and both texts, just as the button does.
    graphs.close();
    EXPECT_FALSE(graphs.isVisible());
    EXPECT_EQ(form.graphes_visibles, 0);
    EXPECT_EQ(form.Button_graphes->text(), "Afficher graphiques");
    EXPECT_EQ(form.show_graphes->text(), "Afficher graphiques");

    form.Button_graphes->click();
    EXPECT_TRUE(graphs.isVisible());
    EXPECT_EQ(form.Button_graphes->text(), "Masquer graphiques");

    // The menu action toggles the window as well.
    form.show_graphes->trigger();
    EXPECT_FALSE(graphs.isVisible());
    EXPECT_EQ(form.graphes_visibles, 0);
}

TEST_F(WindowsTest, TrackBarsSetTheirChartsFullScale) {
    // Each slider drives only its own chart, so chart 2 stays at 50.
    graphs.TrackBar_graph1->setValue(20);
    EXPECT_EQ(graphs.Graphique1->VertMaxVal(), 20);
    EXPECT_EQ(graphs.Graphique2->VertMaxVal(), 50);
    graphs.TrackBar_graph2->setValue(33);
    EXPECT_EQ(graphs.Graphique2->VertMaxVal(), 33);
}
