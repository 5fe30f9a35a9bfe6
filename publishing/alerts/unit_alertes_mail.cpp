/*
 * Runs the alert-mail configuration dialog. It places its controls at fixed design positions on a
 * scrolling page and shows the live alert table through an AlertTableModel over the shared grid.
 * Selecting a row copies its cells into the editing controls, and validating writes the controls
 * back into that row of the live grid. The mail server fields reach Settings only on test or save.
 * Saving re-arms every row, writes the files and, when mail is on, starts the mail timer through a
 * hook; errors raised while reading cells are shown in a message box instead of passing on.
 */
#include "publishing/alerts/unit_alertes_mail.h"

#include "platform/base/int_text.h"
#include "platform/base/regional.h"
#include "platform/ui/message_box.h"
#include "platform/ui/pixel_font.h"
#include "publishing/alerts/alert_table.h"
#include "publishing/alerts/alert_table_model.h"
#include "publishing/alerts/mail_texts.h"
#include "publishing/alerts/reactivation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShowEvent>
#include <QStyle>
#include <QTableView>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <limits>

using namespace alert_table;

namespace {

// Position of "=" in signes(): "<" is 0, "<=" is 1, "=" is 2.
constexpr int kSigneEgal = 2;
// Design size of the page; the window is never made larger than this.
constexpr QSize kPageSize(880, 648);
constexpr int kFontPixels = 12;
// The grid's columns have their design widths: a smaller text fits them,
// and a text still too wide is cut at the cell's edge.
constexpr int kGridFontPixels = 11;
constexpr int kRowHeight = 18;

// Plain text so that a label holding "<" or other markup characters is never read as rich text.
QLabel* label(QWidget* parent, const QString& text, const QRect& geometry) {
    auto* made = new QLabel(text, parent);
    made->setTextFormat(Qt::PlainText);
    made->setGeometry(geometry);
    return made;
}

// Each control gets its object name as well as its parent and fixed geometry, so it can be found
// by that name.
template <class T> T* control(QWidget* parent, const char* name, const QRect& geometry) {
    auto* made = new T(parent);
    made->setObjectName(QLatin1String(name));
    made->setGeometry(geometry);
    return made;
}

QCheckBox* checkBox(QWidget* parent, const char* name, const QString& text, const QRect& geometry) {
    auto* made = control<QCheckBox>(parent, name, geometry);
    made->setText(text);
    return made;
}

QPushButton* button(QWidget* parent, const char* name, const QString& text, const QRect& geometry) {
    auto* made = control<QPushButton>(parent, name, geometry);
    made->setText(text);
    // No default button: Enter in a field presses none, since each would
    // act on what is not finished ("Sauvegarder" re-arms every alert).
    made->setAutoDefault(false);
    return made;
}

// Starts with no current item (-1), so an alert that has not been chosen shows empty lists and
// champs reads -1 for them.
QComboBox* comboBox(QWidget* parent, const char* name, const QStringList& items,
                    const QRect& geometry) {
    auto* made = control<QComboBox>(parent, name, geometry);
    made->addItems(items);
    made->setCurrentIndex(-1);
    return made;
}

// The time window is shown in 24-hour form with seconds.
QTimeEdit* timePicker(QWidget* parent, const char* name, const QRect& geometry) {
    auto* made = control<QTimeEdit>(parent, name, geometry);
    made->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    return made;
}

// Reads a window bound cell; an unreadable text throws ConversionError, which the callers'
// avec_boite_erreur shows.
QTime heure_cellule(const QString& texte) {
    if (const std::optional<QTime> time = regional::readTime(texte))
        return *time;
    throw ConversionError(
        QStringLiteral("'%1' n'est pas une heure valide").arg(texte).toStdString());
}

} // namespace

TForm_alertes_mail::TForm_alertes_mail(Settings& settings, TextGrid& StringGrid_prog_,
                                       MailBody& Memo_alerte, SettingsFiles files, QWidget* parent)
    : QDialog(parent), settings_(settings), grid_(StringGrid_prog_), Memo_alerte_(Memo_alerte),
      files_(std::move(files)) {
    setObjectName(QStringLiteral("Form_alertes_mail"));
    setWindowTitle(QStringLiteral("Configuration Alerte Mail"));
    setFont(pixelFont(kFontPixels, false));
    // The page comes first, since every later step places its controls on page_.
    creer_page();
    creer_configuration();
    creer_alertes();
    creer_bas();
    relier_evenements();
    // Runs last: it needs the table view and the delay field that the steps above create.
    FormCreate();
}

