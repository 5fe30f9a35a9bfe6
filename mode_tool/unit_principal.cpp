// The main window's components, with their design captions and places, and
// their events.
#include "mode_tool/unit_principal.h"

#include "mode_tool/tool_pictures.h"
#include "platform/ui/label_style.h"
#include "platform/ui/message_box.h"
#include "platform/ui/pixel_font.h"

#include <QApplication>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace quilbrane {
namespace {

// The main window's fixed client size; Panel1 covers all of it.
constexpr int client_width = 500;
constexpr int client_height = 329;
// Pixel sizes of the normal and the bold texts; the two headline labels use bold_pixels + 1.
constexpr int text_pixels = 12;
constexpr int bold_pixels = 13;

// Plain text format keeps Qt from reading a caption as rich text, so characters such as < show as
// typed.
QLabel* cree_label(QWidget* parent, const char* name, const QString& text, const QRect& place,
                   const QFont& font, Qt::Alignment alignment) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setAlignment(alignment);
    label->setGeometry(place);
    return label;
}

// The label takes the picture's own size, so the place gives only its top-left corner.
QLabel* cree_image(QWidget* parent, const char* name, const QPixmap& picture, QPoint place) {
    auto* image = new QLabel(parent);
    image->setObjectName(QLatin1String(name));
    image->setPixmap(picture);
    image->setGeometry(QRect(place, picture.size()));
    return image;
}

QPushButton* cree_bouton(QWidget* parent, const char* name, const QString& text,
                         const QRect& place) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(place);
    return button;
}

QRadioButton* cree_radio(QWidget* parent, const char* name, const QString& text,
                         const QRect& place) {
    auto* radio = new QRadioButton(text, parent);
    radio->setObjectName(QLatin1String(name));
    radio->setGeometry(place);
    return radio;
}

} // namespace

// CustomizeWindowHint with only the title, system menu and close hints leaves out the minimise and
// maximise buttons; together with setFixedSize below, the window cannot change size.
TForm1::TForm1(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Quilbrane:"));
    setFont(pixelFont(text_pixels, false));
    setFixedSize(client_width, client_height);
    // The order matters: relier_evenements connects to the pointers that creer_composants sets, so
    // the other way round it would connect null senders.
    creer_composants();
    relier_evenements();
    message_box::setOwner(this);
}

// Only stores the pointer; Button1Click does nothing while it is null.
void TForm1::relier_a_propos(TForm_a_propos* Form_a_propos) {
    Form_a_propos_ = Form_a_propos;
}

void TForm1::creer_composants() {
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setGeometry(0, 0, client_width, client_height);

    // The 56-pixel logo ends at x 68, so the message label to its right starts at x 80.
    Image_outil = cree_image(Panel1, "Image_outil", logo_outil(56), {12, 10});
    Label_messages_interface =
        cree_label(Panel1, "Label_messages_interface", QString(), {80, 12, 408, 20},
                   pixelFont(bold_pixels + 1, true), Qt::AlignCenter);
    setTextColor(Label_messages_interface, Qt::blue);
    // Hidden until Panel1Enter writes the detection result into it.
    Label_messages_interface->hide();

    Label13 = cree_label(Panel1, "Label13", QStringLiteral("Port"), {80, 44, 32, 17},
                         pixelFont(text_pixels, false), Qt::AlignLeft | Qt::AlignVCenter);
    Edit_port_com = new QLineEdit(Panel1);
    Edit_port_com->setObjectName(QStringLiteral("Edit_port_com"));
    // Read-only and unfocusable: the port is only shown, and focus never lands on it.
    Edit_port_com->setReadOnly(true);
    Edit_port_com->setFocusPolicy(Qt::NoFocus);
    Edit_port_com->setGeometry(114, 42, 80, 21);

    StaticText_mode = cree_label(Panel1, "StaticText_mode", QString(), {224, 42, 264, 21},
                                 pixelFont(bold_pixels + 1, true), Qt::AlignCenter);
    // Shown by applique once a mode has been read.
    StaticText_mode->hide();

    // The line-choice panel comes first; the close button below it at y 226 sits just under
    // Panel4's bottom edge at 216.
    creer_choix_ligne();
    fermlecture2cpt = cree_bouton(Panel1, "fermlecture2cpt",
                                  QStringLiteral("Fermer les 2 compteurs"), {12, 226, 200, 27});
    Button1 = cree_bouton(Panel1, "Button1", QStringLiteral("A propos"), {12, 290, 94, 27});
    Button_quitter =
        cree_bouton(Panel1, "Button_quitter", QStringLiteral("Quitter"), {118, 290, 94, 27});
    creer_modification_mode();
}

