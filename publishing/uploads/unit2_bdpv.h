#pragma once

#include "state/settings_files.h"
#include "state/settings_state.h"

#include <QDialog>
#include <QLineEdit>

#include <optional>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class ClickableImage;

// The send time field: the hour and its minutes, typed as 830, 0830, 8:30
// or 8h30, and shown as 08:30 once the field is left.
class HourMinuteEdit : public QLineEdit {
public:
    explicit HourMinuteEdit(QWidget* parent = nullptr);

    // The time typed as HHMM: one or two digits of hours, then two of
    // minutes, with or without a separator; nothing for another text.
    std::optional<QString> heureMinute() const;
    // Shows a stored HHMM time as hh:mm (a text that is none, as it is).
    void setHeureMinute(const QString& hhmm);

private:
    void metEnForme();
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
