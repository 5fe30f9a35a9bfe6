// The settings dialog's controls, with their design texts: the meters, the
// automatic start, the graphs and the record options on the left; the record
// files, the CSV header and the two buttons on the right.
#include "acquisition/windows/unit_cfg.h"

#include "platform/ui/component_name.h"
#include "platform/ui/pixel_font.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Pixel size of the dialog's font; creer_composants sets it on the dialog itself, so every control
// inherits it unless it sets its own.
constexpr int kTextPixels = 11;
// Both meter-name fields get this fixed width, so a long name never widens the name column of the
// meters grid.
constexpr int kNameWidth = 80;
// Space before "=>", so the production-meter pair sits indented under the record-file options.
constexpr int kIndent = 20;

// Plain text keeps a caption containing "<" or "&" shown as typed, rather than letting Qt detect
// it as rich text.
QLabel* caption(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Only the two meter mode lists built in meters accept typing; every other list here is pick-only.
QComboBox* list(QWidget* parent, const char* name, bool acceptsTyping) {
    auto* combo = named(new QComboBox(parent), name);
    combo->setEditable(acceptsTyping);
    // Typed text selects an item only when it is one; it never adds one.
    combo->setInsertPolicy(QComboBox::NoInsert);
    return combo;
}

QRadioButton* radio(QWidget* parent, const char* name, const QString& text) {
    return named(new QRadioButton(text, parent), name);
}

QCheckBox* checkBox(QWidget* parent, const char* name, const QString& text) {
    return named(new QCheckBox(text, parent), name);
}

// A group whose controls stand one below the other.
QGroupBox* group(QWidget* parent, const QString& title) {
    // The layout is given the box as parent, so it becomes the box's layout; rows depends on that.
    auto* box = new QGroupBox(title, parent);
    new QVBoxLayout(box);
    return box;
}

// The cast is sound only for boxes made by group, whose layout is always a QVBoxLayout.
QVBoxLayout* rows(QGroupBox* box) {
    return static_cast<QVBoxLayout*>(box->layout());
}

// Each pair excludes only its own partner, whatever their parents.
void pair(QRadioButton* first, QRadioButton* second) {
    // A QButtonGroup is exclusive by default, so checking one button unchecks its partner even
    // when the two sit in different parents. The group is a child of the first button's parent and
    // is deleted with it.
    auto* group = new QButtonGroup(first->parent());
    group->addButton(first);
    group->addButton(second);
}

// A radio pair in a group of its own.
QGroupBox* radioGroup(QWidget* parent, const QString& title, QRadioButton*& first,
                      const char* firstName, const QString& firstText, QRadioButton*& second,
                      const char* secondName, const QString& secondText) {
    // Neither button is checked here; a caller that wants an initial choice checks one itself, as
    // creer_composants does for the CSV header.
    QGroupBox* box = group(parent, title);
    first = radio(box, firstName, firstText);
    second = radio(box, secondName, secondText);
    rows(box)->addWidget(first);
    rows(box)->addWidget(second);
    pair(first, second);
    return box;
}

// Column 1 stretches, so the two lists take the spare width while the captions keep their natural
// width.
QLayout* interfaceAndPeriod(TForm_cfg& f) {
    auto* grid = new QGridLayout;
    f.ComboBox_mode_interface = list(&f, "ComboBox_mode_interface", false);
    f.ComboBox_delais = list(&f, "ComboBox_delais", false);
    grid->addWidget(caption(QStringLiteral("Mode interface"), &f), 0, 0);
    grid->addWidget(f.ComboBox_mode_interface, 0, 1);
    grid->addWidget(caption(QStringLiteral("Délais  entre enregistrements"), &f), 1, 0);
    grid->addWidget(f.ComboBox_delais, 1, 1);
    grid->setColumnStretch(1, 1);
    return grid;
}

QLayout* meters(TForm_cfg& f) {
    auto* grid = new QGridLayout;
    grid->addWidget(caption(QStringLiteral("Nom"), &f), 0, 1);
    grid->addWidget(caption(QStringLiteral("Mode"), &f), 0, 2);
    grid->addWidget(caption(QStringLiteral("Mono ou Triphasé"), &f), 0, 3);
    // The lambda takes the dialog's pointer members by reference and fills them, so each meter
    // line is built by the same code: a title, a fixed-width name field, an editable mode list and
    // a pick-only phase list.
    const auto row = [&](int line, const QString& title, QLineEdit*& name, const char* nameName,
                         QComboBox*& mode, const char* modeName, QComboBox*& phases,
                         const char* phasesName) {
        name = named(new QLineEdit(&f), nameName);
        name->setFixedWidth(kNameWidth);
        mode = list(&f, modeName, true);
        phases = list(&f, phasesName, false);
        grid->addWidget(caption(title, &f), line, 0);
        grid->addWidget(name, line, 1);
        grid->addWidget(mode, line, 2);
        grid->addWidget(phases, line, 3);
    };
    row(1, QStringLiteral("Compteur 1"), f.Edit_nom_cpt1, "Edit_nom_cpt1", f.ComboBox_mode1,
        "ComboBox_mode1", f.ComboBox_type_abo, "ComboBox_type_abo");
    row(2, QStringLiteral("Compteur 2"), f.Edit_nom_cpt2, "Edit_nom_cpt2", f.ComboBox_mode2,
        "ComboBox_mode2", f.ComboBox_type_abo_cpt2, "ComboBox_type_abo_cpt2");
    return grid;
}

QLayout* graphs(TForm_cfg& f) {
    auto* line = new QHBoxLayout;
    line->addWidget(radioGroup(&f, QStringLiteral("Graphes suivant"), f.RadioButton_intensite,
                               "RadioButton_intensite", QStringLiteral("Intensité"),
                               f.RadioButton_PA, "RadioButton_PA",
                               QStringLiteral("Puissance Apparente")));
    // Unlike the graph-choice group, the scale group is kept in a member, so other code of the
    // dialog can reach the whole group at once.
    f.GroupBox_echellegraphe =
        named(radioGroup(&f, QStringLiteral("Echelles des Graphes"), f.RadioButton_Isous,
                         "RadioButton_Isous", QStringLiteral("Suivant Intensité souscrite"),
                         f.RadioButton_Imax, "RadioButton_Imax",
                         QStringLiteral("Suivant I Max (automatique)")),
              "GroupBox_echellegraphe");
    line->addWidget(f.GroupBox_echellegraphe);
    return line;
}

QGroupBox* recordOptions(TForm_cfg& f) {
    QGroupBox* box = group(
        &f, QStringLiteral("Options enregistrements: (non compatible si activé avec Fenrobalt)"));
    f.CheckBox_PTEC =
        checkBox(box, "CheckBox_PTEC", QStringLiteral("PTEC (période tarifaire en cours)"));
    rows(box)->addWidget(f.CheckBox_PTEC);
    return box;
}

// The production meter's pair, after "=>" in a small panel.
QLayout* productionMeter(TForm_cfg& f, QWidget* parent) {
    // The panel is a child of the record-file box; only the returned line layout is added to the
    // box's rows.
    auto* panel = new QFrame(parent);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto* inside = new QHBoxLayout(panel);
    inside->setContentsMargins(4, 2, 4, 2);
    f.RadioPROD1 = radio(panel, "RadioPROD1", QStringLiteral("CPT1"));
    f.RadioPROD2 = radio(panel, "RadioPROD2", QStringLiteral("CPT2"));
    // Checked at creation, so the exclusive pair shows a choice even before any settings are
    // copied in.
    f.RadioPROD2->setChecked(true);
    inside->addWidget(f.RadioPROD1);
    inside->addWidget(f.RadioPROD2);
    pair(f.RadioPROD1, f.RadioPROD2);

    // The stretch after the panel keeps it at its natural width, left-aligned after the arrow.
    auto* line = new QHBoxLayout;
    line->addSpacing(kIndent);
    line->addWidget(caption(QStringLiteral("=>"), parent));
    line->addWidget(panel);
    line->addStretch();
    return line;
}

QGroupBox* recordFiles(TForm_cfg& f) {
    QGroupBox* box = group(&f, QStringLiteral("Fichier(s) des enregistrements:"));
    auto* folder = new QHBoxLayout;
    f.Edit_repertoire = named(new QLineEdit(box), "Edit_repertoire");
    // Read-only, so the folder changes only through the chooser opened by Button_repertoire.
    f.Edit_repertoire->setReadOnly(true);
    f.Button_repertoire =
        named(new QPushButton(QStringLiteral("Parcourir..."), box), "Button_repertoire");
    folder->addWidget(f.Edit_repertoire);
    folder->addWidget(f.Button_repertoire);
    rows(box)->addLayout(folder);

    rows(box)->addWidget(caption(QStringLiteral("Nom fichier d'enregistrements"), box));
    f.Radio_enregistrement =
        radio(box, "Radio_enregistrement", QStringLiteral("Enregistrements.csv"));
    f.Radio_enregistrementdate =
        radio(box, "Radio_enregistrementdate", QStringLiteral("teleinfo + date du jour.csv"));
    pair(f.Radio_enregistrement, f.Radio_enregistrementdate);
    f.new_format_date = checkBox(box, "new_format_date", QStringLiteral("format: année-mois-jour"));
    // Created disabled, before any settings are shown.
    f.new_format_date->setEnabled(false);
    f.production_csv =
        checkBox(box, "production_csv", QStringLiteral("Production dans fichier séparé"));
    // The controls are added in the listed order, which is their top-to-bottom order under the
    // file-name caption.
    for (QWidget* control :
         std::initializer_list<QWidget*>{f.Radio_enregistrement, f.Radio_enregistrementdate,
                                         f.new_format_date, f.production_csv})
        rows(box)->addWidget(control);
    rows(box)->addLayout(productionMeter(f, box));
    return box;
}

QLayout* buttons(TForm_cfg& f) {
    auto* line = new QHBoxLayout;
    // Quit without saving goes on the left, save and quit on the right.
    f.Button1 = named(new QPushButton(QStringLiteral("Quitter sans sauvegarder"), &f), "Button1");
    f.Button2 = named(new QPushButton(QStringLiteral("Sauvegarder et Quitter"), &f), "Button2");
    // Enter in a field saves; it never closes unsaved or opens the chooser.
    f.Button2->setDefault(true);
    line->addWidget(f.Button1);
    line->addWidget(f.Button2);
    return line;
}

} // namespace

