/*
 * Edits the Cosm upload settings and the datastream table in place: the feed, key, switch and
 * interval go into the shared settings, and rows go into the caller's live `TextGrid`, which the
 * table widget only mirrors. The constructor builds and lays out the widgets, `FormCreate` fills
 * the lists and sizes the grid, and `relie_evenements` wires the handlers. Each edit writes the
 * live grid first and then calls `montre_table` to rebuild the widget from it. `affiche_selection`
 * copies the current row back into the editing fields, reading the hidden index columns to pick
 * the list entries. Only "Enregistrer" writes the file, and it does so only when feed and key are
 * set.
 */
#include "publishing/uploads/unit_cosm.h"

#include "platform/base/int_text.h"
#include "platform/ui/component_name.h"
#include "platform/ui/guarded_application.h"
#include "platform/ui/message_box.h"
#include "publishing/uploads/cosm_upload.h"
#include "publishing/uploads/dialog_parts.h"
#include "publishing/uploads/service_addresses.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Design widths of the first three grid columns; the two hidden index columns get none and add
// nothing to the grid's width.
constexpr int kGridColumnWidths[] = {150, 60, 120};
// Room that a cell keeps around its text.
constexpr int kCellMargins = 12;
// With 8 rows of 20 px, the grid's inner height is 160 px.
constexpr int kGridRowHeight = 20;
constexpr int kGridVisibleRows = 8;

QPushButton* button(QWidget* parent, const char* name, const QString& text) {
    return named(new QPushButton(text, parent), name);
}

QComboBox* list(QWidget* parent, const char* name) {
    return named(new QComboBox(parent), name);
}

} // namespace

TForm_Cosm::TForm_Cosm(Settings& settings, TextGrid& datastreams, SettingsFiles files,
                       QWidget* parent)
    : QDialog(parent), settings_(settings), datastreams_(datastreams), files_(std::move(files)) {
    setObjectName(QStringLiteral("Form_Cosm"));
    setWindowTitle(QStringLiteral("Cosm (pachube)"));

    CheckBox_cosm_actif = named(new QCheckBox(QStringLiteral("Activer l'envoi au site Cosm"), this),
                                "CheckBox_cosm_actif");
    Edit_feed = named(new QLineEdit(this), "Edit_feed");
    Edit_key = named(new QLineEdit(this), "Edit_key");
    showAsStars(Edit_key);
    Combo_interval_envoi = list(this, "Combo_interval_envoi");

    Label_datastream = named(new QLabel(QStringLiteral("Datastream"), this), "Label_datastream");
    makeBold(Label_datastream);
    StringGrid_datastream = named(new QTableWidget(this), "StringGrid_datastream");
    Edit_dataID = named(new QLineEdit(this), "Edit_dataID");
    ComboBox_cpt = list(this, "ComboBox_cpt");
    ComboBox_valeur = list(this, "ComboBox_valeur");
    Button_validerData = button(this, "Button_validerData", QStringLiteral("Valider Datastream"));
    Button_nouveauData = button(this, "Button_nouveauData", QStringLiteral("Nouveau Datastream"));
    Button_effacerData = button(this, "Button_effacerData", QStringLiteral("Effacer Datastream"));

    Image_pachube = named(new QLabel(this), "Image_pachube");
    Image_pachube->setPixmap(cosmLogo());
    Button_siteCosm = button(this, "Button_siteCosm", QStringLiteral("Site Cosm"));
    Button_enregistrer = button(this, "Button_enregistrer", QStringLiteral("Enregistrer"));
    // Enter in a field saves; it never validates a row or opens the site.
    Button_enregistrer->setDefault(true);
    Button_fermer = button(this, "Button_fermer", QStringLiteral("Fermer"));

    auto* settingsForm = new QFormLayout;
    settingsForm->addRow(QStringLiteral("Feed ID"), Edit_feed);
    settingsForm->addRow(QStringLiteral("Key"), Edit_key);
    settingsForm->addRow(QStringLiteral("Transfert toutes les X minutes :"), Combo_interval_envoi);

    auto* rowForm = new QFormLayout;
    rowForm->addRow(QStringLiteral("DATA ID"), Edit_dataID);
    rowForm->addRow(QStringLiteral("Compteur"), ComboBox_cpt);
    rowForm->addRow(QStringLiteral("Valeur à envoyer"), ComboBox_valeur);
    auto* rowColumn = new QVBoxLayout;
    rowColumn->addLayout(rowForm);
    for (QPushButton* rowButton : {Button_validerData, Button_nouveauData, Button_effacerData})
        rowColumn->addWidget(rowButton);
    rowColumn->addStretch();

    auto* table = new QHBoxLayout;
    table->addWidget(StringGrid_datastream);
    table->addLayout(rowColumn);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Image_pachube);
    bottom->addWidget(Button_siteCosm);
    bottom->addStretch();
    bottom->addWidget(Button_enregistrer);
    bottom->addWidget(Button_fermer);

    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(CheckBox_cosm_actif);
    layout->addLayout(settingsForm);
    layout->addSpacing(8);
    layout->addWidget(Label_datastream);
    layout->addLayout(table);
    layout->addSpacing(8);
    layout->addLayout(bottom);

    // The lists must be filled before any handler runs, because `affiche_selection` sets their
    // indexes from stored numbers.
    FormCreate();
    relie_evenements();
}

