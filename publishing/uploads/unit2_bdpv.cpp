/*
 * The BDPV settings dialog and its time field. The constructor builds and lays out the controls.
 * Each show that the program asks for runs FormShow, which loads the settings into the fields.
 * Button1Click, run through runGuarded, writes the fields back into the settings and saves them.
 * HourMinuteEdit accepts hours and minutes typed loosely, with or without a separator, and reads
 * them as hhmm or rewrites them as hh:mm.
 */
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
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Hours, an optional separator and minutes, as far as they are typed.
const QRegularExpression kTimeTyped(QStringLiteral(" ?[0-9]{0,2}[:hH]?[0-9]{0,2}"));
// Five characters, the length of hh:mm.
constexpr int kTimeLength = 5;

QLabel* label(QWidget* parent, const char* name, const QString& text) {
    auto* created = named(new QLabel(text, parent), name);
    // Plain text, so the label shows its text exactly as typed and reads no markup from it.
    created->setTextFormat(Qt::PlainText);
    return created;
}

// The site line is read at run time, so the memo shows the address in force, including an
// environment override; the empty strings become blank lines when the lines are joined.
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

// A meter name as the caption of its radio, cut with "…" to the width the
// radio has, with "&" doubled where it would mark a shortcut.
QString caption(const QString& name, const QRadioButton* radio, int width) {
    const QStyle* style = radio->style();
    // The name gets the radio's width less its indicator and the gap after it, and never a
    // negative width.
    const int indicator = style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, radio) +
                          style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, radio);
    const QString shown =
        radio->fontMetrics().elidedText(name, Qt::ElideRight, std::max(width - indicator, 0));
    // A button treats "&" as a shortcut marker, so "A&B" would show as AB with B underlined;
    // doubled, it shows as typed.
    return QString(shown).replace(u'&', QStringLiteral("&&"));
}

} // namespace

HourMinuteEdit::HourMinuteEdit(QWidget* parent) : QLineEdit(parent) {
    setMaxLength(kTimeLength);
    // Every part of the pattern is optional, so "9", "9h" or "12:3" are accepted while typing; the
    // validator is parented to the edit and is deleted with it.
    setValidator(new QRegularExpressionValidator(kTimeTyped, this));
    // Pressing Enter or leaving the field rewrites a time that reads as hh:mm.
    connect(this, &QLineEdit::editingFinished, this, &HourMinuteEdit::metEnForme);
}

std::optional<QString> HourMinuteEdit::heureMinute() const {
    // Either hours, a separator and two minute digits, or one or two hour digits followed directly
    // by two minute digits, with spaces allowed around. There is no range check here, so 99:99
    // reads as 9999.
    static const QRegularExpression time(
        QStringLiteral("^ *(?:([0-9]{1,2})[:hH]([0-9]{2})|([0-9]{1,2})([0-9]{2})) *$"));
    const QRegularExpressionMatch match = time.match(text());
    if (!match.hasMatch())
        return std::nullopt;
    // Group 1 is set only by the separated form, so it picks which groups to read: 9h05 gives
    // 0905, and 930 gives 0930 because the minutes take the last two digits.
    const bool separee = match.hasCaptured(1);
    const QString heures = match.captured(separee ? 1 : 3);
    return heures.rightJustified(2, u'0') + match.captured(separee ? 2 : 4);
}

void HourMinuteEdit::setHeureMinute(const QString& hhmm) {
    setText(hhmm);
    // The stored hhmm is shown as hh:mm; a value that does not read is left as it is.
    metEnForme();
}

void HourMinuteEdit::metEnForme() {
    // 0905 becomes 09:05.
    if (const std::optional<QString> hhmm = heureMinute())
        setText(hhmm->left(2) + u':' + hhmm->mid(2));
}

