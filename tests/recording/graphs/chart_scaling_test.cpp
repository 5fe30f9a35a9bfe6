/*
 * Checks how echelle_graphe and graphe_pa_cpt1/graphe_pa_cpt2 set each chart's full scale and
 * limit and each slider's maximum and position. The outcome depends on the two switches
 * mode_echelle_graphe and graphe_IouPA, on the selected meter cpt_actif and on the stored maxima.
 * Scale groups these four numbers so that one call compares them all.
 */
#include "tests/support/window_fixture.h"

#include "controls/zq_agraph.h"
#include "platform/base/int_text.h"
#include "recording/graphs/chart_scaling.h"

#include <QSlider>

namespace {

// Chart full scale, chart limit, slider maximum and slider position.
struct Scale {
    double vertMax;
    double limit;
    int barMax;
    int barPosition;
};

Scale scaleOf(const MeterFields& f) {
    return {f.Graphique->VertMaxVal(), f.Graphique->VertMaxLimit(), f.TrackBar_graph->maximum(),
            f.TrackBar_graph->value()};
}

void expectScale(const MeterFields& f, Scale expected) {
    const Scale s = scaleOf(f);
    EXPECT_EQ(s.vertMax, expected.vertMax);
    EXPECT_EQ(s.limit, expected.limit);
    EXPECT_EQ(s.barMax, expected.barMax);
    EXPECT_EQ(s.barPosition, expected.barPosition);
}

// The values that every chart and slider starts with.
constexpr Scale kDesign{50, 50, 50, 50};

} // namespace

TEST_F(WindowsTest, ScaleFollowsTheSelectedMetersMaximumWhenASwitchIsOn) {
    struct Case {
        int32_t mode_echelle;
        int32_t IouPA;
        int32_t cpt_actif;
        bool scaled;
    };
    // A meter is rescaled only when either switch is on and cpt_actif names it. For example, {1,
    // 0, 1} sets meter 1 to 80 everywhere and leaves meter 2 at its starting values, while
    // cpt_actif 0 or 3 selects neither meter.
    const Case cases[] = {
        {1, 0, 1, true},  {0, 1, 2, true},  {1, 1, 1, true},  {0, 0, 1, false},
        {0, 0, 2, false}, {1, 0, 0, false}, {1, 1, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode_echelle << c.IouPA << c.cpt_actif);
        WindowsTest::SetUp();
        Settings s;
        Readings r;
        s.mode_echelle_graphe = c.mode_echelle;
        s.graphe_IouPA = c.IouPA;
        r.cpt_actif = c.cpt_actif;
        r.max_graphe_cpt1 = 80;
        r.max_graphe_cpt2 = 120;
        // Built from local settings and readings so that no case sees another case's state.
        TForm_graphiques window(s);
        MeterFields one, two;
        one.Graphique = window.Graphique1;
        one.TrackBar_graph = window.TrackBar_graph1;
        two.Graphique = window.Graphique2;
        two.TrackBar_graph = window.TrackBar_graph2;
        echelle_graphe(s, r, one, two);
        expectScale(one, c.scaled && c.cpt_actif == 1 ? Scale{80, 80, 80, 80} : kDesign);
        expectScale(two, c.scaled && c.cpt_actif == 2 ? Scale{120, 120, 120, 120} : kDesign);
    }
}

TEST_F(WindowsTest, TrackBarMaxOnlyGrows) {
    settings.mode_echelle_graphe = 1;
    readings.cpt_actif = 1;
    readings.max_graphe_cpt1 = 30;
    form.echelle_graphe();
    // A maximum of 30, below the starting 50, moves the chart and the slider position to 30, but
    // the slider maximum stays at 50 and its minimum at 15.
    expectScale(form.champs_compteur(1), {30, 30, 50, 30});
    EXPECT_EQ(graphs.TrackBar_graph1->minimum(), 15);
}

TEST_F(WindowsTest, PowerAboveTheMaximumRaisesTheScale) {
    settings.graphe_IouPA = 1;
    readings.cpt_actif = 2;
    // "02350" is read as 2350 and raises the stored maximum. The text itself, leading zero
    // included, is appended to the chart with a ';'.
    readings.cpt(2).papp = "02350";
    form.graphe_pa_cpt2();
    EXPECT_EQ(readings.max_graphe_cpt2, 2350);
    expectScale(form.champs_compteur(2), {2350, 2350, 2350, 2350});
    EXPECT_EQ(graphs.Graphique2->VertUnit(), "VA");
    EXPECT_EQ(graphs.Graphique2->LstValues(), QStringList({"02350;"}));

    // A lower sample leaves the maximum and the scale as they are.
    readings.cpt(2).papp = "1200";
    form.graphe_pa_cpt2();
    EXPECT_EQ(readings.max_graphe_cpt2, 2350);
    expectScale(form.champs_compteur(2), {2350, 2350, 2350, 2350});
    EXPECT_EQ(graphs.Graphique2->LstValues(), QStringList({"02350;", "1200;"}));
    EXPECT_TRUE(graphs.Graphique1->LstValues().isEmpty());
}

TEST_F(WindowsTest, WithBothSwitchesOffOnlyTheMaximumRises) {
    readings.cpt_actif = 1;
    readings.cpt(1).papp = "900";
    // With neither switch on, the maximum is still tracked but the scale keeps its starting
    // values.
    form.graphe_pa_cpt1();
    EXPECT_EQ(readings.max_graphe_cpt1, 900);
    expectScale(form.champs_compteur(1), kDesign);
    EXPECT_EQ(graphs.Graphique1->LstValues(), QStringList({"900;"}));
}

TEST_F(WindowsTest, PowerTextThatIsNotANumberRaisesAfterTheUnit) {
    settings.graphe_IouPA = 1;
    readings.cpt_actif = 1;
    // The empty text, a text that is not a number and a value too large for a 32-bit int all
    // throw.
    for (const char* bad : {"", "12A4", "99999999999"}) {
        readings.cpt(1).papp = bad;
        EXPECT_THROW(form.graphe_pa_cpt1(), ConversionError) << bad;
    }
    // The unit was set before the throw, while the maximum, the samples and the scale are
    // untouched.
    EXPECT_EQ(graphs.Graphique1->VertUnit(), "VA");
    EXPECT_EQ(readings.max_graphe_cpt1, 15);
    EXPECT_TRUE(graphs.Graphique1->LstValues().isEmpty());
    expectScale(form.champs_compteur(1), kDesign);
}

TEST_F(WindowsTest, SecondMetersSamplesGoToItsHiddenChartWithOneMeter) {
    settings.mode_interface = 0;
    form.afficher_graphiques();
    readings.cpt(2).papp = "150";
    form.graphe_pa_cpt2();
    // With one meter shown, chart 2 stays hidden but still records the sample.
    EXPECT_FALSE(graphs.Graphique2->isVisible());
    EXPECT_EQ(graphs.Graphique2->LstValues(), QStringList({"150;"}));
}
