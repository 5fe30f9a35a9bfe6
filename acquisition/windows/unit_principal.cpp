/*
 * Builds the main window from its menus, the meter groups, the middle column and the hidden
 * components, then links it to the other windows once they exist. Each meter's fields come from
 * the window's own groups, with the chart and its track bar taken from the graphs window once that
 * window is linked. The graph and scale functions always receive both meters' fields.
 * affiche_compteur2 sizes both windows for one or two meters and fits the meter names to their
 * captions. graphes_visibles records which of the show and hide methods ran last, and the button
 * and tray texts follow it.
 */
#include "acquisition/windows/unit_principal.h"

#include "acquisition/windows/current_layout.h"
#include "acquisition/windows/window_style.h"
#include "recording/graphs/chart_scaling.h"
#include "recording/graphs/unit_graphiques.h"

#include <QAction>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kPanelWidthTwoMeters = 900;
constexpr int kPanelWidthOneMeter = 510;
constexpr int kGraphsWidthTwoMeters = 825;
constexpr int kGraphsWidthOneMeter = 417;
// Both meters' chart maxima start at this value, set after FormCreate.
constexpr int32_t kInitialChartMaximum = 15;
// A meter group draws its caption from 6 px in, with 3 px on each side.
constexpr int kGroupCaptionMargins = 18;

// A caption with the meter's name, cut with "…" to what its control shows.
QString fitted(const QString& caption, const QWidget* control, int margins) {
    // For example, a 200 px control with 18 px of margins leaves 182 px of text; a longer caption
    // is cut there and ends with "…".
    return control->fontMetrics().elidedText(caption, Qt::ElideRight, control->width() - margins);
}
} // namespace

TForm1::TForm1(Settings& settings, Readings& readings, const ProgramEnvironment& environment,
               QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      settings_(settings), readings_(readings), environment_(environment) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Dorvanel"));
    setFont(pixelFont(12, false));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // With a fixed-size constraint the window always takes its layout's size hint, so narrowing
    // Panel1 also narrows the window.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    creer_menus();
    // creer_menus must run first, because it creates MainMenu1.
    layout->setMenuBar(MainMenu1);
    creer_groupes();
    creer_colonne_centrale();
    creer_composants_caches();
    layout->addWidget(Panel1);
    creer_vie();

    FormCreate();
    readings_.max_graphe_cpt1 = kInitialChartMaximum;
    readings_.max_graphe_cpt2 = kInitialChartMaximum;
}

void TForm1::relier_fenetres(const OtherWindows& windows) {
    windows_ = windows;
    // The close box of the graphs window toggles through affiche_masque_graphes, so closing it
    // while graphes_visibles is 1 also resets the button and tray texts.
    if (windows_.Form_graphiques)
        windows_.Form_graphiques->setFormCloseHandler([this] { affiche_masque_graphes(); });
    relier_alertes();
    relier_decodeur();
}

MeterFields TForm1::champs_compteur(int meter) const {
    // A copy: before relier_fenetres links a graphs window, the chart members stay as they are in
    // cpt1_ or cpt2_.
    MeterFields fields = meter == 1 ? cpt1_ : cpt2_;
    if (const TForm_graphiques* graphs = windows_.Form_graphiques) {
        fields.Graphique = meter == 1 ? graphs->Graphique1 : graphs->Graphique2;
        fields.TrackBar_graph = meter == 1 ? graphs->TrackBar_graph1 : graphs->TrackBar_graph2;
    }
    return fields;
}

void TForm1::affiche_compteur2() {
    // Only mode_interface 1 shows meter 2; any other value shows one meter.
    const bool twoMeters = settings_.mode_interface == 1;
    GroupBox_cpt2->setVisible(twoMeters);
    Panel1->setFixedWidth(twoMeters ? kPanelWidthTwoMeters : kPanelWidthOneMeter);
    const QString caption1 = QStringLiteral("Compteur 1: ") + settings_.nom_cpt1;
    const QString caption2 = QStringLiteral("Compteur 2: ") + settings_.nom_cpt2;
    GroupBox_cpt1->setTitle(fitted(caption1, GroupBox_cpt1, kGroupCaptionMargins));
    // Meter 2's caption is fitted even while its group is hidden.
    GroupBox_cpt2->setTitle(fitted(caption2, GroupBox_cpt2, kGroupCaptionMargins));
    if (TForm_graphiques* graphs = windows_.Form_graphiques) {
        graphs->resize(twoMeters ? kGraphsWidthTwoMeters : kGraphsWidthOneMeter, graphs->height());
        graphs->Label_cpt1->setText(fitted(caption1, graphs->Label_cpt1, 0));
        graphs->Label_cpt2->setText(fitted(caption2, graphs->Label_cpt2, 0));
    }
    // Needed after the width change, so the window takes its new size at once.
    adjustSize();
}

void TForm1::affiche_I() {
    affiche_I_compteur(champs_compteur(1), settings_.mode_mono_tri);
    affiche_I_compteur(champs_compteur(2), settings_.mode_mono_tri_cpt2);
}

void TForm1::afficher_graphiques() {
    // Needs a graphs window linked by relier_fenetres; masquer_graphiques has the same
    // precondition.
    windows_.Form_graphiques->show();
    Button_graphes->setText(QStringLiteral("Masquer graphiques"));
    show_graphes->setText(QStringLiteral("Masquer graphiques"));
    graphes_visibles = 1;
}

void TForm1::masquer_graphiques() {
    windows_.Form_graphiques->hide();
    Button_graphes->setText(QStringLiteral("Afficher graphiques"));
    show_graphes->setText(QStringLiteral("Afficher graphiques"));
    graphes_visibles = 0;
}

void TForm1::affiche_masque_graphes() {
    if (graphes_visibles == 1)
        masquer_graphiques();
    else
        afficher_graphiques();
}

void TForm1::echelle_graphe() {
    ::echelle_graphe(settings_, readings_, champs_compteur(1), champs_compteur(2));
}

void TForm1::graphe_pa_cpt1() {
    graphe_pa(1, settings_, readings_, champs_compteur(1), champs_compteur(2));
}

void TForm1::graphe_pa_cpt2() {
    graphe_pa(2, settings_, readings_, champs_compteur(1), champs_compteur(2));
}
