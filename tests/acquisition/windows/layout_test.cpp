/*
 * Checks the main window's geometry and captions through the WindowsTest fixture, which provides
 * `form`, `graphs`, `settings` and `readings`. Each test changes settings or readings, calls a
 * display method such as affiche_compteur2 or affiche_I, then inspects widget sizes, positions,
 * texts, colours and enabled or visible states. groupWidgets collects every widget of a meter's
 * group from MeterFields. expectTidyGroup checks those widgets against the group frame and against
 * each other, using fittingFont to judge whether a label's text is drawn whole.
 */
#include "tests/support/window_fixture.h"

#include "acquisition/decoder/field_style.h"
#include "acquisition/windows/window_style.h"
#include "controls/zq_agraph.h"
#include "controls/zq_gauge.h"
#include "controls/zq_led.h"
#include "platform/ui/reading_field.h"

#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>

namespace {

// Every component of a meter's group that MeterFields names.
std::vector<QWidget*> groupWidgets(const MeterFields& f) {
    // 18 single widgets come first, then 5 per phase for three phases, then 2 per index for six
    // indexes: 45 pointers in all.
    std::vector<QWidget*> all = {f.Edit_ADCO,
                                 f.Label_ADCO,
                                 f.Edit_injection,
                                 f.Label_injection,
                                 f.Edit_ISOUSC,
                                 f.Label_isousc,
                                 f.Label_cpt_jaune,
                                 f.Edit_optarif,
                                 f.Label_PA,
                                 f.Edit_papp,
                                 f.Labelsaison_encours,
                                 f.Edit_saison1,
                                 f.Label_ptec,
                                 f.Edit_ptec,
                                 f.Label_sortie_pilote,
                                 f.zqLed_pilote,
                                 f.Label_couleur_demain,
                                 f.zqLed_preavis};
    // Each phase adds its maximum-current caption and field, its gauge, and its
    // instantaneous-current caption and field.
    for (int k = 0; k < 3; ++k)
        all.insert(all.end(), {f.Label_imax[k], f.Edit_IMAX[k], f.zqGauge_I[k], f.Label_i_inst[k],
                               f.Edit_i_inst[k]});
    // Each of the six index registers adds its caption and its field.
    for (int k = 0; k < 6; ++k)
        all.insert(all.end(), {f.Label_index[k], f.Edit_index[k]});
    return all;
}

// The text is drawn whole, at most a pixel smaller than the label's size.
bool textFits(const QLabel* label) {
    // fittingFont is the font the label is actually drawn with. The text fits if its width is
    // within the label and that font is at most one pixel smaller: with a 12 px label font, 11 px
    // passes and 10 px fails.
    const QFont drawn = fittingFont(*label);
    return QFontMetrics(drawn).horizontalAdvance(label->text()) <= label->width() &&
           drawn.pixelSize() >= label->font().pixelSize() - 1;
}

// The group's shown components lie inside its frame, below its caption,
// apart from each other, and their captions fit.
void expectTidyGroup(const MeterFields& f) {
    const std::vector<QWidget*> widgets = groupWidgets(f);
    // The group frame is taken as Edit_ADCO's parent, and every other widget is checked against
    // that same frame.
    const QWidget* group = f.Edit_ADCO->parentWidget();
    // The usable area starts below a line of the group's font, for the caption, and keeps a 2 px
    // margin on the other three sides.
    const int captionHeight = QFontMetrics(group->font()).height();
    const QRect inside = group->rect().adjusted(2, captionHeight, -2, -2);
    // Each pair is compared once, with j after i. A hidden widget is skipped on either side, so
    // only shown widgets must stay apart.
    for (size_t i = 0; i < widgets.size(); ++i) {
        // The check stops at the first null pointer and prints its index in the list.
        ASSERT_NE(widgets[i], nullptr) << i;
        if (!widgets[i]->isVisible())
            continue;
        EXPECT_TRUE(inside.contains(widgets[i]->geometry()))
            << qPrintable(widgets[i]->objectName());
        if (auto* label = qobject_cast<QLabel*>(widgets[i])) {
            EXPECT_TRUE(textFits(label)) << qPrintable(label->text());
        }
        for (size_t j = i + 1; j < widgets.size(); ++j) {
            if (!widgets[j]->isVisible())
                continue;
            EXPECT_FALSE(widgets[i]->geometry().intersects(widgets[j]->geometry()))
                << qPrintable(widgets[i]->objectName() + " / " + widgets[j]->objectName());
        }
    }
}

} // namespace

