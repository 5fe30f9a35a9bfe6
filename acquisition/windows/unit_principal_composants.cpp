// The main window's components, with their design captions, colours and places.
#include "acquisition/windows/unit_principal.h"

#include "acquisition/windows/logos.h"
#include "acquisition/windows/meter_group.h"
#include "acquisition/windows/window_style.h"
#include "controls/zq_led.h"
#include "platform/ui/label_style.h"

#include <QAction>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

namespace {

// Fixed height of Panel1. The middle column spans x 393 to 506 (393 + 113). The 100-wide buttons
// start at 399, which leaves 6 pixels on the left and 7 on the right (506 − 499), so they sit
// nearly centred in that column.
constexpr int kPanelHeight = 466;
constexpr int kMiddleLeft = 393;
constexpr int kMiddleWidth = 113;
constexpr int kButtonLeft = 399;

// Takes a QWidget so that it serves both the menu bar and the popup menu. The menu becomes the
// action's Qt parent and owns it. The action is returned so that the caller can keep it in a
// member and connect it later.
QAction* addItem(QWidget* menu, const char* name, const QString& text) {
    auto* action = new QAction(text, menu);
    action->setObjectName(name);
    menu->addAction(action);
    return action;
}

// Places the button by absolute geometry inside its parent, which owns it. No layout moves it
// afterwards.
QPushButton* makeButton(QWidget* parent, const char* name, const QString& text,
                        const QRect& place) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setGeometry(place);
    return button;
}

// The font is built from a size in pixels rather than points, so the text keeps the height the
// fixed rectangles were laid out for. The text is centred both ways within the rectangle.
QLabel* makeCentredLabel(QWidget* parent, const char* name, const QString& text, const QRect& place,
                         int pixels, bool bold) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFont(pixelFont(pixels, bold));
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(place);
    return label;
}

// A raised panel with a one-pixel line. The children placed inside it use coordinates relative to
// the panel, not to Panel1.
QFrame* makePanel(QWidget* parent, const char* name, const QRect& place) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(1);
    panel->setGeometry(place);
    return panel;
}

} // namespace

// Items appear in the bar in the order they are added, so the "Transfert HTTP" submenu sits
// between "Alertes Mail" and "Scan Interface". The tray popup is parented to the window and is not
// added to the bar. Here only show_graphes gets its slot; relier_evenements connects the other
// actions, so this must run before creer_vie.
void TForm1::creer_menus() {
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    // Small enough for all items to fit the one-meter width.
    MainMenu1->setFont(pixelFont(11, false));
    Quitter1 = addItem(MainMenu1, "Quitter1", QStringLiteral("Quitter"));
    Comfiguration1 = addItem(MainMenu1, "Comfiguration1", QStringLiteral("Configuration"));
    AlerteMail1 = addItem(MainMenu1, "AlerteMail1", QStringLiteral("Alertes Mail"));
    transfert_HTTP = new QMenu(QStringLiteral("Transfert HTTP"), MainMenu1);
    transfert_HTTP->setObjectName(QStringLiteral("transfert_HTTP"));
    MainMenu1->addMenu(transfert_HTTP);
    BDPV = addItem(transfert_HTTP, "BDPV", QStringLiteral("BDPV"));
    Cosm = addItem(transfert_HTTP, "Cosm", QStringLiteral("Cosm (Pachube)"));
    Diagnostique1 = addItem(MainMenu1, "Diagnostique1", QStringLiteral("Scan Interface"));
    Rduire1 = addItem(MainMenu1, "Rduire1", QStringLiteral("Réduire"));
    Apropos1 = addItem(MainMenu1, "Apropos1", QStringLiteral("A propos"));

    // This menu only appears through message_systray, at the cursor, when the tray icon's context
    // click arrives.
    PopupsytrayMenu = new QMenu(this);
    PopupsytrayMenu->setObjectName(QStringLiteral("PopupsytrayMenu"));
    Show1 = addItem(PopupsytrayMenu, "Show1", QStringLiteral("Afficher contrôle"));
    show_graphes = addItem(PopupsytrayMenu, "show_graphes", QStringLiteral("Afficher Graphes"));
    show_all = addItem(PopupsytrayMenu, "show_all", QStringLiteral("Afficher Tout"));
    Minimize = addItem(PopupsytrayMenu, "Minimize", QStringLiteral("Réduire"));
    connect(show_graphes, &QAction::triggered, this, &TForm1::show_graphesClick);
}

