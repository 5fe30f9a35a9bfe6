#include "publishing/uploads/unit2_bdpv.h"

TForm2_BDPV::TForm2_BDPV(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form2_BDPV"));
    setWindowTitle(QStringLiteral("Réglage BDPV"));
    resize(337, 428);
}
