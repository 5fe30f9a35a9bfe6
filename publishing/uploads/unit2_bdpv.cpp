#include "publishing/uploads/unit2_bdpv.h"

#include "platform/base/int_text.h"
#include "platform/ui/component_name.h"
#include "platform/ui/guarded_application.h"
#include "platform/ui/message_box.h"
#include "platform/ui/pixel_font.h"
#include "publishing/uploads/dialog_parts.h"
#include "publishing/uploads/service_addresses.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The blank character that the field shows for a position left empty.
constexpr QChar kBlank = u'#';

QLabel* label(QWidget* parent, const char* name, const QString& text) {
    auto* created = named(new QLabel(text, parent), name);
    created->setTextFormat(Qt::PlainText);
    return created;
}

QStringList memoLines() {
    return {
        QStringLiteral(" Le site BDPV permet aux propriétaires de panneaux "),
        QStringLiteral("photovoltaïques de suivre l'évolution de leur production "),
        QStringLiteral("d’électricité au fil des ans et de la comparer à des installations "),
        QStringLiteral("proches. BDPV aide également à connaître la future production "),
        QStringLiteral("de votre installations, à trouver les installations proches de chez "),
        QStringLiteral("vous, ..."),
        QString(),
        QStringLiteral("Pour pouvoir utiliser ce service inscrivez-vous:"),
        service_addresses::bdpvSite(),
        QString(),
        QStringLiteral("Puis entrez votre nom d'utilisateur BDPV ainsi que le mot de passe,"),
        QStringLiteral("le logiciel transmettra tout les soirs à 23h59 votre production sur "),
        QStringLiteral("votre compte BDPV."),
    };
}

// A meter name as a button caption, where "&" would mark a shortcut.
QString caption(const QString& name) {
    return QString(name).replace(u'&', QStringLiteral("&&"));
}

} // namespace

HourMinuteEdit::HourMinuteEdit(QWidget* parent) : QLineEdit(parent) {
    setInputMask(QStringLiteral("09:99;") + kBlank);
}

QString HourMinuteEdit::heureMinute() const {
    const QString shown = displayText();
    QString digits = shown.left(2) + shown.mid(3, 2);
    return digits.replace(kBlank, u' ');
}

void HourMinuteEdit::setHeureMinute(const QString& hhmm) {
    setText(QString(hhmm).replace(u' ', kBlank));
}

