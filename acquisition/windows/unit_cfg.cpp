#include "acquisition/windows/unit_cfg.h"

TForm_cfg::TForm_cfg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form_cfg"));
    setWindowTitle(QStringLiteral("Configuration Interface Dorvanel"));
    resize(647, 468);
}
