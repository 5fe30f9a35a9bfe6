/*
 * Builds the fixed-size notice window: a centred, word-wrapping label whose text is written
 * elsewhere, and an OK button that accepts the dialog. Everything is placed by absolute geometry,
 * not by a layout. For example, the 416 px label at x 12 and the 100 px button at x 170 both leave
 * equal margins (12 and 170 px) in the 440 px window.
 */
#include "acquisition/windows/unit_pas_teleinfo.h"

#include "acquisition/windows/window_style.h"

#include <QLabel>
#include <QPushButton>

TForm_pas_teleinfo::TForm_pas_teleinfo(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("Form_pas_teleinfo"));
    setWindowTitle(QStringLiteral("Téléinfo compteur non activée !"));
    setFixedSize(440, 170);

    Label_pas_tele = new QLabel(this);
    Label_pas_tele->setObjectName(QStringLiteral("Label_pas_tele"));
    Label_pas_tele->setFont(pixelFont(15, true));
    Label_pas_tele->setAlignment(Qt::AlignCenter);
    Label_pas_tele->setWordWrap(true);
    Label_pas_tele->setGeometry(12, 12, 416, 100);

    Button_ok = new QPushButton(QStringLiteral("OK"), this);
    Button_ok->setObjectName(QStringLiteral("Button_ok"));
    Button_ok->setGeometry(170, 124, 100, 30);
    connect(Button_ok, &QPushButton::clicked, this, &QDialog::accept);
}
