#include "publishing/uploads/unit_cosm.h"

TForm_Cosm::TForm_Cosm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form_Cosm"));
    setWindowTitle(QStringLiteral("Cosm (pachube)"));
}