void TForm_cfg::creer_composants() {
    // Set before the children are built, so each control created below inherits the pixel font.
    setFont(pixelFont(kTextPixels, false));

    // The left column holds, from top to bottom, the interface and period lists, the meters grid,
    // the automatic start pair, the two graph groups and the record options. Its final stretch
    // keeps these packed at the top.
    auto* left = new QVBoxLayout;
    left->addLayout(interfaceAndPeriod(*this));
    left->addLayout(meters(*this));
    left->addWidget(radioGroup(
        this, QStringLiteral("Redémarrage automatique (après l'arrêt du PC)"), RadioButton_demAUTO,
        "RadioButton_demAUTO", QStringLiteral("Redémarrage AUTO"), RadioButton_sansdemauto,
        "RadioButton_sansdemauto", QStringLiteral("SANS redémarrage")));
    left->addLayout(graphs(*this));
    left->addWidget(recordOptions(*this));
    left->addStretch();

    auto* right = new QVBoxLayout;
    right->addWidget(recordFiles(*this));
    // Unlike the other radio groups, the header pair starts with "Avec" checked.
    QGroupBox* header = radioGroup(this, QStringLiteral("Entête fichier CSV"), RadioButton_entete,
                                   "RadioButton_entete", QStringLiteral("Avec: version et ADCO"),
                                   RadioButton_sansentete, "RadioButton_sansentete",
                                   QStringLiteral("Sans: version et ADCO"));
    RadioButton_entete->setChecked(true);
    right->addWidget(header);
    // This stretch pushes the buttons to the bottom of the right column, whatever the left
    // column's height.
    right->addStretch();
    right->addLayout(buttons(*this));

    // Created with the dialog as parent, so it becomes the dialog's layout and takes ownership of
    // both column layouts.
    auto* columns = new QHBoxLayout(this);
    columns->addLayout(left);
    columns->addLayout(right);
}
