#pragma once

#include "acquisition/decoder/decoder_context.h"
#include "acquisition/decoder/meter_fields.h"
#include "acquisition/reading/auto_start.h"
#include "acquisition/reading/interface_scan.h"
#include "acquisition/reading/reading_control.h"
#include "acquisition/reading/reading_recovery.h"
#include "acquisition/reading/reading_widgets.h"
#include "acquisition/windows/program_environment.h"
#include "platform/base/text_grid.h"
#include "platform/device/packet_assembler.h"
#include "platform/http/http_client.h"
#include "publishing/alerts/alert_evaluation.h"
#include "publishing/alerts/alert_sending.h"
#include "publishing/alerts/mail_body.h"
#include "publishing/uploads/upload_run.h"
#include "recording/records/daily_scheduler.h"
#include "recording/records/recorder.h"
#include "state/readings.h"
#include "state/settings_state.h"

#include <QDateTime>
#include <QSystemTrayIcon>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class QAction;
class QFrame;
class QGroupBox;
class QMenu;
class QMenuBar;
class QPushButton;
class QTimer;
class ComPort;
class TForm_a_propos;
class TForm_cfg;
class TForm_graphiques;
class TForm_alertes_mail;
class TForm2_BDPV;
class TForm_pas_teleinfo;
class TForm_Cosm;

// The program's windows other than the main one, created after it.
struct OtherWindows {
    TForm_a_propos* Form_a_propos = nullptr;
    TForm_cfg* Form_cfg = nullptr;
    TForm_graphiques* Form_graphiques = nullptr;
    TForm_alertes_mail* Form_alertes_mail = nullptr;
    TForm2_BDPV* Form2_BDPV = nullptr;
    TForm_pas_teleinfo* Form_pas_teleinfo = nullptr;
    TForm_Cosm* Form_Cosm = nullptr;
};