TForm_alertes_mail::~TForm_alertes_mail() = default;

// The controls lie on a page of the design size, which scrolls on a screen
// too small for it.
void TForm_alertes_mail::creer_page() {
    // The page has no parent here; setWidget hands it to the scroll area, which then owns it.
    page_ = new QWidget;
    page_->setFixedSize(kPageSize);
    defilement_ = new QScrollArea(this);
    defilement_->setFrameShape(QFrame::NoFrame);
    // Tab moves between the fields instead of stopping on the scroll area.
    defilement_->setFocusPolicy(Qt::NoFocus);
    defilement_->setWidget(page_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(defilement_);
    // The window can shrink below the page, with the scroll area taking up the difference, but
    // never grows past it.
    setMaximumSize(kPageSize);
    resize(kPageSize);
}

// Shrinks the window to the screen's available area, less the frame, so the title bar stays on
// screen.
void TForm_alertes_mail::tient_dans_l_ecran() {
    const QScreen* ecran = screen();
    if (!ecran)
        return;
    // Room for the frame that the desktop draws around the window, a title
    // bar's height while the desktop has not told it yet.
    QSize cadre = frameGeometry().size() - size();
    // Before the first show the frame geometry can equal the client size, giving a zero height
    // difference; one title bar's height is assumed then.
    if (cadre.height() <= 0)
        cadre = QSize(0, style()->pixelMetric(QStyle::PM_TitleBarHeight));
    // boundedTo takes the smaller size in each direction: with 1024 by 600 available and a
    // 30-pixel frame, the window becomes 880 by 570 and the page scrolls.
    resize(kPageSize.boundedTo(ecran->availableGeometry().size() - cadre));
}

// Builds the mail configuration controls; their texts come from the settings in FormShow, not
// here.
void TForm_alertes_mail::creer_configuration() {
    CheckBox_alertes_mail =
        checkBox(page_, "CheckBox_alertes_mail", QStringLiteral("Activer les alertes par Mail"),
                 {16, 10, 300, 22});
    label(page_, QStringLiteral("Entête des Mails d'alerte"), {16, 40, 300, 18});
    Edit_entete = control<QLineEdit>(page_, "Edit_entete", {16, 58, 300, 24});

    // A framed red notice, built from a label because it is only read.
    Memo1 = control<QLabel>(page_, "Memo1", {340, 8, 524, 74});
    Memo1->setTextFormat(Qt::PlainText);
    Memo1->setAlignment(Qt::AlignCenter);
    Memo1->setFrameShape(QFrame::StyledPanel);
    Memo1->setStyleSheet(QStringLiteral("color: red;"));
    Memo1->setText(QStringLiteral("ATTENTION:\nSi vous modifiez une alerte qui est en cours, elle "
                                  "revient \nà zero et un nouveau Mail est envoyé."));

    // Positions below are relative to the group box, not to the page.
    GroupBox_email = control<QGroupBox>(page_, "GroupBox_email", {8, 92, 864, 124});
    GroupBox_email->setTitle(QStringLiteral("Configuration Email"));
    QWidget* g = GroupBox_email;
    label(g, QStringLiteral("Adresse de l'émetteur du Mail"), {16, 22, 260, 18});
    Edit_emet_mail = control<QLineEdit>(g, "Edit_emet_mail", {16, 40, 260, 24});
    label(g, QStringLiteral("Adresse du destinataire"), {292, 22, 260, 18});
    Edit_dest_mail = control<QLineEdit>(g, "Edit_dest_mail", {292, 40, 260, 24});
    label(g, QStringLiteral("Serveur sortant (SMTP)"), {568, 22, 280, 18});
    Edit_smtp = control<QLineEdit>(g, "Edit_smtp", {568, 40, 280, 24});
    label(g, QStringLiteral("Mot de passe"), {16, 72, 200, 18});
    Edit_password = control<QLineEdit>(g, "Edit_password", {16, 90, 200, 24});
    Edit_password->setEchoMode(QLineEdit::Password);
    Edit_password->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    label(g, QStringLiteral("Port SMTP"), {292, 72, 100, 18});
    Edit_smtp_port = control<QLineEdit>(g, "Edit_smtp_port", {292, 90, 80, 24});
    Button_test_mail =
        button(g, "Button_test_mail", QStringLiteral("Test Mail"), {568, 88, 120, 28});
}

void TForm_alertes_mail::creer_alertes() {
    GroupBox_alertes = control<QGroupBox>(page_, "GroupBox_alertes", {8, 224, 864, 344});
    GroupBox_alertes->setTitle(QStringLiteral("Alertes programmées:"));
    QWidget* g = GroupBox_alertes;

    // The grid only displays: a click selects a whole single row, and edits are made in the
    // controls below it.
    StringGrid_prog = control<QTableView>(g, "StringGrid_prog", {8, 22, 848, 160});
    StringGrid_prog->horizontalHeader()->hide();
    // A minimum section size of 1 lets narrow columns such as the 21-pixel sign column keep their
    // design widths instead of the style's default minimum.
    StringGrid_prog->horizontalHeader()->setMinimumSectionSize(1);
    StringGrid_prog->verticalHeader()->hide();
    StringGrid_prog->verticalHeader()->setDefaultSectionSize(kRowHeight);
    StringGrid_prog->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid_prog->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid_prog->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The shown widths add up to 813 pixels, within the view's 848, so no horizontal scrolling is
    // offered.
    StringGrid_prog->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid_prog->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    StringGrid_prog->setWordWrap(false);
    // Tab leaves the table; the arrow keys move within it.
    StringGrid_prog->setTabKeyNavigation(false);
    StringGrid_prog->setFont(pixelFont(kGridFontPixels, false));
    // No ellipsis: a text wider than its column is cut at the cell's edge.
    StringGrid_prog->setTextElideMode(Qt::ElideNone);

    label(g, QStringLiteral("Compteur"), {8, 192, 110, 18});
    Combo_cpt = comboBox(g, "Combo_cpt", compteurs(), {8, 210, 110, 24});
    label(g, QStringLiteral("Indicateur teleinfo à surveiller"), {126, 192, 200, 18});
    Combo_var = comboBox(g, "Combo_var", quantites(), {126, 210, 200, 24});
    label(g, QStringLiteral("signe"), {334, 192, 60, 18});
    Combo_signe = comboBox(g, "Combo_signe", signes(), {334, 210, 60, 24});
    label(g, QStringLiteral("Valeur"), {402, 192, 120, 18});
    Edit_valeur = control<QLineEdit>(g, "Edit_valeur", {402, 210, 120, 24});
    // Shares Edit_valeur's rectangle; affichage_combo_var shows one of the two depending on
    // whether the quantity takes a list value.
    ComboBox_valvar = comboBox(g, "ComboBox_valvar", {}, {402, 210, 120, 24});
    ComboBox_valvar->hide();
    label(g, QStringLiteral("Réactivation"), {530, 192, 120, 18});
    ComboBox_reactivation = comboBox(g, "ComboBox_reactivation", modes(), {530, 210, 120, 24});
    CheckBox_activer =
        checkBox(g, "CheckBox_activer", QStringLiteral("Activer"), {662, 210, 100, 24});

    // The window bounds are saved only when this box is checked.
    CheckBox_horaire =
        checkBox(g, "CheckBox_horaire", QStringLiteral("Suivant plage horaire"), {8, 262, 170, 24});
    label(g, QStringLiteral("Début"), {186, 244, 100, 18});
    DateTimePicker1 = timePicker(g, "DateTimePicker1", {186, 262, 100, 24});
    label(g, QStringLiteral("Fin"), {294, 244, 100, 18});
    DateTimePicker2 = timePicker(g, "DateTimePicker2", {294, 262, 100, 24});
    label(g, QStringLiteral("Message"), {402, 244, 446, 18});
    Edit_message = control<QLineEdit>(g, "Edit_message", {402, 262, 446, 24});

    Button_modifier =
        button(g, "Button_modifier", QStringLiteral("Valider Alerte"), {8, 302, 130, 30});
    Button_nvl_alerte =
        button(g, "Button_nvl_alerte", QStringLiteral("Nouvelle Alerte"), {146, 302, 130, 30});
    Button_supprimer =
        button(g, "Button_supprimer", QStringLiteral("Supprimer"), {284, 302, 130, 30});
}

void TForm_alertes_mail::creer_bas() {
    Check_alerte_redem = checkBox(
        page_, "Check_alerte_redem",
        QStringLiteral("Après redémarrage automatique suite à un arrêt du PC"), {16, 578, 440, 22});
    label(page_, QStringLiteral("Réactivation de l'Alerte au bout de x minutes:"),
          {16, 611, 320, 22});
    Edit_reactivation_mails =
        control<QLineEdit>(page_, "Edit_reactivation_mails", {336, 610, 60, 24});
    // Replaced by the saved delay in FormCreate and again in each FormShow.
    Edit_reactivation_mails->setText(QStringLiteral("10"));
    Button_retour =
        button(page_, "Button_retour", QStringLiteral("Retour Téléinfo"), {600, 604, 130, 32});
    Button_sauvegarde =
        button(page_, "Button_sauvegarde", QStringLiteral("Sauvegarder"), {742, 604, 130, 32});
}

// The value and delay fields filter their key presses, the delay field also reacts to losing
// focus, and the grid's viewport records the current row on each press.
void TForm_alertes_mail::relier_evenements() {
    Edit_valeur->installEventFilter(this);
    Edit_reactivation_mails->installEventFilter(this);
    StringGrid_prog->viewport()->installEventFilter(this);
    connect(Combo_var, &QComboBox::activated, this, &TForm_alertes_mail::Combo_varChange);
    connect(ComboBox_reactivation, &QComboBox::activated, this,
            &TForm_alertes_mail::ComboBox_reactivationChange);
    connect(Button_modifier, &QPushButton::clicked, this,
            &TForm_alertes_mail::Button_modifierClick);
    connect(Button_nvl_alerte, &QPushButton::clicked, this,
            &TForm_alertes_mail::Button_nvl_alerteClick);
    connect(Button_supprimer, &QPushButton::clicked, this,
            &TForm_alertes_mail::Button_supprimerClick);
    connect(Button_sauvegarde, &QPushButton::clicked, this,
            &TForm_alertes_mail::Button_sauvegardeClick);
    connect(Button_test_mail, &QPushButton::clicked, this,
            &TForm_alertes_mail::Button_test_mailClick);
    connect(Button_retour, &QPushButton::clicked, this, &TForm_alertes_mail::Button_retourClick);
    // A click selects the row; a click on the row already selected, which
    // changes nothing, shows it again.
    connect(StringGrid_prog, &QTableView::clicked, this, [this](const QModelIndex& index) {
        // rangee_avant_clic_ was taken on the mouse press, before the view moved the selection; a
        // click that moved it was already handled by currentRowChanged, so only a click on the
        // same row reloads here.
        if (index.row() == rangee_avant_clic_)
            avec_boite_erreur([this] { StringGrid_progClick(); });
    });
}

void TForm_alertes_mail::FormCreate() {
    // The column count must be set before the model exists, so that its columnCount reads 17 from
    // the start.
    grid_.setColCount(kColumnCount);
    model_ = new AlertTableModel(grid_, this);
    StringGrid_prog->setModel(model_);
    for (int col = 0; col < kColumnCount; ++col) {
        // A design width of 0 hides the column: columns 5 to 8 and 11 to 14 stay hidden and hold
        // the evaluation's cells.
        if (kColumnWidths[size_t(col)] == 0)
            StringGrid_prog->setColumnHidden(col, true);
        else
            StringGrid_prog->setColumnWidth(col, kColumnWidths[size_t(col)]);
    }
    // The selection model exists only once setModel has run, so this connection must follow it.
    connect(StringGrid_prog->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] {
                // A selection the dialog makes itself sets selection_programmee_ and does not load
                // the controls; a user's selection does.
                if (!selection_programmee_)
                    avec_boite_erreur([this] { StringGrid_progClick(); });
            });
    // No controls load here; FormShow loads them when the dialog is first shown.
    selectionne_rangee(0);
    Edit_reactivation_mails->setText(settings_.alerte_reactivation);
    // The alert count follows the grid's rows as they stand when the dialog is built.
    settings_.nb_alertes = grid_.rowCount();
}

