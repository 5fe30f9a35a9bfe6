/*
 * Builds one meter's display group in code. buildMeterGroup picks meter 1's or meter 2's names
 * from kNames and makes a click-through group box with a greyed caption. It places each label,
 * field, lamp and gauge at fixed pixel positions, recording pointers in a MeterGroup.
 * buildCurrentRows adds the three current rows. Some rows start hidden or disabled.
 */
#include "acquisition/windows/meter_group.h"

#include "acquisition/decoder/field_style.h"
#include "acquisition/windows/window_style.h"
#include "controls/zq_gauge.h"
#include "controls/zq_led.h"
#include "platform/ui/reading_field.h"

#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QStyleOptionFrame>

#include <array>

namespace {

// The component names of one meter's group.
struct GroupNames {
    const char* group;
    const char* lamp;
    const char* Label_ADCO;
    const char* Edit_ADCO;
    const char* Label_isousc;
    const char* Edit_ISOUSC;
    const char* Label_cpt_jaune;
    const char* Label_type_abonnement;
    const char* Edit_optarif;
    const char* Label_PA;
    const char* Edit_papp;
    // Empty for meter 1, whose current, season and pilot rows carry bare names; "_cpt2" for meter
    // 2.
    const char* suffix; // of the current rows, the season, pilot and colour rows
    // Gauges take their own suffix, which meter 1 has too, as "_cpt1".
    const char* gauge_suffix;
    const char* Label_ptec;
    const char* Edit_ptec;
    const char* zqLed_preavis;
    // The six index rows are numbered from here: 1 to 6 for meter 1, 11 to 16 for meter 2.
    int first_index; // number of the first index row's components
    const char* Label_injection;
    const char* Edit_injection;
    int height;
};

// Entry 0 is meter 1 and entry 1 is meter 2; buildMeterGroup maps any meter other than 1 to entry
// 1.
constexpr GroupNames kNames[2] = {
    {"GroupBox_cpt1",
     "zqLed_Led_verte",
     "Label_ADCO",
     "Edit_ADCO1",
     "Label_isousc",
     "Edit_ISOUSC",
     "Label_cpt1_jaune",
     "Label_type_abonnement",
     "Edit_optarif",
     "Label_PA1",
     "Edit_papp1",
     "",
     "_cpt1",
     "Label_ptec",
     "Edit_ptec",
     "zqLed2",
     1,
     "Label_injection1",
     "Edit_injection1",
     460},
    {"GroupBox_cpt2",
     "zqLed_Led_jaune",
     "Label_adco_cpt2",
     "Edit_ADCO2",
     "Label_isousc2",
     "Edit_ISOUSC2",
     "Label_cpt2_jaune",
     "Label15",
     "Edit_optarif_cpt2",
     "Label_PA2",
     "Edit_papp2",
     "_cpt2",
     "_cpt2",
     "Label14",
     "Edit_ptec_cpt2",
     "zqLed3",
     11,
     "Label_injection2",
     "Edit_injection2",
     456},
};

// One caption per index row, in row order, for both meters.
const std::array<const char*, 6> kIndexCaptions = {
    "Heures creuses jours bleus",  "Heures pleines jours bleus",  "Heures creuses jours blancs",
    "Heures pleines jours blancs", "Heures creuses jours rouges", "Heures pleines jours rouges",
};

// A group whose contents only display: it takes no input and draws its
// caption greyed, while its labels keep their own enabled state.
class DisplayGroupBox : public QGroupBox {
public:
    using QGroupBox::QGroupBox;

protected:
    // The frame runs through the middle of the caption, which is drawn greyed.
    void paintEvent(QPaintEvent*) override {
        // Frame and caption are drawn here without QGroupBox::paintEvent, so the caption looks
        // disabled while the box stays enabled.
        QPainter painter(this);
        const QFontMetrics metrics(font());
        QStyleOptionFrame frame;
        frame.initFrom(this);
        // The frame's top is lowered by half a text line, so its top edge crosses the caption's
        // middle.
        frame.rect = rect().adjusted(0, metrics.height() / 2, 0, 0);
        style()->drawPrimitive(QStyle::PE_FrameGroupBox, &frame, &painter, this);
        // The caption box starts 6 px in and is 6 px wider than the title; filling it with the
        // window colour erases the frame line behind the text.
        const QRect caption(6, 0, metrics.horizontalAdvance(title()) + 6, metrics.height());
        painter.fillRect(caption, palette().window());
        painter.setPen(palette().color(QPalette::Disabled, QPalette::WindowText));
        painter.drawText(caption, Qt::AlignCenter, title());
    }
};

// Column x of the label and field of current row entry k (phase 1 to 3).
constexpr std::array<int, 3> kCurrentLabelX = {6, 164, 272};
// Phase 1's label is wide for the row title, and phases 2 and 3 get 54 px. Each field starts 2 px
// after its label ends: 6 + 104 = 110, so the field is at 112; 164 + 54 = 218, so 220.
constexpr std::array<int, 3> kCurrentLabelWidth = {104, 54, 54};
constexpr std::array<int, 3> kCurrentFieldX = {112, 220, 328};
constexpr int kCurrentFieldWidth = 45;
constexpr std::array<int, 3> kGaugeX = {10, 141, 273};
constexpr int kValueX = 190; // the wide fields' column
constexpr int kIndexFieldX = 257;

QString withSuffix(const char* base, const char* suffix) {
    return QString::fromLatin1(base) + QString::fromLatin1(suffix);
}

// The text colour goes on a copy of the field's palette, which setPalette then puts back.
void setTextColors(ReadingField* field, const QColor& background, const QColor& text) {
    setFieldColor(field, background);
    QPalette palette = field->palette();
    palette.setColor(QPalette::Text, text);
    field->setPalette(palette);
}

void buildCurrentRows(QGroupBox* box, const GroupNames& n, MeterFields& f) {
    const char* s = n.suffix;
    // Phase 1's captions title the whole row, while phases 2 and 3 only name their phase; the
    // current layout retitles phase 1 later.
    const std::array<QString, 3> imaxCaptions = {"I Max", "I Max 2", "I Max 3"};
    const std::array<QString, 3> instCaptions = {"I instantanée", "phase 2", "phase 3"};
    const std::array<QColor, 3> instBackground = {Qt::red, Qt::blue, Qt::green};
    const std::array<QColor, 3> instText = {Qt::black, Qt::white, Qt::black};
    for (int k = 0; k < 3; ++k) {
        const QString number = QString::number(k + 1);
        // Names join base, phase number and suffix: phase 2 gives "Label_imax2_cpt2" on meter 2
        // and "Label_imax2" on meter 1.
        f.Label_imax[k] = makeLabel(box, withSuffix(qPrintable("Label_imax" + number), s),
                                    imaxCaptions[k], kCurrentLabelX[k], 112, kCurrentLabelWidth[k]);
        f.Edit_IMAX[k] = makeField(box, withSuffix(qPrintable("Edit_IMAX" + number), s),
                                   kCurrentFieldX[k], 110, kCurrentFieldWidth);
        // Gauges sit at y 140, between the I Max row at 110 and the instantaneous row at 164.
        f.zqGauge_I[k] = makeGauge(
            box, withSuffix(qPrintable("zqGauge_I" + number), n.gauge_suffix), kGaugeX[k], 140);
        f.Label_i_inst[k] =
            makeLabel(box, withSuffix(qPrintable("Label_i_inst" + number), s), instCaptions[k],
                      kCurrentLabelX[k], 166, kCurrentLabelWidth[k]);
        f.Edit_i_inst[k] = makeField(box, withSuffix(qPrintable("Edit_i_inst" + number), s),
                                     kCurrentFieldX[k], 164, kCurrentFieldWidth);
        QFont bold = f.Edit_IMAX[k]->font();
        bold.setBold(true);
        f.Edit_IMAX[k]->setFont(bold);
        f.Edit_i_inst[k]->setFont(bold);
        // Instantaneous fields are red, blue and green, with white text on blue; the three-phase
        // layout reapplies blue and green.
        setTextColors(f.Edit_i_inst[k], instBackground[k], instText[k]);
    }
}

} // namespace

