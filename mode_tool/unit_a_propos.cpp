/*
 * Builds the about box in code: a vertical layout of centred labels, the tool's logo and a return
 * button. The constructor lays everything out, then FormCreate fills in the version and the
 * background. The button closes the box with accept, which ends the exec that the main window
 * runs.
 */
#include "mode_tool/unit_a_propos.h"

#include "mode_tool/tool_pictures.h"
#include "platform/ui/label_style.h"
#include "platform/ui/pixel_font.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quilbrane {
namespace {

constexpr int logo_size = 96;

} // namespace

TForm_a_propos::TForm_a_propos(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("Form_a_propos"));
    setWindowTitle(QStringLiteral("A propos"));

    auto* layout = new QVBoxLayout(this);
    // SetFixedSize gives the dialog exactly the layout's size hint and stops it from being
    // resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setContentsMargins(32, 16, 32, 16);
    Label1 =
        addCentredLine(layout, this, "Label1", QStringLiteral("Quilbrane"), pixelFont(24, true));
    Label2_version =
        addCentredLine(layout, this, "Label2_version", QString(), pixelFont(13, false));
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    // The logo is drawn at 96 pixels here, larger than the 56-pixel copy in the main window.
    Image1->setPixmap(logo_outil(logo_size));
    Image1->setAlignment(Qt::AlignCenter);
    layout->addWidget(Image1);
    const QFont lineFont = pixelFont(13, true);
    Label3 = addCentredLine(layout, this, "Label3", QStringLiteral("interface  USB 2 compteurs"),
                            lineFont);
    Label4 = addCentredLine(layout, this, "Label4", QStringLiteral("interface  XBEE 2 compteurs"),
                            lineFont);
    Button1 = new QPushButton(QStringLiteral("Retour Quilbrane"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    layout->addSpacing(8);
    layout->addWidget(Button1, 0, Qt::AlignCenter);
    connect(Button1, &QPushButton::clicked, this, &TForm_a_propos::Button1Click);
    // Called last, because it writes into Label2_version, which must already exist.
    FormCreate();
}

void TForm_a_propos::FormCreate() {
    Label2_version->setText(QStringLiteral("Version 1.3"));
    // The box is filled with the palette's button colour rather than the usual window colour.
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
}

void TForm_a_propos::Button1Click() {
    accept();
}

} // namespace quilbrane