// With CustomizeWindowHint, only the listed flags are kept: a title with its system menu and a
// close button.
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
    // Enter in a field saves what was typed.
    Button1->setDefault(true);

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
    // The dialog takes the layout's size and cannot be resized.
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

    // Only the save, which can throw, is wrapped in runGuarded.
    connect(Button1, &QPushButton::clicked, this,
            [this] { runGuarded([this] { Button1Click(); }); });
    connect(Button_fermer, &QPushButton::clicked, this, &TForm2_BDPV::Button_fermerClick);
    connect(Image_bdpv, &ClickableImage::clicked, this, &TForm2_BDPV::image_siteBDPVClick);
}

void TForm2_BDPV::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, for example when the window is restored, and
    // they keep what was typed; only a show that the program asks for reloads the fields.
    if (!event->spontaneous())
        FormShow();
}

void TForm2_BDPV::FormShow() {
    Edit_nom_util_BDPV->setText(settings_.bdpv_utilisateur);
    Edit_passe_BDPV->setText(settings_.bdpv_mot_de_passe);
    CheckBox_BDPV_actif->setChecked(settings_.bdpv_actif == 1);
    Mask_H_BDPV->setHeureMinute(settings_.heure_envoie_bdpv);
    // A value other than 1 or 2 leaves the radios as they were.
    if (settings_.compteur_production == 1)
        RadioBDPV_CPT1->setChecked(true);
    else if (settings_.compteur_production == 2)
        RadioBDPV_CPT2->setChecked(true);
    // Each name has half the memo's width, whatever its length.
    const int width = (Memo_BDPV->width() - layout()->spacing()) / 2;
    // For example, with a spacing of 6 pixels, the 329-pixel memo gives each radio (329 - 6) / 2 =
    // 161 pixels.
    RadioBDPV_CPT1->setText(caption(settings_.nom_cpt1, RadioBDPV_CPT1, width));
    RadioBDPV_CPT2->setText(caption(settings_.nom_cpt2, RadioBDPV_CPT2, width));
}

void TForm2_BDPV::Button1Click() {
    settings_.bdpv_actif = CheckBox_BDPV_actif->isChecked() ? 1 : 0;
    // With neither radio checked, the meter already set is kept.
    if (RadioBDPV_CPT1->isChecked())
        settings_.compteur_production = 1;
    else if (RadioBDPV_CPT2->isChecked())
        settings_.compteur_production = 2;
    settings_.bdpv_utilisateur = Edit_nom_util_BDPV->text();
    settings_.bdpv_mot_de_passe = Edit_passe_BDPV->text();
    // A time the field refuses is not kept: the next opening shows the
    // time in force.
    const std::optional<QString> heure = Mask_H_BDPV->heureMinute();
    // bdpvSendTime gets the hhmm digits only when the field reads, and it can still refuse them.
    const std::optional<BdpvTime> time = heure ? bdpvSendTime(*heure) : std::nullopt;
    // The throw comes after the state, meter, user name and password are already in the settings;
    // these stay changed in memory, though nothing is saved.
    if (!time)
        throw ConversionError(QStringLiteral("'%1' n'est pas une heure valide")
                                  .arg(Mask_H_BDPV->text())
                                  .toStdString());
    // The time is kept as four digits, hhmm, without the colon, beside its hour and minute
    // numbers.
    settings_.heure_envoie_bdpv = *heure;
    settings_.bdpv_heure = time->heure;
    settings_.bdpv_minute = time->minute;
    // This check also comes after the settings are written: a missing name or password leaves them
    // changed in memory but skips the save.
    if (settings_.bdpv_utilisateur.isEmpty() || settings_.bdpv_mot_de_passe.isEmpty()) {
        message_box::show(message_box::Kind::Warning,
                          QStringLiteral("Vous devez compléter les deux champs!"),
                          QStringLiteral("Réglage BDPV"));
        return;
    }
    // The files are written only when the time reads and both fields are filled.
    message_box::runOnRoad(message_box::Road::SettingsSaves,
                           [this] { files_.saveBdpvSettings(settings_); });
}

void TForm2_BDPV::image_siteBDPVClick() {
    // Opens the address in force with the system's default handler for it.
    QDesktopServices::openUrl(QUrl(service_addresses::bdpvSite()));
}
