#pragma once

#include <QDialog>

// The mail-alert dialog.
class TForm_alertes_mail : public QDialog {
    Q_OBJECT
public:
    explicit TForm_alertes_mail(QWidget* parent = nullptr);
};