// Mode 1 shows two meters, with a 900-wide panel and 825-wide graphs. Modes 0, 2 and -1 show one
// meter, at 510 and 417. Both titles carry their names even while the second group is hidden.
TEST_F(WindowsTest, MeterCountLayout) {
    struct Case {
        int32_t mode_interface;
        bool twoMeters;
    };
    for (const Case c : {Case{1, true}, Case{0, false}, Case{2, false}, Case{-1, false}}) {
        SCOPED_TRACE(c.mode_interface);
        settings.mode_interface = c.mode_interface;
        settings.nom_cpt1 = "Maison";
        settings.nom_cpt2 = "Solaire";
        form.show();
        form.affiche_compteur2();
        EXPECT_EQ(form.GroupBox_cpt2->isVisible(), c.twoMeters);
        EXPECT_EQ(form.Panel1->width(), c.twoMeters ? 900 : 510);
        EXPECT_EQ(graphs.width(), c.twoMeters ? 825 : 417);
        // The form may be up to 2 pixels wider than the panel, and its height is always the menu
        // plus 466.
        EXPECT_GE(form.width(), form.Panel1->width());
        EXPECT_LE(form.width(), form.Panel1->width() + 2);
        EXPECT_EQ(form.height(), form.MainMenu1->height() + 466);
        EXPECT_EQ(form.GroupBox_cpt1->title(), "Compteur 1: Maison");
        EXPECT_EQ(form.GroupBox_cpt2->title(), "Compteur 2: Solaire");
        EXPECT_EQ(graphs.Label_cpt1->text(), "Compteur 1: Maison");
        EXPECT_EQ(graphs.Label_cpt2->text(), "Compteur 2: Solaire");
    }
    // An empty name leaves the prefix with its trailing space.
    settings.nom_cpt1.clear();
    form.affiche_compteur2();
    EXPECT_EQ(form.GroupBox_cpt1->title(), "Compteur 1: ");
}

// 300-character names are cut with an ellipsis in group titles and in graph labels. A title must
// keep 18 pixels within its group's width. The setting itself keeps all 300 characters.
TEST_F(WindowsTest, ALongMeterNameIsCutWhereItIsShown) {
    settings.mode_interface = 1;
    settings.nom_cpt1 = QString(300, u'M');
    settings.nom_cpt2 = QStringLiteral("Toit ") + QString(300, u'w');
    form.show();
    form.affiche_compteur2();
    EXPECT_LE(form.width(), form.Panel1->width() + 2);
    for (const QGroupBox* group : {form.GroupBox_cpt1, form.GroupBox_cpt2}) {
        EXPECT_TRUE(group->title().endsWith(u'…')) << group->title().toStdString();
        EXPECT_LE(group->fontMetrics().horizontalAdvance(group->title()), group->width() - 18);
    }
    EXPECT_TRUE(form.GroupBox_cpt2->title().startsWith("Compteur 2: Toit w"));
    for (const QLabel* label : {graphs.Label_cpt1, graphs.Label_cpt2}) {
        EXPECT_TRUE(label->text().endsWith(u'…')) << label->text().toStdString();
        EXPECT_TRUE(textFits(label));
    }
    EXPECT_EQ(settings.nom_cpt1.size(), 300);
}