// Both meter groups are built inside Panel1, which has a fixed 900 × 466 size. Each widget of a
// group is then copied into a named member of the window. The same widgets are therefore reachable
// both through cpt1_/cpt2_ and through these names, and code elsewhere in the window may use
// either.
void TForm1::creer_groupes() {
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Box | QFrame::Plain);
    Panel1->setFixedSize(900, kPanelHeight);

    // Meter 1's group. Its line lamp becomes zqLed_Led_verte, which creer_vie hands to
    // ReadingWidgets as the first lamp.
    const MeterGroup g1 = buildMeterGroup(Panel1, 1, 1);
    cpt1_ = g1.fields;
    GroupBox_cpt1 = g1.GroupBox;
    zqLed_Led_verte = g1.zqLed_ligne;
    Label_type_abonnement = g1.Label_type_abonnement;
    Label_ADCO = cpt1_.Label_ADCO;
    Edit_ADCO1 = cpt1_.Edit_ADCO;
    Label_isousc = cpt1_.Label_isousc;
    Edit_ISOUSC = cpt1_.Edit_ISOUSC;
    Label_cpt1_jaune = cpt1_.Label_cpt_jaune;
    Edit_optarif = cpt1_.Edit_optarif;
    Label_PA1 = cpt1_.Label_PA;
    Edit_papp1 = cpt1_.Edit_papp;
    // The group holds one entry per phase: indices 0 to 2 for the maximum, instantaneous and gauge
    // widgets, and 0 to 5 for the six index rows further down.
    Label_imax1 = cpt1_.Label_imax[0];
    Label_imax2 = cpt1_.Label_imax[1];
    Label_imax3 = cpt1_.Label_imax[2];
    Edit_IMAX1 = cpt1_.Edit_IMAX[0];
    Edit_IMAX2 = cpt1_.Edit_IMAX[1];
    Edit_IMAX3 = cpt1_.Edit_IMAX[2];
    zqGauge_I1_cpt1 = cpt1_.zqGauge_I[0];
    zqGauge_I2_cpt1 = cpt1_.zqGauge_I[1];
    zqGauge_I3_cpt1 = cpt1_.zqGauge_I[2];
    Label_i_inst1 = cpt1_.Label_i_inst[0];
    Label_i_inst2 = cpt1_.Label_i_inst[1];
    Label_i_inst3 = cpt1_.Label_i_inst[2];
    Edit_i_inst1 = cpt1_.Edit_i_inst[0];
    Edit_i_inst2 = cpt1_.Edit_i_inst[1];
    Edit_i_inst3 = cpt1_.Edit_i_inst[2];
    Labelsaison_encours = cpt1_.Labelsaison_encours;
    Edit_saison1 = cpt1_.Edit_saison1;
    Label_ptec = cpt1_.Label_ptec;
    Edit_ptec = cpt1_.Edit_ptec;
    Label_sortie_pilote = cpt1_.Label_sortie_pilote;
    zqLed_pilote = cpt1_.zqLed_pilote;
    Label_couleur_demain = cpt1_.Label_couleur_demain;
    zqLed2 = cpt1_.zqLed_preavis;
    Label_index1 = cpt1_.Label_index[0];
    Label_index2 = cpt1_.Label_index[1];
    Label_index3 = cpt1_.Label_index[2];
    Label_index4 = cpt1_.Label_index[3];
    Label_index5 = cpt1_.Label_index[4];
    Label_index6 = cpt1_.Label_index[5];
    Edit_index1 = cpt1_.Edit_index[0];
    Edit_index2 = cpt1_.Edit_index[1];
    Edit_index3 = cpt1_.Edit_index[2];
    Edit_index4 = cpt1_.Edit_index[3];
    Edit_index5 = cpt1_.Edit_index[4];
    Edit_index6 = cpt1_.Edit_index[5];
    Label_injection1 = cpt1_.Label_injection;
    Edit_injection1 = cpt1_.Edit_injection;

    // Meter 2's group, built with the same calls as meter 1 but different arguments. Its line lamp
    // becomes zqLed_Led_jaune. Some of its members carry plain numbered names (Label15, Label14).
    const MeterGroup g2 = buildMeterGroup(Panel1, 2, 511);
    cpt2_ = g2.fields;
    GroupBox_cpt2 = g2.GroupBox;
    zqLed_Led_jaune = g2.zqLed_ligne;
    Label15 = g2.Label_type_abonnement;
    Label_adco_cpt2 = cpt2_.Label_ADCO;
    Edit_ADCO2 = cpt2_.Edit_ADCO;
    Label_isousc2 = cpt2_.Label_isousc;
    Edit_ISOUSC2 = cpt2_.Edit_ISOUSC;
    Label_cpt2_jaune = cpt2_.Label_cpt_jaune;
    Edit_optarif_cpt2 = cpt2_.Edit_optarif;
    Label_PA2 = cpt2_.Label_PA;
    Edit_papp2 = cpt2_.Edit_papp;
    Label_imax1_cpt2 = cpt2_.Label_imax[0];
    Label_imax2_cpt2 = cpt2_.Label_imax[1];
    Label_imax3_cpt2 = cpt2_.Label_imax[2];
    Edit_IMAX1_cpt2 = cpt2_.Edit_IMAX[0];
    Edit_IMAX2_cpt2 = cpt2_.Edit_IMAX[1];
    Edit_IMAX3_cpt2 = cpt2_.Edit_IMAX[2];
    zqGauge_I1_cpt2 = cpt2_.zqGauge_I[0];
    zqGauge_I2_cpt2 = cpt2_.zqGauge_I[1];
    zqGauge_I3_cpt2 = cpt2_.zqGauge_I[2];
    Label_i_inst1_cpt2 = cpt2_.Label_i_inst[0];
    Label_i_inst2_cpt2 = cpt2_.Label_i_inst[1];
    Label_i_inst3_cpt2 = cpt2_.Label_i_inst[2];
    Edit_i_inst1_cpt2 = cpt2_.Edit_i_inst[0];
    Edit_i_inst2_cpt2 = cpt2_.Edit_i_inst[1];
    Edit_i_inst3_cpt2 = cpt2_.Edit_i_inst[2];
    Labelsaison_encours_cpt2 = cpt2_.Labelsaison_encours;
    Edit_saison1_cpt2 = cpt2_.Edit_saison1;
    Label14 = cpt2_.Label_ptec;
    Edit_ptec_cpt2 = cpt2_.Edit_ptec;
    Label_sortie_pilote_cpt2 = cpt2_.Label_sortie_pilote;
    zqLed_pilote_cpt2 = cpt2_.zqLed_pilote;
    Label_couleur_demain_cpt2 = cpt2_.Label_couleur_demain;
    zqLed3 = cpt2_.zqLed_preavis;
    Label_index11 = cpt2_.Label_index[0];
    Label_index12 = cpt2_.Label_index[1];
    Label_index13 = cpt2_.Label_index[2];
    Label_index14 = cpt2_.Label_index[3];
    Label_index15 = cpt2_.Label_index[4];
    Label_index16 = cpt2_.Label_index[5];
    Edit_index11 = cpt2_.Edit_index[0];
    Edit_index12 = cpt2_.Edit_index[1];
    Edit_index13 = cpt2_.Edit_index[2];
    Edit_index14 = cpt2_.Edit_index[3];
    Edit_index15 = cpt2_.Edit_index[4];
    Edit_index16 = cpt2_.Edit_index[5];
    Label_injection2 = cpt2_.Label_injection;
    Edit_injection2 = cpt2_.Edit_injection;
}

