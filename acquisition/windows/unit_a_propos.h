#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The about box: program name, version, logo and the interfaces it serves.
class TForm_a_propos : public QDialog {
    Q_OBJECT
public:
    explicit TForm_a_propos(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QLabel* Label2_version = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QPushButton* Button_retour = nullptr;
};
