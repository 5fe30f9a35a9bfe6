#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace quilbrane {

// The tool's about box: name, version, sign and the interfaces it serves;
// centred on the main window.
class TForm_a_propos : public QDialog {
    Q_OBJECT
public:
    explicit TForm_a_propos(QWidget* parent = nullptr);

    void FormCreate();
    void Button1Click();

    QLabel* Label1 = nullptr;
    QLabel* Label2_version = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QPushButton* Button1 = nullptr;
};

} // namespace quilbrane