// The middle column of Panel1, top to bottom: buttons at y 14 to 55, 64 to 89, 96 to 121 and 128
// to 153, the interface panel at 164 to 269, the automatic-start panel at 278 to 367, then the
// frame lamp and its caption ending at 436, inside the 466-high panel.
void TForm1::creer_colonne_centrale() {
    Button_lecture =
        makeButton(Panel1, "Button_lecture", QStringLiteral("Lecture"), {kButtonLeft, 14, 100, 41});
    Button_scan = makeButton(Panel1, "Button_scan", QStringLiteral("Scan Interface"),
                             {kButtonLeft, 64, 100, 25});
    Button1 = makeButton(Panel1, "Button1", QStringLiteral("Réduire"), {kButtonLeft, 96, 100, 25});
    // Unlike the three buttons above, this one takes the full column width (113 wide at x 393).
    Button_graphes = makeButton(Panel1, "Button_graphes", QStringLiteral("Afficher graphiques"),
                                {kMiddleLeft, 128, kMiddleWidth, 25});
    connect(Button_graphes, &QPushButton::clicked, this, &TForm1::Button_graphesClick);

    // Each child label is 109 wide at x 2, which leaves 2 pixels on each side of the 113-wide
    // panel.
    Panel2 = makePanel(Panel1, "Panel2", {kMiddleLeft, 164, kMiddleWidth, 105});
    Label16 = makeCentredLabel(Panel2, "Label16", QStringLiteral("Interface"), {2, 4, 109, 24}, 19,
                               false);
    setTextColor(Label16, Qt::blue);
    // Starts empty. It is handed to ReadingWidgets in creer_vie, and word wrap with 50 pixels of
    // height gives room for a two-line interface name.
    Label_type_interface =
        makeCentredLabel(Panel2, "Label_type_interface", QString(), {2, 28, 109, 50}, 19, false);
    Label_type_interface->setWordWrap(true);
    Label_com = makeCentredLabel(Panel2, "Label_com", QStringLiteral("port COM"), {2, 80, 109, 20},
                                 13, false);

    // The red background only shows because autoFillBackground is on; without it, the palette's
    // Window colour would not be painted. The panel starts hidden, and AutoStart receives it
    // together with Label_demauto3 in creer_vie.
    Panel_demauto = makePanel(Panel1, "Panel_demauto", {kMiddleLeft, 278, kMiddleWidth, 89});
    Panel_demauto->setAutoFillBackground(true);
    QPalette red = Panel_demauto->palette();
    red.setColor(QPalette::Window, Qt::red);
    Panel_demauto->setPalette(red);
    Label_demauto1 = makeCentredLabel(Panel_demauto, "Label_demauto1", QStringLiteral("Démarrage "),
                                      {2, 6, 109, 24}, 16, true);
    Label_demauto2 = makeCentredLabel(Panel_demauto, "Label_demauto2",
                                      QStringLiteral("Automatique"), {2, 32, 109, 24}, 16, true);
    Label_demauto3 = makeCentredLabel(Panel_demauto, "Label_demauto3", QStringLiteral("Patienter"),
                                      {2, 58, 109, 24}, 16, true);
    Panel_demauto->hide();

    // Frame lamp of the middle column at x 429 (393 + 36). It is given to ReadingWidgets as the
    // third lamp.
    zqLed_Led_bleu = makeLamp(Panel1, "zqLed_Led_bleu", kMiddleLeft + 36, 382, 41, 33, clBlue);
    Label_trame_recue = makeCentredLabel(Panel1, "Label_trame_recue", QStringLiteral("Trame reçue"),
                                         {kMiddleLeft, 418, kMiddleWidth, 18}, 13, true);
}

// Image3 is never shown. It only holds the 32-pixel tray picture that FormCreate turns into the
// tray icon, so this must run before FormCreate.
void TForm1::creer_composants_caches() {
    Image3 = new QLabel(Panel1);
    Image3->setObjectName(QStringLiteral("Image3"));
    Image3->setPixmap(trayIconPicture().pixmap(32));
    Image3->hide();
}