void TForm_alertes_mail::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as restoring a minimised window; only a
    // show asked by the program refits the window and reloads the fields, so restoring keeps
    // unsaved edits.
    if (!event->spontaneous()) {
        tient_dans_l_ecran();
        FormShow();
    }
}

// Event filters see an event before the watched widget does, which lets a key be swallowed and a
// row be noted before the view changes it.
bool TForm_alertes_mail::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress &&
        (watched == Edit_valeur || watched == Edit_reactivation_mails)) {
        const QString text = static_cast<QKeyEvent*>(event)->text();
        // Control keys (editing shortcuts, backspace) are not characters
        // typed into the field.
        if (text.size() == 1 && text.at(0).isPrint() && filtre_chiffres(text.at(0)).isNull())
            return true;
    } else if (event->type() == QEvent::FocusOut && watched == Edit_reactivation_mails) {
        // Leaving the field, not the window.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Focus lost because another window became active or a popup opened is not leaving the
        // field, so the delay is not bounded then.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            Edit_reactivation_mailsExit();
    } else if (event->type() == QEvent::MouseButtonPress &&
               watched == StringGrid_prog->viewport()) {
        // Recorded on press, before the view's own handling changes the current row.
        rangee_avant_clic_ = rangee_courante();
    }
    return QDialog::eventFilter(watched, event);
}

