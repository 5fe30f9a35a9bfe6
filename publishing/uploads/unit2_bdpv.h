#pragma once

#include "state/settings_files.h"
#include "state/settings_state.h"

#include <QDialog>
#include <QLineEdit>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class ClickableImage;

// The masked hour-and-minute field "##:##": two digits, the first optional
// (a blank typed there stays blank), a colon that is not part of the text,
// two digits.
class HourMinuteEdit : public QLineEdit {
public:
    explicit HourMinuteEdit(QWidget* parent = nullptr);

    // The four digits HHMM, a blank for each position left empty.
    QString heureMinute() const;
    void setHeureMinute(const QString& hhmm);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// The BDPV upload dialog: the switch, the production meter, the user's BDPV
// name and password and the send time. The values enter memory and, when
// both name and password are given, the file on "Enregistrer".
class TForm2_BDPV : public QDialog {
    Q_OBJECT
public:
    TForm2_BDPV(Settings& settings, SettingsFiles files, QWidget* parent = nullptr);

    // Event handlers; "Enregistrer" shows an escaping error in the error box.
    void FormShow();
    void Button1Click();
    void Button_fermerClick() { reject(); }
    void image_siteBDPVClick();

    QPlainTextEdit* Memo_BDPV = nullptr;
    QCheckBox* CheckBox_BDPV_actif = nullptr;
    QLabel* Label5 = nullptr;
    QRadioButton* RadioBDPV_CPT1 = nullptr;
    QRadioButton* RadioBDPV_CPT2 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* Edit_nom_util_BDPV = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* Edit_passe_BDPV = nullptr;
    QLabel* Label3 = nullptr;
    HourMinuteEdit* Mask_H_BDPV = nullptr;
    QLabel* Label4 = nullptr;
    ClickableImage* Image_bdpv = nullptr;
    QPushButton* Button_fermer = nullptr;
    QPushButton* Button1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    Settings& settings_;
    SettingsFiles files_;
};
