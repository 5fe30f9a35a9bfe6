#include "publishing/alerts/unit_alertes_mail.h"

TForm_alertes_mail::TForm_alertes_mail(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form_alertes_mail"));
    setWindowTitle(QStringLiteral("Configuration Alerte Mail"));
}