void TForm_alertes_mail::FormShow() {
    // The settings may have filled the table since the grid last showed it.
    const int rangee = std::min(rangee_courante(), grid_.rowCount() - 1);
    // The reset clears the current index, which is why the row is taken before it and selected
    // again after it.
    model_->recharge();
    selectionne_rangee(std::max(rangee, 0));

    Edit_emet_mail->setText(settings_.mail_emetteur);
    Edit_dest_mail->setText(settings_.mail_destinataire);
    Edit_smtp->setText(settings_.mail_smtp);
    Edit_smtp_port->setText(settings_.mail_port_smtp);
    Edit_entete->setText(settings_.mail_entete);
    Edit_password->setText(settings_.mail_password);
    Edit_reactivation_mails->setText(settings_.alerte_reactivation);
    // Only a stored 1 checks the box; any other value leaves it unchecked.
    CheckBox_alertes_mail->setChecked(settings_.mail_actif == 1);
    Check_alerte_redem->setChecked(settings_.redemarrage_pc == 1);
    // affiche_selection can throw on unreadable cells, so it runs inside the error box after the
    // fields are already filled.
    avec_boite_erreur([this] { affiche_selection(); });
}

// Called from outside the dialog when a fired alert has changed a row's cells behind the model, so
// the grid repaints that row.
void TForm_alertes_mail::rangee_modifiee(int rangee) {
    model_->rangee_modifiee(rangee);
}