// The form starts single-current and switches to three-phase. Values typed before the switch
// survive it, while gauge 1's position of 40 is reset to 0.
TEST_F(WindowsTest, ThreePhaseLayoutShowsPhasesAndKeepsTexts) {
    form.show();
    settings.mode_mono_tri = 0;
    settings.mode_mono_tri_cpt2 = 1;
    form.affiche_I();
    for (int meter : {1, 2}) {
        const MeterFields f = form.champs_compteur(meter);
        f.zqGauge_I[1]->setPosition(40);
        f.Edit_i_inst[1]->setText("12");
        f.Edit_IMAX[0]->setText("30");
    }
    settings.mode_mono_tri = 1;
    form.affiche_I();
    for (int meter : {1, 2}) {
        SCOPED_TRACE(meter);
        const MeterFields f = form.champs_compteur(meter);
        EXPECT_EQ(f.Label_i_inst[0]->text(), "I INST phase 1");
        EXPECT_EQ(f.Label_imax[0]->text(), "I Max 1");
        for (int k = 1; k < 3; ++k) {
            EXPECT_TRUE(f.Label_i_inst[k]->isEnabled());
            EXPECT_TRUE(f.Label_imax[k]->isEnabled());
            EXPECT_TRUE(f.zqGauge_I[k]->isVisible());
            EXPECT_EQ(f.zqGauge_I[k]->Position(), 0);
            // The maximum fields of phases 2 and 3 return to the normal black.
            EXPECT_EQ(fieldColor(f.Edit_IMAX[k]), kFieldBlack);
        }
        // Phase 2 is drawn blue and phase 3 green, and the graph gets all three traces.
        EXPECT_EQ(fieldColor(f.Edit_i_inst[1]), QColor(Qt::blue));
        EXPECT_EQ(fieldColor(f.Edit_i_inst[2]), QColor(0, 255, 0));
        EXPECT_EQ(f.Edit_i_inst[1]->text(), "12");
        EXPECT_EQ(f.Edit_IMAX[0]->text(), "30");
        EXPECT_EQ(f.Graphique->Traces(), TTraces({Trace1, Trace2, Trace3}));
        EXPECT_TRUE(textFits(f.Label_i_inst[0]));
    }
}

// Modes 0, 2 and -1 all give the single-current layout, each time after starting from three-phase
// with every current field set to "7".
TEST_F(WindowsTest, SingleCurrentLayoutForEveryOtherPhaseSetting) {
    form.show();
    for (int32_t mode : {0, 2, -1}) {
        SCOPED_TRACE(mode);
        settings.mode_mono_tri = 1;
        settings.mode_mono_tri_cpt2 = 1;
        form.affiche_I();
        for (int meter : {1, 2})
            for (ReadingField* field : form.champs_compteur(meter).Edit_i_inst)
                field->setText("7");
        settings.mode_mono_tri = mode;
        settings.mode_mono_tri_cpt2 = mode;
        form.affiche_I();
        // Every current field is emptied. Phases 2 and 3 are disabled and greyed with their gauges
        // hidden, while phase 1 stays red with one trace.
        for (int meter : {1, 2}) {
            const MeterFields f = form.champs_compteur(meter);
            EXPECT_EQ(f.Label_i_inst[0]->text(), "I instantanée");
            EXPECT_EQ(f.Label_imax[0]->text(), "I Max");
            for (int k = 0; k < 3; ++k) {
                EXPECT_TRUE(f.Edit_i_inst[k]->text().isEmpty());
                EXPECT_TRUE(f.Edit_IMAX[k]->text().isEmpty());
            }
            for (int k = 1; k < 3; ++k) {
                EXPECT_FALSE(f.Label_i_inst[k]->isEnabled());
                EXPECT_FALSE(f.Label_imax[k]->isEnabled());
                EXPECT_FALSE(f.zqGauge_I[k]->isVisible());
                EXPECT_EQ(fieldColor(f.Edit_i_inst[k]), kFieldGrey);
                EXPECT_EQ(fieldColor(f.Edit_IMAX[k]), kFieldGrey);
            }
            EXPECT_TRUE(f.zqGauge_I[0]->isVisible());
            EXPECT_EQ(fieldColor(f.Edit_i_inst[0]), QColor(Qt::red));
            EXPECT_EQ(fieldColor(f.Edit_IMAX[0]), kFieldBlack);
            EXPECT_EQ(f.Graphique->Traces(), TTraces({Trace1}));
        }
    }
}

