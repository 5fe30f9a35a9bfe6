#pragma once

#include <QDialog>

// The BDPV upload dialog.
class TForm2_BDPV : public QDialog {
    Q_OBJECT
public:
    explicit TForm2_BDPV(QWidget* parent = nullptr);
};