// -1 when the view has no current index.
int TForm_alertes_mail::rangee_courante() const {
    return StringGrid_prog->currentIndex().row();
}

void TForm_alertes_mail::selectionne_rangee(int rangee) {
    // The flag is cleared straight after, so only the currentRowChanged call raised by this
    // setCurrentIndex is skipped.
    selection_programmee_ = true;
    StringGrid_prog->setCurrentIndex(model_->index(rangee, 0));
    selection_programmee_ = false;
}

// Runs a step and shows the text of any std::exception in an error box instead of letting it leave
// the slot; other exception types are not caught.
void TForm_alertes_mail::avec_boite_erreur(const std::function<void()>& step) {
    try {
        step();
    } catch (const std::exception& error) {
        message_box::show(message_box::Kind::Error, QString::fromUtf8(error.what()));
    }
}

void TForm_alertes_mail::affiche_selection() {
    // ligne_alerte follows the current row even when the row turns out blank and nothing else
    // loads.
    ligne_alerte = rangee_courante();
    const int r = ligne_alerte;
    const auto cell = [&](int col) { return grid_.cell(col, r); };
    // A blank meter index marks an empty row, new or emptied, and the controls keep what they
    // show.
    if (cell(col_indice_compteur).isEmpty())
        return;
    // A mode cell that does not read as an integer is repaired in the live grid: the row becomes
    // after-delay and armed.
    if (const std::optional<int32_t> mode = parseInt32(cell(col_mode))) {
        ComboBox_reactivation->setCurrentIndex(*mode);
        affichage_reactivation();
    } else {
        grid_.setCell(col_rearmement, r, QStringLiteral("0"));
        grid_.setCell(col_mode, r, QStringLiteral("0"));
        ComboBox_reactivation->setCurrentIndex(mode_apres_tempo);
    }
    // toInt32 throws on a non-integer cell, leaving the reactivation list already changed and the
    // following controls as they were.
    Combo_cpt->setCurrentIndex(toInt32(cell(col_indice_compteur)));
    const int32_t quantite = toInt32(cell(col_indice_quantite));
    Combo_var->setCurrentIndex(quantite);
    Combo_signe->setCurrentIndex(toInt32(cell(col_indice_signe)));
    Edit_message->setText(cell(col_message));
    // For a number the text is set first; for a list quantity affichage_combo_var refills the list
    // with no current item, so the stored position must be applied after it: couleur lendemain
    // with "2" selects "ROUGE".
    if (!a_liste_de_valeurs(quantite)) {
        Edit_valeur->setText(cell(col_seuil_affiche));
        affichage_combo_var();
    } else {
        affichage_combo_var();
        ComboBox_valvar->setCurrentIndex(toInt32(cell(col_seuil)));
    }
    // Only the text "1" checks the box.
    CheckBox_activer->setChecked(cell(col_active) == u"1");
    // Window bounds are read only when the row uses its window; otherwise both pickers go to
    // midnight.
    if (cell(col_plage) == u"1") {
        CheckBox_horaire->setChecked(true);
        DateTimePicker1->setTime(heure_cellule(cell(col_debut)));
        DateTimePicker2->setTime(heure_cellule(cell(col_fin)));
    } else {
        CheckBox_horaire->setChecked(false);
        DateTimePicker1->setTime(QTime(0, 0));
        DateTimePicker2->setTime(QTime(0, 0));
    }
}

