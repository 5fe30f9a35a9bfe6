/*
 * Builds the about dialog in code: a vertical layout of centred lines, a drawn logo, and one
 * button that closes the dialog with accept.
 */
#include "acquisition/windows/unit_a_propos.h"

#include "acquisition/windows/logos.h"
#include "acquisition/windows/window_style.h"
#include "platform/ui/label_style.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TForm_a_propos::TForm_a_propos(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("Form_a_propos"));
    setWindowTitle(QStringLiteral("A propos"));
    // With autofill on, the background is painted in the palette's button colour.
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);

    auto* layout = new QVBoxLayout(this);
    // SetFixedSize sizes the dialog to its layout's hint and stops resizing, so the contents fix
    // its size.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setContentsMargins(24, 16, 24, 16);
    Label1 =
        addCentredLine(layout, this, "Label1", QStringLiteral("Dorvanel"), pixelFont(24, true));
    Label2_version = addCentredLine(layout, this, "Label2_version", QStringLiteral("Version 1.43J"),
                                    pixelFont(13, false));
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(programLogo(96));
    Image1->setAlignment(Qt::AlignCenter);
    layout->addWidget(Image1);
    const QFont lineFont = pixelFont(13, true);
    Label3 = addCentredLine(layout, this, "Label3", QStringLiteral("interface  USB 1 compteur"),
                            lineFont);
    Label4 = addCentredLine(layout, this, "Label4", QStringLiteral("interface  USB 2 compteurs"),
                            lineFont);
    Label5 = addCentredLine(layout, this, "Label5", QStringLiteral("interface  XBEE 2 compteurs"),
                            lineFont);
    Button_retour = new QPushButton(QStringLiteral("Retour TELEINFO"), this);
    Button_retour->setObjectName(QStringLiteral("Button_retour"));
    layout->addSpacing(8);
    layout->addWidget(Button_retour, 0, Qt::AlignCenter);
    // Accept closes the dialog whether it was shown modal or not.
    connect(Button_retour, &QPushButton::clicked, this, &QDialog::accept);
}