// The main window: both meters' groups side by side, the reading controls and
// the interface status between them, the main menu and the tray menu.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    // Runs FormCreate: the tray icon, and with "start" the window reduced.
    TForm1(Settings& settings, Readings& readings, const ProgramEnvironment& environment,
           QWidget* parent = nullptr);
    // The road boxes tell the times of the program's clock while it lives.
    ~TForm1() override;

    // Links the other windows once they exist; the graphs window's close box
    // then runs affiche_masque_graphes, and the decoder writes the charts.
    void relier_fenetres(const OtherWindows& windows);
    const OtherWindows& fenetres() const { return windows_; }

    // The components of meter 1's or meter 2's group and chart.
    MeterFields champs_compteur(int meter) const;

    // One or two meters from mode_interface, with the meter names.
    void affiche_compteur2();
    // Single- or three-phase current displays of both meters.
    void affiche_I();

    void afficher_graphiques();
    void masquer_graphiques();
    void affiche_masque_graphes();
    void echelle_graphe();
    void graphe_pa_cpt1();
    void graphe_pa_cpt2();

    void Button_graphesClick() { affiche_masque_graphes(); }
    void show_graphesClick() { affiche_masque_graphes(); }

    // 1 while the graphs window is shown through afficher_graphiques.
    int32_t graphes_visibles = 0;

    QMenuBar* MainMenu1 = nullptr;
    QAction* Quitter1 = nullptr;
    QAction* Comfiguration1 = nullptr;
    QAction* AlerteMail1 = nullptr;
    QMenu* transfert_HTTP = nullptr;
    QAction* BDPV = nullptr;
    QAction* Cosm = nullptr;
    QAction* Diagnostique1 = nullptr;
    QAction* Rduire1 = nullptr;
    QAction* Apropos1 = nullptr;

    QMenu* PopupsytrayMenu = nullptr;
    QAction* Show1 = nullptr;
    QAction* show_graphes = nullptr;
    QAction* show_all = nullptr;
    QAction* Minimize = nullptr;

    QFrame* Panel1 = nullptr;

    // Meter 1's group
    QGroupBox* GroupBox_cpt1 = nullptr;
    TzqLed* zqLed_Led_verte = nullptr;
    QLabel* Label_ADCO = nullptr;
    ReadingField* Edit_ADCO1 = nullptr;
    QLabel* Label_isousc = nullptr;
    ReadingField* Edit_ISOUSC = nullptr;
    QLabel* Label_cpt1_jaune = nullptr;
    QLabel* Label_type_abonnement = nullptr;
    ReadingField* Edit_optarif = nullptr;
    QLabel* Label_PA1 = nullptr;
    ReadingField* Edit_papp1 = nullptr;
    QLabel* Label_imax1 = nullptr;
    QLabel* Label_imax2 = nullptr;
    QLabel* Label_imax3 = nullptr;
    ReadingField* Edit_IMAX1 = nullptr;
    ReadingField* Edit_IMAX2 = nullptr;
    ReadingField* Edit_IMAX3 = nullptr;
    TzqGauge* zqGauge_I1_cpt1 = nullptr;
    TzqGauge* zqGauge_I2_cpt1 = nullptr;
    TzqGauge* zqGauge_I3_cpt1 = nullptr;
    QLabel* Label_i_inst1 = nullptr;
    QLabel* Label_i_inst2 = nullptr;
    QLabel* Label_i_inst3 = nullptr;
    ReadingField* Edit_i_inst1 = nullptr;
    ReadingField* Edit_i_inst2 = nullptr;
    ReadingField* Edit_i_inst3 = nullptr;
    QLabel* Labelsaison_encours = nullptr;
    ReadingField* Edit_saison1 = nullptr;
    QLabel* Label_ptec = nullptr;
    ReadingField* Edit_ptec = nullptr;
    QLabel* Label_sortie_pilote = nullptr;
    TzqLed* zqLed_pilote = nullptr;
    QLabel* Label_couleur_demain = nullptr;
    TzqLed* zqLed2 = nullptr;
    QLabel* Label_index1 = nullptr;
    QLabel* Label_index2 = nullptr;
    QLabel* Label_index3 = nullptr;
    QLabel* Label_index4 = nullptr;
    QLabel* Label_index5 = nullptr;
    QLabel* Label_index6 = nullptr;
    ReadingField* Edit_index1 = nullptr;
    ReadingField* Edit_index2 = nullptr;
    ReadingField* Edit_index3 = nullptr;
    ReadingField* Edit_index4 = nullptr;
    ReadingField* Edit_index5 = nullptr;
    ReadingField* Edit_index6 = nullptr;
    QLabel* Label_injection1 = nullptr;
    ReadingField* Edit_injection1 = nullptr;

    // Meter 2's group
    QGroupBox* GroupBox_cpt2 = nullptr;
    TzqLed* zqLed_Led_jaune = nullptr;
    QLabel* Label_adco_cpt2 = nullptr;
    ReadingField* Edit_ADCO2 = nullptr;
    QLabel* Label_isousc2 = nullptr;
    ReadingField* Edit_ISOUSC2 = nullptr;
    QLabel* Label_cpt2_jaune = nullptr;
    QLabel* Label15 = nullptr;
    ReadingField* Edit_optarif_cpt2 = nullptr;
    QLabel* Label_PA2 = nullptr;
    ReadingField* Edit_papp2 = nullptr;
    QLabel* Label_imax1_cpt2 = nullptr;
    QLabel* Label_imax2_cpt2 = nullptr;
    QLabel* Label_imax3_cpt2 = nullptr;
    ReadingField* Edit_IMAX1_cpt2 = nullptr;
    ReadingField* Edit_IMAX2_cpt2 = nullptr;
    ReadingField* Edit_IMAX3_cpt2 = nullptr;
    TzqGauge* zqGauge_I1_cpt2 = nullptr;
    TzqGauge* zqGauge_I2_cpt2 = nullptr;
    TzqGauge* zqGauge_I3_cpt2 = nullptr;
    QLabel* Label_i_inst1_cpt2 = nullptr;
    QLabel* Label_i_inst2_cpt2 = nullptr;
    QLabel* Label_i_inst3_cpt2 = nullptr;
    ReadingField* Edit_i_inst1_cpt2 = nullptr;
    ReadingField* Edit_i_inst2_cpt2 = nullptr;
    ReadingField* Edit_i_inst3_cpt2 = nullptr;
    QLabel* Labelsaison_encours_cpt2 = nullptr;
    ReadingField* Edit_saison1_cpt2 = nullptr;
    QLabel* Label14 = nullptr;
    ReadingField* Edit_ptec_cpt2 = nullptr;
    QLabel* Label_sortie_pilote_cpt2 = nullptr;
    TzqLed* zqLed_pilote_cpt2 = nullptr;
    QLabel* Label_couleur_demain_cpt2 = nullptr;
    TzqLed* zqLed3 = nullptr;
    QLabel* Label_index11 = nullptr;
    QLabel* Label_index12 = nullptr;
    QLabel* Label_index13 = nullptr;
    QLabel* Label_index14 = nullptr;
    QLabel* Label_index15 = nullptr;
    QLabel* Label_index16 = nullptr;
    ReadingField* Edit_index11 = nullptr;
    ReadingField* Edit_index12 = nullptr;
    ReadingField* Edit_index13 = nullptr;
    ReadingField* Edit_index14 = nullptr;
    ReadingField* Edit_index15 = nullptr;
    ReadingField* Edit_index16 = nullptr;
    QLabel* Label_injection2 = nullptr;
    ReadingField* Edit_injection2 = nullptr;

    // Middle column
    QPushButton* Button_lecture = nullptr;
    QPushButton* Button_scan = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button_graphes = nullptr;
    QFrame* Panel2 = nullptr;
    QLabel* Label16 = nullptr;
    QLabel* Label_type_interface = nullptr;
    QLabel* Label_com = nullptr;
    QFrame* Panel_demauto = nullptr;
    QLabel* Label_demauto1 = nullptr;
    QLabel* Label_demauto2 = nullptr;
    QLabel* Label_demauto3 = nullptr;
    TzqLed* zqLed_Led_bleu = nullptr;
    QLabel* Label_trame_recue = nullptr;

    // Hidden: the tray icon's picture
    QLabel* Image3 = nullptr;

    // Non-visual components
    QTimer* Timer_sauv = nullptr;
    QTimer* Timer_cpts = nullptr;
    QTimer* Timer_presence_signal = nullptr;
    QTimer* Timer_minimise = nullptr;
    QTimer* Timer_donnees_jour = nullptr;
    QTimer* Timer_mail = nullptr;
    ComPort* ComPort1 = nullptr;
    ComDataPacket ComDataPacket1;
    QSystemTrayIcon* icone_systray = nullptr;

    // The program's state beside the settings and the readings
    QString repertoire_programme;
    int32_t mail_redemarrage_envoye = 0;
    InterfaceState etat_interface;
    TextGrid StringGrid_prog;       // the alert table
    TextGrid StringGrid_datastream; // the Cosm datastream table
    MailBody Memo_alerte;           // the next mail's body
    // Sends the mail body: the mail leaves after those asked before it,
    // and a failure is shown once its exchange has ended.
    std::function<void()> envoie_mail;
    // Evaluates the alerts after each decoded packet (the mail alerts set it).
    std::function<void()> mail_alerte;
    // The client of both uploads.
    HttpClient IdHTTP1;

    // The uploads that the minute scheduler starts; each runs without
    // holding the event loop, and one whose time comes while it still runs
    // is skipped (send_Cosm answers false). A failure is shown once the
    // exchange has ended; a failed or skipped Cosm upload starts again from
    // row 0 at the next minute. A BDPV reply without "OK" is shown in a
    // notice. The BDPV upload is dated `minute`, the scheduler's minute it
    // stands for.
    bool send_Cosm();
    void envoie_BDPV(const QDateTime& minute);
    // An upload runs: the next one of its kind would be skipped.
    bool transfert_en_cours() const {
        return transfert_cosm_->en_cours() || transfert_bdpv_->en_cours();
    }

    // The start-up, once the shown window first has the focus.
    void Panel1Enter();
    bool demarrage_fait() const { return demarrage_fait_; }
    void minimise();
    void message_lecture_en_cours();

    void scan_interface() { scanner_->scan_interface(); }
    void connecter_deconnecter() { lecture_->connecter_deconnecter(); }
    void reset_module() { lecture_->reset_module(); }
    ReadingControl& lecture() { return *lecture_; }
    AutoStart& demarrage_auto() { return *demarrage_auto_; }

    // Event handlers
    void Button_lectureClick() { connecter_deconnecter(); }
    void Button_scanClick() { scan_interface(); }
    void Button1Click() { minimise(); }
    void Rduire1Click() { minimise(); }
    void MinimizeClick() { minimise(); }
    void Show1Click();
    void show_allClick();
    void Quitter1Click();
    // A termination signal: reading stops as "Arret Lecture" stops it, then
    // the program ends as "Quitter" ends it.
    void fin_par_signal();
    void Comfiguration1Click();
    void Diagnostique1Click();
    void Apropos1Click();
    void message_systray(QSystemTrayIcon::ActivationReason reason);
    void Sauv_Timer();
    void Cpts_Timer();
    void Timer_presence_signalTimer() { lecture_->Timer_presence_signalTimer(); }
    void Timer_minimiseTimer() { demarrage_auto_->Timer_minimiseTimer(); }
    void Timer_donnees_jourTimer();
    void Timer_mailTimer();
    void CosmClick();
    void BDPVClick();
    void ComPort1RxBuf() { lecture_->ComPort1RxBuf(); }
    void ComDataPacket1Packet(const QByteArray& packet);