// Picks the value control for the current quantity: a list-valued quantity refills the value list,
// shows it in place of the number field and locks the sign at "=".
void TForm_alertes_mail::affichage_combo_var() {
    const int quantite = Combo_var->currentIndex();
    if (a_liste_de_valeurs(quantite)) {
        ComboBox_valvar->clear();
        ComboBox_valvar->addItems(valeurs(quantite));
        // The refilled list has no current item, so a value must be chosen again.
        ComboBox_valvar->setCurrentIndex(-1);
        ComboBox_valvar->show();
        Edit_valeur->hide();
        Combo_signe->setCurrentIndex(kSigneEgal);
        Combo_signe->setEnabled(false);
    } else {
        ComboBox_valvar->hide();
        Edit_valeur->show();
        // The sign is unlocked but keeps whatever it showed, possibly the "=" forced above.
        Combo_signe->setEnabled(true);
    }
}

// The Activer box can be changed only in manual mode; switching to after-delay also unchecks it.
void TForm_alertes_mail::affichage_reactivation() {
    const bool manuel = ComboBox_reactivation->currentIndex() == mode_manuel;
    CheckBox_activer->setEnabled(manuel);
    if (!manuel)
        CheckBox_activer->setChecked(false);
}

// borne throws ConversionError for a text that is not an integer; the box shows it and the field
// keeps its text. "0" becomes "1" and "2000" becomes "1440".
void TForm_alertes_mail::Edit_reactivation_mailsExit() {
    avec_boite_erreur([this] {
        Edit_reactivation_mails->setText(reactivation::borne(Edit_reactivation_mails->text()));
    });
}

// Reads every control as it stands: a list with nothing chosen gives -1, and both the number text
// and the list position are read whichever of the two is shown.
AlertFields TForm_alertes_mail::champs() const {
    AlertFields f;
    f.compteur = Combo_cpt->currentIndex();
    f.quantite = Combo_var->currentIndex();
    f.signe = Combo_signe->currentIndex();
    f.valeur = Edit_valeur->text();
    f.position_valeur = ComboBox_valvar->currentIndex();
    f.message = Edit_message->text();
    f.mode = ComboBox_reactivation->currentIndex();
    f.activer = CheckBox_activer->isChecked();
    f.plage = CheckBox_horaire->isChecked();
    f.debut = DateTimePicker1->time();
    f.fin = DateTimePicker2->time();
    return f;
}

