/*
 * Shows one or two meter strip charts side by side, each with a vertical slider that sets its full
 * scale and a caption below it. The constructor applies the same chart design to both charts and
 * wires each slider to its chart. `FormShow` narrows the window and hides the second chart, slider
 * and caption when the settings ask for a single meter. Closing the window runs the owner's
 * callback, if one is set, before the close is accepted.
 */
#include "recording/graphs/unit_graphiques.h"

#include "controls/zq_agraph.h"

#include <QCloseEvent>
#include <QLabel>
#include <QSlider>

namespace {

constexpr int kHeight = 278;
// Wide enough for the second slider, which ends at 858 px (833 + 25).
constexpr int kWidthTwoMeters = 872;
// Wide enough for the first chart and its slider, which ends at 429 px (404 + 25).
constexpr int kWidthOneMeter = 460;

QSlider* makeTrackBar(QWidget* parent, const char* name, int left) {
    auto* bar = new QSlider(Qt::Vertical, parent);
    bar->setObjectName(name);
    bar->setGeometry(left, 0, 25, 239);
    // The slider starts at 50, the same as the design's initial vertical maximum, so the chart and
    // slider agree until the slider is moved.
    bar->setRange(15, 50);
    bar->setValue(50);
    bar->setTickPosition(QSlider::NoTicks);
    return bar;
}

QLabel* makeMeterCaption(QWidget* parent, const char* name, const QString& text, int left,
                         int width) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    // The caption carries the meter's name from the settings.
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(left, 248, width, 30);
    label->setAlignment(Qt::AlignCenter);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(21);
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace

void applyChartDesign(TzqAGraph& chart, int rangeStop) {
    // The same design is applied to both charts; only the range stop differs, 350 for the first
    // chart and 500 for the second.
    chart.setGridType(gtBoth);
    chart.setGridSubDiv(sdNone);
    chart.setGridSubDivLen(3);
    chart.setValuePosition(vpPixels);
    chart.setBGColor(clBtnFace);
    chart.setCTL3D(true);
    chart.setShowOver(false);
    chart.setBorder(btRaised);
    chart.setGraphColor(clBlack);
    chart.setGridStyle(psDot);
    chart.setGridColor(clGray);
    chart.setTrace1Color(clRed);
    chart.setTrace2Color(clBlue);
    chart.setTrace3Color(clLime);
    chart.setTrace4Color(clGray);
    chart.setTrace5Color(clGray);
    chart.setTrace6Color(clGray);
    chart.setTrace7Color(clGray);
    chart.setTrace8Color(clGray);
    chart.setLeftMargin(60);
    chart.setRightMargin(4);
    chart.setTopMargin(4);
    chart.setBottomMargin(20);
    chart.setHorzMaxVal(100);
    chart.setHorzMinText(QStringLiteral("HMin"));
    chart.setHorzMaxText(QStringLiteral("Temps"));
    chart.setHorzDiv(10);
    chart.setHorzDecNum(0);
    chart.setShowVertLimit(false);
    chart.setVertLimitColor(clRed);
    chart.setVertMinLimit(20);
    // The initial vertical limit and maximum, 50, match the slider's initial value.
    chart.setVertMaxLimit(50);
    chart.setVertMaxVal(50);
    chart.setVertMinText(QStringLiteral("VMin"));
    chart.setVertMaxText(QStringLiteral("VMax"));
    chart.setVertUnit(QStringLiteral("A"));
    chart.setVertDecNum(1);
    chart.setVertDiv(10);
    chart.setScaleText({stUseVMinMax, stLeft, stBottom});
    chart.setTraces({Trace1, Trace2, Trace3});
    chart.setTextColor(clBlack);
    chart.setTextSize(8);
    chart.setRangeUse(true);
    chart.setRangeAutoMove(true);
    chart.setRangeMarker(false);
    chart.setRangeStart(0);
    chart.setRangeStop(rangeStop);
    chart.setMarkerColor(clGray);
    chart.setMaxItems(350);
}

TForm_graphiques::TForm_graphiques(const Settings& settings, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      settings_(settings) {
    setObjectName(QStringLiteral("Form_graphiques"));
    setWindowTitle(QStringLiteral("TELEINFO graphiques"));

    Graphique1 = new TzqAGraph(this);
    Graphique1->setObjectName(QStringLiteral("Graphique1"));
    Graphique1->setGeometry(0, 5, 400, 243);
    // The chart must have its design before the slider is connected, so moving the slider only
    // changes its vertical maximum.
    applyChartDesign(*Graphique1, 350);
    TrackBar_graph1 = makeTrackBar(this, "TrackBar_graph1", 404);
    Label_cpt1 = makeMeterCaption(this, "Label_cpt1", QStringLiteral("Compteur 1: "), 2, 401);

    Graphique2 = new TzqAGraph(this);
    Graphique2->setObjectName(QStringLiteral("Graphique2"));
    Graphique2->setGeometry(432, 5, 400, 243);
    applyChartDesign(*Graphique2, 500);
    TrackBar_graph2 = makeTrackBar(this, "TrackBar_graph2", 833);
    Label_cpt2 = makeMeterCaption(this, "Label_cpt2", QStringLiteral("Compteur 2: "), 437, 406);

    connect(TrackBar_graph1, &QSlider::valueChanged, this,
            &TForm_graphiques::TrackBar_graph1Change);
    connect(TrackBar_graph2, &QSlider::valueChanged, this,
            &TForm_graphiques::TrackBar_graph2Change);
    resize(kWidthTwoMeters, kHeight);
}

void TForm_graphiques::FormShow() {
    // Only `mode_interface` 1 shows both meters; any other value gives the narrow, single-chart
    // window.
    const bool twoMeters = settings_.mode_interface == 1;
    resize(twoMeters ? kWidthTwoMeters : kWidthOneMeter, kHeight);
    Graphique2->setVisible(twoMeters);
    Label_cpt2->setVisible(twoMeters);
    TrackBar_graph2->setVisible(twoMeters);
}

void TForm_graphiques::TrackBar_graph1Change() {
    // The slider's value becomes the chart's full scale as it is; `echelle_graphe` can also raise
    // the slider beyond its initial 50.
    Graphique1->setVertMaxVal(TrackBar_graph1->value());
}

void TForm_graphiques::TrackBar_graph2Change() {
    Graphique2->setVertMaxVal(TrackBar_graph2->value());
}

void TForm_graphiques::showEvent(QShowEvent* event) {
    // As in the dialogs, a spontaneous show from the window system does not resize the window or
    // change what it shows.
    if (!event->spontaneous())
        FormShow();
    QWidget::showEvent(event);
}

void TForm_graphiques::closeEvent(QCloseEvent* event) {
    // The owner is told before the close is accepted; the window always closes.
    if (onClose_)
        onClose_();
    event->accept();
}
