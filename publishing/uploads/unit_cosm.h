#pragma once

#include <QDialog>

// The Cosm upload dialog.
class TForm_Cosm : public QDialog {
    Q_OBJECT
public:
    explicit TForm_Cosm(QWidget* parent = nullptr);
};