void TForm1::creer_choix_ligne() {
    Panel4 = new QFrame(Panel1);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Panel4's children are placed in Panel4's own coordinates, not the window's.
    Panel4->setGeometry(12, 78, 200, 138);
    Label_USB = cree_label(Panel4, "Label_USB", QStringLiteral("USB"), {8, 6, 60, 17},
                           pixelFont(bold_pixels, true), Qt::AlignLeft | Qt::AlignVCenter);
    Image_interface = cree_image(Panel4, "Image_interface", image_interface(92, 96), {4, 28});
    // Both radio buttons have Panel4 as their parent, so Qt's auto-exclusion makes them one group:
    // marking one unmarks the other.
    Radio_cpt1 = cree_radio(Panel4, "Radio_cpt1", QStringLiteral("compteur 1"), {104, 49, 92, 20});
    Radio_cpt2 = cree_radio(Panel4, "Radio_cpt2", QStringLiteral("compteur 2"), {104, 83, 92, 20});
}

void TForm1::creer_modification_mode() {
    GroupBox1 = new QGroupBox(QStringLiteral("Modification mode de fonctionnement"), Panel1);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setFont(pixelFont(text_pixels, true));
    GroupBox1->setGeometry(224, 78, 264, 175);

    struct Ligne {
        const char* name;
        const char* text;
        int y;
        bool attention;
    };
    // Each line is a label 256 pixels wide and 17 high at the given y inside the group box; only
    // the ATTENTION line is bold, red and larger.
    const Ligne lignes[] = {
        {"Label1", "Pour utiliser d'autres logiciels de téléinfo", 22, false},
        {"Label2", "ATTENTION", 50, true},
        {"Label3", "Vous allez modifier le mode", 78, false},
        {"Label4", "de fonctionnement de l'interface", 96, false},
        {"Label5", "Vous devrez réutiliser ces boutons", 124, false},
        {"Label6", "pour retrouver le mode 2 compteurs", 142, false},
    };
    for (const Ligne& ligne : lignes) {
        // The texts are UTF-8 source literals with accented characters, hence fromUtf8.
        QLabel* label =
            cree_label(GroupBox1, ligne.name, QString::fromUtf8(ligne.text), {4, ligne.y, 256, 17},
                       pixelFont(ligne.attention ? bold_pixels : text_pixels, ligne.attention),
                       Qt::AlignCenter);
        if (ligne.attention)
            setTextColor(label, Qt::red);
    }
    // The warning sign, 26 pixels high at y 45, sits beside the ATTENTION line at y 50.
    Image_attention = cree_image(GroupBox1, "Image_attention", image_attention(26), {48, 45});

    // These buttons belong to Panel1, not to the group box, so their places are in window
    // coordinates: the box ends at y 253 and the buttons start at 262.
    Button_1cpt =
        cree_bouton(Panel1, "Button_1cpt", QStringLiteral("Mode 1 compteur"), {224, 262, 128, 27});
    Button_2cpt =
        cree_bouton(Panel1, "Button_2cpt", QStringLiteral("Mode 2 compteurs"), {360, 262, 128, 27});
}

void TForm1::relier_evenements() {
    // Only marking reacts: toggled also fires with false for the radio that efface_marques or
    // auto-exclusion unmarks, and that must not drive a line.
    connect(Radio_cpt1, &QRadioButton::toggled, this, [this](bool marque) {
        if (marque)
            Radio_cpt1Click();
    });
    connect(Radio_cpt2, &QRadioButton::toggled, this, [this](bool marque) {
        if (marque)
            Radio_cpt2Click();
    });
    connect(fermlecture2cpt, &QPushButton::clicked, this, &TForm1::fermlecture2cptClick);
    connect(Button_1cpt, &QPushButton::clicked, this, &TForm1::Button_1cptClick);
    connect(Button_2cpt, &QPushButton::clicked, this, &TForm1::Button_2cptClick);
    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(Button_quitter, &QPushButton::clicked, this, &TForm1::Button_quitterClick);
    // Panel1 is the ancestor of every control in the window, so any focus landing inside the
    // window, on whichever control takes it first, reaches Panel1Enter; focus moving to other
    // windows, such as the about box or a message box, does not.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && Panel1->isAncestorOf(now))
            Panel1Enter();
    });
}

} // namespace quilbrane