void TForm_Cosm::FormCreate() {
    Combo_interval_envoi->addItems(
        {QStringLiteral("Toutes les minutes"), QStringLiteral("Toutes les 3 minutes"),
         QStringLiteral("Toutes les 5 minutes"), QStringLiteral("Toutes les 10 minutes"),
         QStringLiteral("Toutes les 15 minutes"), QStringLiteral("Toutes les heures")});
    const QStringList meterNames{QStringLiteral("Compteur 1"), QStringLiteral("Compteur 2")};
    const QStringList valueNames{
        QStringLiteral("Intensité Mono"), QStringLiteral("Intensité PHASE 1"),
        QStringLiteral("Intensité PHASE 2"), QStringLiteral("Intensité PHASE 3"),
        QStringLiteral("Puissance apparente")};
    ComboBox_cpt->addItems(meterNames);
    ComboBox_valeur->addItems(valueNames);

    QTableWidget* grid = StringGrid_datastream;
    // The live grid and the widget get the same column count, so `montre_table` can copy cell by
    // cell.
    datastreams_.setColCount(datastream::colonnes);
    grid->setColumnCount(datastream::colonnes);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(kGridRowHeight);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setWordWrap(false);
    // Tab leaves the table; the arrow keys move within it.
    grid->setTabKeyNavigation(false);
    // The design widths, wider where the desktop's font needs it for the
    // meter and value names.
    const QStringList* names[] = {nullptr, &meterNames, &valueNames};
    // The grid's fixed width is its two frames, the always-on scroll bar, and the visible columns'
    // widths summed in the loop below.
    int width = 2 * grid->frameWidth() + grid->verticalScrollBar()->sizeHint().width();
    for (int column = 0; column < int(std::size(kGridColumnWidths)); ++column) {
        int columnWidth = kGridColumnWidths[column];
        // A column is widened to its longest list text plus the margin; for example, a value name
        // measuring 130 px in a 120 px column makes it 142 px.
        if (names[column])
            for (const QString& name : *names[column])
                columnWidth = std::max(columnWidth,
                                       grid->fontMetrics().horizontalAdvance(name) + kCellMargins);
        grid->setColumnWidth(column, columnWidth);
        width += columnWidth;
    }
    // These columns hold the list indexes that `affiche_selection` reads back; they stay in the
    // grid's data but are never shown.
    grid->setColumnHidden(datastream::index_compteur, true);
    grid->setColumnHidden(datastream::index_valeur, true);
    grid->setFixedSize(width, 2 * grid->frameWidth() + kGridVisibleRows * kGridRowHeight);
    // Called while the table may still be empty; the row index is clamped inside `montre_table`.
    montre_table(0);
}