MeterGroup buildMeterGroup(QWidget* parent, int meter, int left) {
    // Meter 1 takes the first names; any other value, not only 2, takes meter 2's.
    const GroupNames& n = kNames[meter == 1 ? 0 : 1];
    const char* s = n.suffix;
    MeterGroup g;
    // With parent as owner, the box and all it holds are deleted with parent; MeterGroup only
    // points at them.
    auto* box = new DisplayGroupBox(parent);
    box->setObjectName(n.group);
    box->setTitle(meter == 1 ? QStringLiteral("Compteur 1 :")
                             : QStringLiteral("Compteur 2 : Production électricité solaire"));
    box->setFont(pixelFont(13, true));
    box->setGeometry(left, 1, 380, n.height);
    // The box lets mouse events through and takes no focus, so it only displays.
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    box->setFocusPolicy(Qt::NoFocus);
    g.GroupBox = box;
    MeterFields& f = g.fields;

    g.zqLed_ligne = makeLamp(box, n.lamp, 8, 24, 25, 25, meter == 1 ? clLime : clYellow);
    f.Label_ADCO = makeLabel(box, n.Label_ADCO, "ADCO", 40, 22, 44);
    f.Edit_ADCO = makeField(box, n.Edit_ADCO, 86, 20, 100);
    f.Label_isousc = makeLabel(box, n.Label_isousc, "Intensité souscrite", 192, 22, 136);
    f.Edit_ISOUSC = makeField(box, n.Edit_ISOUSC, 330, 20, 40);
    // The yellow-meter title lies over the ADCO row in larger type and starts hidden.
    f.Label_cpt_jaune = makeLabel(box, n.Label_cpt_jaune, "Compteur « Jaune » (CJE)", 40, 16, 330);
    f.Label_cpt_jaune->setFont(pixelFont(19, true));
    f.Label_cpt_jaune->resize(330, 26);
    f.Label_cpt_jaune->hide();

    g.Label_type_abonnement =
        makeLabel(box, n.Label_type_abonnement, "Type d'abonnement", 8, 52, 180);
    f.Edit_optarif = makeField(box, n.Edit_optarif, 195, 50, 175);
    f.Label_PA = makeLabel(box, n.Label_PA, "Puissance apparente", 8, 82, 180);
    f.Edit_papp = makeField(box, n.Edit_papp, 195, 80, 175);

    buildCurrentRows(box, n, f);

    // The season row lies on the instantaneous current row's line, at 168 against 166, and starts
    // hidden.
    f.Labelsaison_encours =
        makeLabel(box, withSuffix("Labelsaison_encours", s), "Saison en cours", 8, 168, 180);
    f.Edit_saison1 = makeField(box, withSuffix("Edit_saison1", s), kValueX, 164, 180);
    f.Labelsaison_encours->hide();
    f.Edit_saison1->hide();

    f.Label_ptec = makeLabel(box, n.Label_ptec, "Période tarifaire en cours", 8, 196, 180);
    f.Edit_ptec = makeField(box, n.Edit_ptec, kValueX, 194, 180);

    f.Label_sortie_pilote =
        makeLabel(box, withSuffix("Label_sortie_pilote", s), "Etat sortie pilote", 8, 224, 128);
    // The pilot and next-day captions start disabled.
    f.Label_sortie_pilote->setEnabled(false);
    f.zqLed_pilote = makeLamp(box, withSuffix("zqLed_pilote", s), 138, 222, 20, 20, clLime);
    // Its caption becomes a longer notice text on a yellow-tariff meter; it
    // ends beside its lamp.
    f.Label_couleur_demain = makeLabel(box, withSuffix("Label_couleur_demain", s),
                                       "Couleur du lendemain", 162, 224, 170);
    f.Label_couleur_demain->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    f.Label_couleur_demain->setEnabled(false);
    f.zqLed_preavis = makeLamp(box, n.zqLed_preavis, 334, 222, 33, 20, clRed);

    // Six index rows 30 px apart from y 248 put the last at 398, and injection follows at 430.
    // Names count from first_index, so meter 2's third row is Label_index13.
    for (int k = 0; k < 6; ++k) {
        const QString number = QString::number(n.first_index + k);
        const int y = 248 + 30 * k;
        f.Label_index[k] = makeLabel(box, "Label_index" + number, kIndexCaptions[k], 8, y, 241);
        f.Label_index[k]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        f.Edit_index[k] = makeField(box, "Edit_index" + number, kIndexFieldX, y, 113);
        // As high as its field, so that its caption stands level with the index.
        f.Label_index[k]->resize(241, f.Edit_index[k]->height());
    }
    f.Label_injection = makeLabel(box, n.Label_injection, "Injection réseau", 8, 432, 241);
    f.Label_injection->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    f.Edit_injection = makeField(box, n.Edit_injection, kIndexFieldX, 430, 113);
    return g;
}