void TForm_alertes_mail::Button_modifierClick() {
    const AlertFields f = champs();
    if (!champs_complets(f)) {
        message_box::plain(QStringLiteral("Veuillez remplir TOUS les champs !"));
        return;
    }
    // A value the comparison cannot read would never fire.
    if (!seuil_lisible(f)) {
        message_box::plain(
            QStringLiteral("Le champ Valeur doit être un nombre entier, %1 au plus !")
                .arg(std::numeric_limits<int32_t>::max()));
        return;
    }
    // The fields go to the current row's cells in the live grid, behind the model, which is why
    // the model announces the row next.
    ecrit_alerte(grid_, rangee_courante(), f);
    model_->rangee_modifiee(rangee_courante());
}

void TForm_alertes_mail::Button_nvl_alerteClick() {
    // The new row goes at the end of the grid, and nb_alertes follows by one.
    model_->ajoute_rangee();
    ++settings_.nb_alertes;
    // Lists return to no choice, as the constructor left them; the window box and times keep their
    // values.
    for (QComboBox* list :
         {Combo_cpt, Combo_var, Combo_signe, ComboBox_valvar, ComboBox_reactivation})
        list->setCurrentIndex(-1);
    Edit_valeur->clear();
    Edit_message->clear();
    CheckBox_activer->setChecked(false);
    // Selected without loading: the new row is blank, so the cleared controls stay as they are.
    selectionne_rangee(grid_.rowCount() - 1);
}

void TForm_alertes_mail::Button_supprimerClick() {
    // With one row and nb_alertes at 1, the model keeps the only row but the count falls to 0; the
    // next click takes the other branch, empties row 0 and sets the count back to 1.
    if (settings_.nb_alertes >= 1) {
        model_->supprime_rangee(rangee_courante());
        --settings_.nb_alertes;
    } else {
        model_->vide_rangee(0);
        settings_.nb_alertes = 1;
    }
    // Loads whichever row is current after the change.
    avec_boite_erreur([this] { affiche_selection(); });
}

void TForm_alertes_mail::Button_sauvegardeClick() {
    settings_.mail_actif = CheckBox_alertes_mail->isChecked() ? 1 : 0;
    settings_.redemarrage_pc = Check_alerte_redem->isChecked() ? 1 : 0;
    // The server fields are copied with the other settings before the files are written.
    prend_serveur_mail();
    settings_.mail_entete = Edit_entete->text();
    settings_.alerte_reactivation = Edit_reactivation_mails->text();
    // Every after-delay alert is armed again, in the live table too.
    for (int row = 0; row < grid_.rowCount(); ++row)
        grid_.setCell(col_rearmement, row, QStringLiteral("0"));
    const bool saved = message_box::runOnRoad(
        message_box::Road::SettingsSaves, [this] { files_.saveAlertSettings(settings_, grid_); });
    // The mail timer hook runs only when runOnRoad returns true and mail alerts are enabled.
    if (saved && settings_.mail_actif == 1)
        hooks_.active_timer_mail();
}

// Copies the five server fields into the settings without saving them; they stay there even if the
// dialog is left without saving.
void TForm_alertes_mail::prend_serveur_mail() {
    settings_.mail_emetteur = Edit_emet_mail->text();
    settings_.mail_destinataire = Edit_dest_mail->text();
    settings_.mail_smtp = Edit_smtp->text();
    settings_.mail_port_smtp = Edit_smtp_port->text();
    settings_.mail_password = Edit_password->text();
}

// Adds the test lines after whatever the body already holds, then hands the body to the sending
// hook.
void TForm_alertes_mail::Button_test_mailClick() {
    prend_serveur_mail();
    for (const QString& line : lignes_test_mail(settings_))
        Memo_alerte_.append(line);
    // The queue tells the mail's own end; only a mail that cannot be queued
    // fails here.
    try {
        hooks_.envoie_mail();
    } catch (const std::exception& error) {
        // On this failure the body keeps every line, test lines included, for the next mail.
        message_box::failed(message_box::Road::Mail, QString::fromUtf8(error.what()));
        return;
    }
    // Reached only once the hook returned without throwing; the body then starts again with the
    // header as it now stands in the settings.
    Memo_alerte_.restart(settings_.mail_entete);
}