void TForm_Cosm::relie_evenements() {
    // Wraps a member handler so that an exception escaping it is passed to `runGuarded` instead of
    // leaving the Qt slot.
    auto guarded = [this](void (TForm_Cosm::*handler)()) {
        return [this, handler] { runGuarded([this, handler] { (this->*handler)(); }); };
    };
    connect(StringGrid_datastream, &QTableWidget::currentCellChanged, this,
            guarded(&TForm_Cosm::StringGrid_datastreamClick));
    // `cellClicked` also fires when the row is already current, where `currentCellChanged` does
    // not, so clicking that row again restores its saved values over unsaved edits.
    connect(StringGrid_datastream, &QTableWidget::cellClicked, this,
            guarded(&TForm_Cosm::StringGrid_datastreamClick));
    connect(Button_validerData, &QPushButton::clicked, this,
            guarded(&TForm_Cosm::Button_validerDataClick));
    connect(Button_nouveauData, &QPushButton::clicked, this,
            guarded(&TForm_Cosm::Button_nouveauDataClick));
    connect(Button_effacerData, &QPushButton::clicked, this,
            guarded(&TForm_Cosm::Button_effacerDataClick));
    connect(Button_enregistrer, &QPushButton::clicked, this,
            guarded(&TForm_Cosm::Button_enregistrerClick));
    // The site and close handlers are connected without the guard.
    connect(Button_siteCosm, &QPushButton::clicked, this, &TForm_Cosm::Button_siteCosmClick);
    connect(Button_fermer, &QPushButton::clicked, this, &TForm_Cosm::Button_fermerClick);
}

void TForm_Cosm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only a show requested by the program reloads the fields; a spontaneous show from the window
    // system keeps whatever the user had typed.
    if (!event->spontaneous())
        runGuarded([this] { FormShow(); });
}

void TForm_Cosm::FormShow() {
    Edit_feed->setText(QString::number(settings_.cosm_feed));
    Edit_key->setText(settings_.cosm_key);
    CheckBox_cosm_actif->setChecked(settings_.cosm_actif == 1);
    // The stored interval is used directly as the list index, so it follows the order of the items
    // added in `FormCreate`.
    Combo_interval_envoi->setCurrentIndex(settings_.cosm_interval_envoi);
    montre_table(ligne_courante());
    affiche_selection();
}

int TForm_Cosm::ligne_courante() const {
    // With no current row (-1), row 0 is used, so handlers always address a real index of the
    // grid.
    return std::max(StringGrid_datastream->currentRow(), 0);
}

void TForm_Cosm::montre_table(int ligneCourante) {
    QTableWidget* grid = StringGrid_datastream;
    // Blocks `currentCellChanged` during the rebuild so that clearing and refilling the rows does
    // not run `affiche_selection` on half-built rows.
    const QSignalBlocker blocker(grid);
    grid->setRowCount(datastreams_.rowCount());
    for (int row = 0; row < datastreams_.rowCount(); ++row)
        for (int column = 0; column < datastream::colonnes; ++column)
            grid->setItem(row, column, new QTableWidgetItem(datastreams_.cell(column, row)));
    // Keeps the requested row within the table: with 2 rows, asking for row 2 gives row 1; with an
    // empty table the row becomes -1.
    grid->setCurrentCell(std::min(ligneCourante, datastreams_.rowCount() - 1), 0);
}

void TForm_Cosm::oublie_choix() {
    ComboBox_cpt->setCurrentIndex(-1);
    ComboBox_valeur->setCurrentIndex(-1);
}

