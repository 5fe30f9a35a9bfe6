#include "acquisition/windows/unit_a_propos.h"

#include "acquisition/windows/logos.h"
#include "acquisition/windows/window_style.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel* addLine(QVBoxLayout* layout, QWidget* parent, const char* name, const QString& text,
                const QFont& font) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    return label;
}

} // namespace

TForm_a_propos::TForm_a_propos(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("Form_a_propos"));
    setWindowTitle(QStringLiteral("A propos"));
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);

    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setContentsMargins(24, 16, 24, 16);
    Label1 = addLine(layout, this, "Label1", QStringLiteral("Dorvanel"), pixelFont(24, true));
    Label2_version = addLine(layout, this, "Label2_version", QStringLiteral("Version 1.43J"),
                             pixelFont(13, false));
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(programLogo(96));
    Image1->setAlignment(Qt::AlignCenter);
    layout->addWidget(Image1);
    const QFont lineFont = pixelFont(13, true);
    Label3 = addLine(layout, this, "Label3", QStringLiteral("interface  USB 1 compteur"), lineFont);
    Label4 =
        addLine(layout, this, "Label4", QStringLiteral("interface  USB 2 compteurs"), lineFont);
    Label5 =
        addLine(layout, this, "Label5", QStringLiteral("interface  XBEE 2 compteurs"), lineFont);
    Button_retour = new QPushButton(QStringLiteral("Retour TELEINFO"), this);
    Button_retour->setObjectName(QStringLiteral("Button_retour"));
    layout->addSpacing(8);
    layout->addWidget(Button_retour, 0, Qt::AlignCenter);
    connect(Button_retour, &QPushButton::clicked, this, &QDialog::accept);
}
