#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The notice that a meter's tele-information output is not activated; the
// frame decoder writes the text of Label_pas_tele before showing it.
class TForm_pas_teleinfo : public QDialog {
    Q_OBJECT
public:
    explicit TForm_pas_teleinfo(QWidget* parent = nullptr);

    QLabel* Label_pas_tele = nullptr;
    QPushButton* Button_ok = nullptr;
};