void HourMinuteEdit::keyPressEvent(QKeyEvent* event) {
    // A blank typed leaves its position empty, where the mask allows it.
    if (event->text() == QStringLiteral(" ")) {
        QKeyEvent blank(event->type(), Qt::Key_NumberSign, event->modifiers(), kBlank);
        QLineEdit::keyPressEvent(&blank);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

TForm2_BDPV::TForm2_BDPV(Settings& settings, SettingsFiles files, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      settings_(settings), files_(std::move(files)) {
    setObjectName(QStringLiteral("Form2_BDPV"));
    setWindowTitle(QStringLiteral("Réglage BDPV"));

    Memo_BDPV = named(new QPlainTextEdit(this), "Memo_BDPV");
    Memo_BDPV->setReadOnly(true);
    Memo_BDPV->setFixedSize(329, 177);
    // Small and narrow, so that the description fits the memo as it was laid out.
    QFont memoFont = Memo_BDPV->font();
    memoFont.setPixelSize(11);
    memoFont.setStretch(QFont::Condensed);
    Memo_BDPV->setFont(memoFont);
    Memo_BDPV->setPlainText(memoLines().join(u'\n'));

    CheckBox_BDPV_actif =
        named(new QCheckBox(QStringLiteral("Activer envoi production au site BDPV"), this),
              "CheckBox_BDPV_actif");
    CheckBox_BDPV_actif->setFont(pixelFont(13, true));
    Label5 = label(this, "Label5", QStringLiteral("Compteur de PRODUCTION ?"));
    RadioBDPV_CPT1 = named(new QRadioButton(this), "RadioBDPV_CPT1");
    RadioBDPV_CPT2 = named(new QRadioButton(this), "RadioBDPV_CPT2");
    Label1 = label(this, "Label1", QStringLiteral("Nom utilisateur BDPV"));
    Edit_nom_util_BDPV = named(new QLineEdit(this), "Edit_nom_util_BDPV");
    Label2 = label(this, "Label2", QStringLiteral("Mot de passe utilisateur BDPV"));
    Edit_passe_BDPV = named(new QLineEdit(this), "Edit_passe_BDPV");
    showAsStars(Edit_passe_BDPV);
    Label3 = label(this, "Label3", QStringLiteral("Heure d'envoi au site BDPV"));
    Mask_H_BDPV = named(new HourMinuteEdit(this), "Mask_H_BDPV");
    Mask_H_BDPV->setFixedWidth(40);
    Label4 = label(this, "Label4", QStringLiteral("Site BDPV"));
    makeBold(Label4);
    Image_bdpv = named(new ClickableImage(this), "Image_bdpv");
    Image_bdpv->setPixmap(bdpvLogo());
    Button_fermer = named(new QPushButton(QStringLiteral("Fermer"), this), "Button_fermer");
    Button1 = named(new QPushButton(QStringLiteral("Enregistrer"), this), "Button1");

    auto* meters = new QHBoxLayout;
    meters->addWidget(RadioBDPV_CPT1);
    meters->addWidget(RadioBDPV_CPT2);
    auto* site = new QHBoxLayout;
    site->addWidget(Label4);
    site->addWidget(Image_bdpv);
    site->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button_fermer);
    buttons->addWidget(Button1);

    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setContentsMargins(4, 4, 4, 8);
    layout->addWidget(Memo_BDPV);
    layout->addWidget(CheckBox_BDPV_actif);
    layout->addWidget(Label5);
    layout->addLayout(meters);
    layout->addWidget(Label1);
    layout->addWidget(Edit_nom_util_BDPV);
    layout->addWidget(Label2);
    layout->addWidget(Edit_passe_BDPV);
    layout->addWidget(Label3);
    layout->addWidget(Mask_H_BDPV);
    layout->addLayout(site);
    layout->addLayout(buttons);

    connect(Button1, &QPushButton::clicked, this,
            [this] { runGuarded([this] { Button1Click(); }); });
    connect(Button_fermer, &QPushButton::clicked, this, &TForm2_BDPV::Button_fermerClick);
    connect(Image_bdpv, &ClickableImage::clicked, this, &TForm2_BDPV::image_siteBDPVClick);
}

void TForm2_BDPV::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TForm2_BDPV::FormShow() {
    Edit_nom_util_BDPV->setText(settings_.bdpv_utilisateur);
    Edit_passe_BDPV->setText(settings_.bdpv_mot_de_passe);
    CheckBox_BDPV_actif->setChecked(settings_.bdpv_actif == 1);
    Mask_H_BDPV->setHeureMinute(settings_.heure_envoie_bdpv);
    if (settings_.compteur_production == 1)
        RadioBDPV_CPT1->setChecked(true);
    else if (settings_.compteur_production == 2)
        RadioBDPV_CPT2->setChecked(true);
    RadioBDPV_CPT1->setText(caption(settings_.nom_cpt1));
    RadioBDPV_CPT2->setText(caption(settings_.nom_cpt2));
}

void TForm2_BDPV::Button1Click() {
    settings_.bdpv_actif = CheckBox_BDPV_actif->isChecked() ? 1 : 0;
    if (RadioBDPV_CPT1->isChecked())
        settings_.compteur_production = 1;
    else if (RadioBDPV_CPT2->isChecked())
        settings_.compteur_production = 2;
    settings_.bdpv_utilisateur = Edit_nom_util_BDPV->text();
    settings_.bdpv_mot_de_passe = Edit_passe_BDPV->text();
    settings_.heure_envoie_bdpv = Mask_H_BDPV->heureMinute();
    const std::optional<BdpvTime> time = bdpvSendTime(settings_.heure_envoie_bdpv);
    if (!time)
        throw ConversionError(QStringLiteral("'%1' is not a valid send time HHMM")
                                  .arg(settings_.heure_envoie_bdpv)
                                  .toStdString());
    settings_.bdpv_heure = time->heure;
    settings_.bdpv_minute = time->minute;
    if (settings_.bdpv_utilisateur.isEmpty() || settings_.bdpv_mot_de_passe.isEmpty()) {
        message_box::show(message_box::Kind::Warning,
                          QStringLiteral("Vous devez compléter les deux champs!"),
                          QStringLiteral("Réglage BDPV"));
        return;
    }
    files_.saveBdpvSettings(settings_);
}

void TForm2_BDPV::image_siteBDPVClick() {
    QDesktopServices::openUrl(QUrl(service_addresses::bdpvSite()));
}
