#pragma once

#include <QDialog>

// The general settings dialog.
class TForm_cfg : public QDialog {
    Q_OBJECT
public:
    explicit TForm_cfg(QWidget* parent = nullptr);
};
