#pragma once

#include "platform/base/text_grid.h"
#include "publishing/alerts/alert_fields.h"
#include "publishing/alerts/mail_body.h"
#include "state/settings_files.h"
#include "state/settings_state.h"

#include <QDialog>

#include <cstdint>
#include <functional>

class AlertTableModel;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTableView;
class QTimeEdit;

// What the dialog asks of the main window.
struct AlertDialogHooks {
    // Hands Memo_alerte over as a mail (the program queues it); a hook that
    // throws MailError leaves the body as it is.
    std::function<void()> envoie_mail;
    // Starts Timer_mail unless it runs.
    std::function<void()> active_timer_mail;
};

// The mail-alert dialog: the mail settings, the test mail and the alert
// table, whose grid is the live table that the evaluation reads.
class TForm_alertes_mail : public QDialog {
    Q_OBJECT
public:
    // Runs FormCreate: the lists filled, the grid's 17 columns with their
    // widths and hidden columns, nb_alertes set to the grid's row count.
    TForm_alertes_mail(Settings& settings, TextGrid& StringGrid_prog, MailBody& Memo_alerte,
                       SettingsFiles files, QWidget* parent = nullptr);
    ~TForm_alertes_mail() override;

    void relier(AlertDialogHooks hooks) { hooks_ = std::move(hooks); }

    // The evaluation changed a row.
    void rangee_modifiee(int rangee);

    // Handlers
    void FormShow();
    void StringGrid_progClick() { affiche_selection(); }
    void Combo_varChange() { affichage_combo_var(); }
    void ComboBox_reactivationChange() { affichage_reactivation(); }
    void Edit_reactivation_mailsExit();
    void Button_modifierClick();
    void Button_nvl_alerteClick();
    void Button_supprimerClick();
    void Button_sauvegardeClick();
    void Button_test_mailClick();
    void Button_retourClick() { close(); }

    // Copies the current row into the editing fields; throws
    // ConversionError for a hidden cell or a time that does not read.
    void affiche_selection();
    void affichage_combo_var();
    void affichage_reactivation();

    int32_t ligne_alerte = 0;

    QCheckBox* CheckBox_alertes_mail = nullptr;
    QLineEdit* Edit_entete = nullptr;
    QLabel* Memo1 = nullptr;
    QGroupBox* GroupBox_email = nullptr;
    QLineEdit* Edit_emet_mail = nullptr;
    QLineEdit* Edit_dest_mail = nullptr;
    QLineEdit* Edit_smtp = nullptr;
    QLineEdit* Edit_password = nullptr;
    QLineEdit* Edit_smtp_port = nullptr;
    QPushButton* Button_test_mail = nullptr;
    QGroupBox* GroupBox_alertes = nullptr;
    QTableView* StringGrid_prog = nullptr;
    QComboBox* Combo_cpt = nullptr;
    QComboBox* Combo_var = nullptr;
    QComboBox* Combo_signe = nullptr;
    QLineEdit* Edit_valeur = nullptr;
    QComboBox* ComboBox_valvar = nullptr;
    QComboBox* ComboBox_reactivation = nullptr;
    QCheckBox* CheckBox_activer = nullptr;
    QCheckBox* CheckBox_horaire = nullptr;
    QTimeEdit* DateTimePicker1 = nullptr;
    QTimeEdit* DateTimePicker2 = nullptr;
    QLineEdit* Edit_message = nullptr;
    QPushButton* Button_modifier = nullptr;
    QPushButton* Button_nvl_alerte = nullptr;
    QPushButton* Button_supprimer = nullptr;
    QCheckBox* Check_alerte_redem = nullptr;
    QLineEdit* Edit_reactivation_mails = nullptr;
    QPushButton* Button_retour = nullptr;
    QPushButton* Button_sauvegarde = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void creer_page();
    // The dialog's size within the screen's free area.
    void tient_dans_l_ecran();
    void creer_configuration();
    void creer_alertes();
    void creer_bas();
    void relier_evenements();
    void FormCreate();
    AlertFields champs() const;
    // The sender, the recipients, the server, its port and the password,
    // from their edits into the settings.
    void prend_serveur_mail();
    int rangee_courante() const;
    void selectionne_rangee(int rangee);
    // Runs a handler's step; an error it raises is shown in the error box.
    void avec_boite_erreur(const std::function<void()>& step);

    Settings& settings_;
    TextGrid& grid_;
    MailBody& Memo_alerte_;
    SettingsFiles files_;
    QWidget* page_ = nullptr;
    QScrollArea* defilement_ = nullptr;
    AlertTableModel* model_ = nullptr;
    AlertDialogHooks hooks_;
    // The grid's current row when the mouse was last pressed on it.
    int rangee_avant_clic_ = -1;
    // The dialog itself moves the current row: nothing is shown for it.
    bool selection_programmee_ = false;
};