protected:
    // Only "Quitter" closes the window; its close button does nothing.
    void closeEvent(QCloseEvent* event) override;
    // A reduced window draws nothing: it is drawn whole when shown again.
    void changeEvent(QEvent* event) override;

private:
    void creer_menus();
    void creer_groupes();
    void creer_colonne_centrale();
    void creer_composants_caches();
    // The timers, the serial link and the logic they drive.
    void creer_vie();
    void relier_evenements();
    void relier_decodeur();
    // Writes the record rows that waited for their columns, once these can
    // be decided.
    void ecrit_lignes_retenues();
    // The mail alerts: the evaluation, the sending, the dialog's hooks.
    void relier_alertes();
    // The restart mail, once per run when both switches are on; false when
    // it could not be sent (the error is then shown from the event loop).
    bool envoie_mail_redemarrage();
    void FormCreate();
    void FormClose();
    bool demarrage_automatique() const;
    // Shows the refusal box while the port is open.
    bool refuse_pendant_lecture();

    Settings& settings_;
    Readings& readings_;
    OtherWindows windows_;
    MeterFields cpt1_;
    MeterFields cpt2_;
    const ProgramEnvironment& environment_;
    ReadingWidgets widgets_;
    std::unique_ptr<Recorder> recorder_;
    std::unique_ptr<DailyScheduler> scheduler_;
    std::unique_ptr<InterfaceScanner> scanner_;
    std::unique_ptr<ReadingControl> lecture_;
    std::unique_ptr<AutoStart> demarrage_auto_;
    std::unique_ptr<ReadingRecovery> reprise_;
    std::array<MeterFields, 2> champs_decodeur_;
    std::unique_ptr<DecoderContext> decodeur_;
    std::unique_ptr<MailAlerts> alertes_;
    std::unique_ptr<FileDesMails> mails_;
    // After IdHTTP1, whose settings they take.
    std::unique_ptr<UploadRun> transfert_cosm_ =
        std::make_unique<UploadRun>(IdHTTP1, QStringLiteral("Cosm"));
    std::unique_ptr<UploadRun> transfert_bdpv_ =
        std::make_unique<UploadRun>(IdHTTP1, QStringLiteral("BDPV"));
    bool demarrage_fait_ = false;
    bool quitter_ = false;
};