// In the three-phase layout, both meters' groups must pass the containment, overlap and fitting
// checks.
TEST_F(WindowsTest, RowsDoNotOverlapAndCaptionsFit) {
    settings.mode_mono_tri = 1;
    settings.mode_mono_tri_cpt2 = 1;
    form.show();
    form.affiche_I();
    for (int meter : {1, 2}) {
        SCOPED_TRACE(meter);
        expectTidyGroup(form.champs_compteur(meter));
    }
}

// The yellow-tariff layout's longer captions ("PREAVIS de dépassement" and
// the four registers' names) keep to their places.
TEST_F(WindowsTest, YellowTariffCaptionsFit) {
    form.show();
    // The same packet is fed once for each meter, with cpt_actif naming the one whose fields are
    // then checked.
    form.etat_interface.type_interface = 1;
    readings.trames_depuis_bascule = 1;
    for (int meter : {1, 2}) {
        SCOPED_TRACE(meter);
        readings.cpt_actif = meter;
        // The packet's JAUNE, ENERG and PERCC lines switch the group's captions to their
        // yellow-tariff texts, which the next two assertions confirm before the layout check.
        form.ComDataPacket1Packet("\nJAUNE 08:15:21:11:12:DP:00120:00 &\r"
                                  "\nENERG 000123:000045:000000:001000 /\r\nPERCC 00 M");
        const MeterFields f = form.champs_compteur(meter);
        ASSERT_EQ(f.Label_couleur_demain->text(), QStringLiteral("PREAVIS de dépassement"));
        ASSERT_EQ(f.Label_index[0]->text(), QStringLiteral("H. Pleine Hiver ou Pointe Mobile(PM)"));
        expectTidyGroup(f);
    }
}

// Both lamps sit at y 24 and measure 25 by 25.
TEST_F(WindowsTest, MeterLineLampsStandOnTheFirstRow) {
    for (const TzqLed* lamp : {form.zqLed_Led_verte, form.zqLed_Led_jaune}) {
        EXPECT_EQ(lamp->y(), 24) << qPrintable(lamp->objectName());
        EXPECT_EQ(lamp->size(), QSize(25, 25)) << qPrintable(lamp->objectName());
    }
}

// Row n's top is 248 + 30·n, so row 6 (n = 5) starts at 398. The label is 241 wide and
// right-aligned, the field 113 wide, and the label ends left of the field with both centred on the
// same line.
TEST_F(WindowsTest, IndexRowNHoldsLabelNBesideFieldN) {
    for (int meter : {1, 2}) {
        const MeterFields f = form.champs_compteur(meter);
        for (int n = 0; n < 6; ++n) {
            SCOPED_TRACE(n + 1);
            const QRect label = f.Label_index[n]->geometry();
            const QRect field = f.Edit_index[n]->geometry();
            EXPECT_EQ(field.top(), 248 + 30 * n);
            EXPECT_EQ(label.top(), 248 + 30 * n);
            EXPECT_EQ(label.center().y(), field.center().y());
            EXPECT_LT(label.right(), field.left());
            EXPECT_EQ(label.width(), 241);
            EXPECT_EQ(field.width(), 113);
            EXPECT_TRUE(f.Label_index[n]->alignment() & Qt::AlignRight);
        }
    }
}

// A meter name containing tags is shown literally, because the index captions and the graph's
// meter label are plain text.
TEST_F(WindowsTest, CaptionsFromTheMetersAndTheSettingsAreNeverMarkup) {
    settings.nom_cpt1 = QStringLiteral("<b>Maison</b>");
    form.affiche_compteur2();
    for (const QLabel* label : {find<QLabel>("Label_index1"), find<QLabel>("Label_index16"),
                                graphs.findChild<QLabel*>("Label_cpt1")}) {
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
    }
    EXPECT_EQ(graphs.findChild<QLabel*>("Label_cpt1")->text(),
              QStringLiteral("Compteur 1: <b>Maison</b>"));
}