void TForm_Cosm::affiche_selection() {
    ligne_datastream = ligne_courante();
    const QString identifiant = datastreams_.cell(datastream::identifiant, ligne_datastream);
    // A row without an identifier, such as a freshly added one, clears all the fields instead of
    // reading the empty index cells.
    if (identifiant.isEmpty()) {
        Edit_dataID->clear();
        oublie_choix();
        return;
    }
    Edit_dataID->setText(identifiant);
    ComboBox_cpt->setCurrentIndex(
        toInt32(datastreams_.cell(datastream::index_compteur, ligne_datastream)));
    ComboBox_valeur->setCurrentIndex(
        toInt32(datastreams_.cell(datastream::index_valeur, ligne_datastream)));
}

// Accepts a row only when a meter, a value and an identifier have all been given; otherwise
// nothing is written.
void TForm_Cosm::Button_validerDataClick() {
    if (ComboBox_cpt->currentIndex() < 0 || ComboBox_valeur->currentIndex() < 0 ||
        Edit_dataID->text().isEmpty()) {
        message_box::plain(QStringLiteral("Veuillez remplir TOUS les champs !"));
        return;
    }
    const int row = ligne_courante();
    // Overwrites the current row (row 0 when none is current) in the live grid, with both the list
    // texts for display and their indexes for `affiche_selection`.
    datastreams_.setCell(datastream::identifiant, row, Edit_dataID->text());
    datastreams_.setCell(datastream::compteur, row, ComboBox_cpt->currentText());
    datastreams_.setCell(datastream::valeur, row, ComboBox_valeur->currentText());
    datastreams_.setCell(datastream::index_compteur, row,
                         QString::number(ComboBox_cpt->currentIndex()));
    datastreams_.setCell(datastream::index_valeur, row,
                         QString::number(ComboBox_valeur->currentIndex()));
    montre_table(row);
}

void TForm_Cosm::Button_nouveauDataClick() {
    // The datastream count in the settings is kept in step with the rows that were added.
    datastreams_.setRowCount(datastreams_.rowCount() + 1);
    ++settings_.nb_datastreams;
    // The new row is made current while signals are blocked, so the fields are cleared here and
    // not by `affiche_selection`.
    oublie_choix();
    Edit_dataID->clear();
    montre_table(datastreams_.rowCount() - 1);
}

void TForm_Cosm::Button_effacerDataClick() {
    const int row = ligne_courante();
    // If the count is at least 1, the current row is removed; otherwise row 0 is blanked and the
    // count is set back to 1.
    if (settings_.nb_datastreams >= 1) {
        datastreams_.removeRow(row);
        --settings_.nb_datastreams;
    } else {
        for (int column = 0; column < datastreams_.colCount(); ++column)
            datastreams_.setCell(column, 0, QString());
        settings_.nb_datastreams = 1;
    }
    // Rebuilds the table at the same index, which falls back to the new last row: deleting row 2
    // of 3 leaves row 1 current, and its values are then shown.
    montre_table(row);
    affiche_selection();
}

void TForm_Cosm::Button_enregistrerClick() {
    // The fields enter memory before the check, so a rejected save still leaves them in the
    // settings; a feed that `toInt32` rejects throws here, after the switch has been stored.
    settings_.cosm_actif = CheckBox_cosm_actif->isChecked() ? 1 : 0;
    settings_.cosm_feed = toInt32(Edit_feed->text());
    settings_.cosm_key = Edit_key->text();
    settings_.cosm_interval_envoi = Combo_interval_envoi->currentIndex();
    // A feed of 0, which is also what an empty text yields when `toInt32` accepts it, or an empty
    // key blocks the file write.
    if (settings_.cosm_feed == 0 || settings_.cosm_key.isEmpty()) {
        message_box::show(message_box::Kind::Warning,
                          QStringLiteral("Vous devez compléter FEED & KEY!"),
                          QStringLiteral("Config Cosm"));
        return;
    }
    // The file receives the settings and the live datastream table together.
    message_box::runOnRoad(message_box::Road::SettingsSaves,
                           [this] { files_.saveCosmSettings(settings_, datastreams_); });
}

void TForm_Cosm::Button_siteCosmClick() {
    QDesktopServices::openUrl(QUrl(service_addresses::cosmSite()));
}
