// The life of the main window: creation, the start-up, the automatic start,
// the tray, the menus, the timers and the serial link's events. The work
// itself is done by the reading control, the interface scanner, the
// recorder, the scheduler and the decoder.

#include "acquisition/windows/unit_principal.h"

#include "acquisition/decoder/packet_decoder.h"
#include "acquisition/windows/unit_a_propos.h"
#include "acquisition/windows/unit_cfg.h"
#include "acquisition/windows/unit_pas_teleinfo.h"
#include "controls/zq_agraph.h"
#include "platform/base/file_error.h"
#include "platform/device/com_port.h"
#include "platform/device/d2xx.h"
#include "platform/ui/message_box.h"
#include "platform/ui/reading_field.h"
#include "publishing/alerts/unit_alertes_mail.h"
#include "recording/graphs/unit_graphiques.h"
#include "recording/records/record_failure.h"
#include "state/settings_files.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QSystemTrayIcon>
#include <QTimer>

namespace {

// Timer intervals in milliseconds. The record and frame-watch values are only the starting
// intervals: the Recorder sets Timer_sauv's interval itself through its hook.
constexpr int kCptsMs = 5000;
constexpr int kWatchDesignMs = 3000;
constexpr int kRecordDesignMs = 60000;
constexpr int kMinuteMs = 60000;
constexpr int kMailMs = 1000;

// Returns a stopped timer owned by the window. None is started here: FormCreate starts
// Timer_donnees_jour, and the alert dialog's hook starts Timer_mail.
QTimer* creer_timer(QObject* owner, const char* name, int ms) {
    auto* timer = new QTimer(owner);
    timer->setObjectName(QLatin1String(name));
    timer->setInterval(ms);
    return timer;
}

} // namespace

// creer_vie gave message_box a pointer to this window's clock. Clearing it keeps message_box from
// holding that pointer once the window is destroyed.
TForm1::~TForm1() {
    message_box::setClock(nullptr);
}

// Needs the widgets built by the creer_* methods, since ReadingWidgets and the hooks take them.
// Order matters: the timers and the port exist before widgets_ holds them, recorder_ exists before
// ReadingContext takes it, and the signals are connected last, once every object their slots use
// is in place.
void TForm1::creer_vie() {
    message_box::setClock(&environment_.clock);
    message_box::setOwner(this);
    Timer_sauv = creer_timer(this, "Timer_sauv", kRecordDesignMs);
    Timer_cpts = creer_timer(this, "Timer_cpts", kCptsMs);
    Timer_presence_signal = creer_timer(this, "Timer_presence_signal", kWatchDesignMs);
    Timer_minimise = creer_timer(this, "Timer_minimise", AutoStart::kFirstTickMs);
    Timer_donnees_jour = creer_timer(this, "Timer_donnees_jour", kMinuteMs);
    Timer_mail = creer_timer(this, "Timer_mail", kMailMs);

    ComPort1 = new ComPort(this);
    ComPort1->setObjectName(QStringLiteral("ComPort1"));
    // Packet matching ignores case, and the packet buffer is no larger than the port's own read
    // buffer.
    ComDataPacket1.setCaseInsensitive(true);
    ComDataPacket1.setMaxBufferSize(ComPort::kReadBufferSize);
    ComDataPacket1.setOnPacket([this](const QByteArray& packet) { ComDataPacket1Packet(packet); });

    // Only meter 1's three gauges go into the reading widgets.
    widgets_ = ReadingWidgets{
        zqLed_Led_verte,
        zqLed_Led_jaune,
        zqLed_Led_bleu,
        Button_lecture,
        Button_scan,
        Label_type_interface,
        Label_com,
        {zqGauge_I1_cpt1, zqGauge_I2_cpt1, zqGauge_I3_cpt1},
        Timer_sauv,
        Timer_cpts,
        Timer_presence_signal,
        Timer_mail,
    };
    // The option hook returns Edit_optarif for meter 1 and meter 2's field for any other number.
    recorder_ = std::make_unique<Recorder>(
        readings_, settings_, environment_.clock,
        RecorderHooks{
            [this] { reset_module(); },
            [this](int32_t ms) { Timer_sauv->setInterval(ms); },
            [this](int meter) { return (meter == 1 ? Edit_optarif : Edit_optarif_cpt2)->text(); },
        });
    scheduler_ = std::make_unique<DailyScheduler>(
        readings_, settings_, environment_.clock,
        SchedulerHooks{
            [this] { reset_module(); },
            [this] { return int32_t(etat_interface.reset_quotidien); },
            [this](int meter) {
                // The graph window may not exist yet; in that case there is nothing to clear and
                // the call does nothing.
                if (TForm_graphiques* graphs = windows_.Form_graphiques)
                    (meter == 1 ? graphs->Graphique1 : graphs->Graphique2)->Clear();
            },
            [this](const QDateTime& minute) { envoie_BDPV(minute); },
            [this] { return send_Cosm(); },
        });
    scanner_ = std::make_unique<InterfaceScanner>(etat_interface, settings_, *ComPort1, widgets_,
                                                  [this] { affiche_compteur2(); });
    lecture_ = std::make_unique<ReadingControl>(ReadingContext{
        settings_, readings_, etat_interface, StringGrid_prog, *recorder_, environment_.clock,
        *ComPort1, ComDataPacket1, repertoire_programme, widgets_});
    // Shared by AutoStart and ReadingRecovery. The lambdas read lecture_ only when they are
    // called, so they may be built before the objects that hold them.
    const ReadingStartHooks demarrage{
        [this] { scan_interface(); },
        [this] { connecter_deconnecter(); },
        [this] { lecture_->arret_lecture(); },
        [this] { return lecture_->lecture_active == 1; },
    };
    demarrage_auto_ = std::make_unique<AutoStart>(
        etat_interface, AutoStartWidgets{Timer_minimise, Panel_demauto, Label_demauto3},
        AutoStartHooks{demarrage, [this] { minimise(); }});
    reprise_ = std::make_unique<ReadingRecovery>(etat_interface, demarrage);
    relier_evenements();
}

// Any other exception from the reading control passes straight through. The written-back rows are
// only flushed when the tick ends normally.
void TForm1::Cpts_Timer() {
    try {
        lecture_->Cpts_Timer();
    } catch (const ComPortError&) {
        // The interface went away during the meter switch: as after a port
        // failure, reading starts again once it is back.
        reprise_->arme();
        // Rethrown after arming, so the port failure still reaches whatever handles the timer's
        // exceptions.
        throw;
    }
    // The frame watch or the switch may have ended the wait for the meters'
    // options.
    ecrit_lignes_retenues();
}

void TForm1::ecrit_lignes_retenues() {
    ecrit_sur_la_route_des_fichiers([this] { return recorder_->ecrit_lignes_retenues(); });
}

// For each serial piece, the order is: note the reception, clear the serial port's failure box,
// then feed the packet assembler. The assembler may call ComDataPacket1Packet for each complete
// packet before attend_la_suite runs.
void TForm1::relier_evenements() {
    connect(Timer_sauv, &QTimer::timeout, this, &TForm1::Sauv_Timer);
    connect(Timer_cpts, &QTimer::timeout, this, &TForm1::Cpts_Timer);
    connect(Timer_presence_signal, &QTimer::timeout, this, &TForm1::Timer_presence_signalTimer);
    connect(Timer_minimise, &QTimer::timeout, this, &TForm1::Timer_minimiseTimer);
    connect(Timer_donnees_jour, &QTimer::timeout, this, &TForm1::Timer_donnees_jourTimer);
    connect(Timer_mail, &QTimer::timeout, this, &TForm1::Timer_mailTimer);
    connect(ComPort1, &ComPort::rxBuf, this, [this](const QByteArray& piece) {
        ComPort1RxBuf();
        message_box::recovered(message_box::Road::SerialPort);
        ComDataPacket1.HandleData(piece);
        // A packet whose handling failed leaves the port's shorter wait.
        lecture_->attend_la_suite();
    });
    connect(ComPort1, &ComPort::failed, this, [this](const QString& message) {
        // Armed before the box, which waits for its OK.
        if (lecture_->lecture_active == 1)
            reprise_->arme();
        lecture_->port_en_echec(message);
    });

    connect(Button_lecture, &QPushButton::clicked, this, &TForm1::Button_lectureClick);
    connect(Button_scan, &QPushButton::clicked, this, &TForm1::Button_scanClick);
    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(Quitter1, &QAction::triggered, this, &TForm1::Quitter1Click);
    connect(Comfiguration1, &QAction::triggered, this, &TForm1::Comfiguration1Click);
    connect(AlerteMail1, &QAction::triggered, this, [this] { windows_.Form_alertes_mail->exec(); });
    connect(BDPV, &QAction::triggered, this, &TForm1::BDPVClick);
    connect(Cosm, &QAction::triggered, this, &TForm1::CosmClick);
    connect(Diagnostique1, &QAction::triggered, this, &TForm1::Diagnostique1Click);
    connect(Rduire1, &QAction::triggered, this, &TForm1::Rduire1Click);
    connect(Apropos1, &QAction::triggered, this, &TForm1::Apropos1Click);
    connect(Show1, &QAction::triggered, this, &TForm1::Show1Click);
    connect(show_all, &QAction::triggered, this, &TForm1::show_allClick);
    connect(Minimize, &QAction::triggered, this, &TForm1::MinimizeClick);
    // Any focus move into Panel1 or one of its children calls Panel1Enter. That method's own flag
    // limits the start-up to the first call.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && Panel1->isAncestorOf(now))
            Panel1Enter();
    });
}

// Must run before the first packet, since ComDataPacket1Packet dereferences decodeur_. The two
// meters' field sets are kept in a member array for the decoder context.
void TForm1::relier_decodeur() {
    champs_decodeur_ = {champs_compteur(1), champs_compteur(2)};
    DecoderHooks hooks{
        [this] { echelle_graphe(); },
        [this] { graphe_pa_cpt1(); },
        [this] { graphe_pa_cpt2(); },
        [this] {
            // mail_alerte stays empty until relier_alertes has run; until then, a packet triggers
            // no alert evaluation.
            if (mail_alerte)
                mail_alerte();
        },
        [this] { windows_.Form_pas_teleinfo->show(); },
        [this] { lecture_->trame_reconnue(); },
    };
    decodeur_ = std::make_unique<DecoderContext>(DecoderContext{
        readings_, settings_, etat_interface.type_interface, champs_decodeur_[0],
        champs_decodeur_[1], windows_.Form_pas_teleinfo->Label_pas_tele, std::move(hooks)});
}

// The tray icon's picture comes from Image3, so creer_composants_caches must have run first. The
// daily-data timer starts here whether or not reading ever starts, and ticks every 60 seconds.
void TForm1::FormCreate() {
    Show1->setEnabled(false);
    // The window cannot be closed from its caption: "Quitter" ends the program.
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    icone_systray = new QSystemTrayIcon(QIcon(Image3->pixmap()), this);
    icone_systray->setObjectName(QStringLiteral("icone_systray"));
    icone_systray->setToolTip(QStringLiteral("Dorvanel"));
    connect(icone_systray, &QSystemTrayIcon::activated, this, &TForm1::message_systray);
    icone_systray->show();
    if (demarrage_automatique())
        minimise();
    Timer_donnees_jour->start();
}

// True only when the first argument is exactly "start" (case-sensitive). An empty argument list
// gives false.
bool TForm1::demarrage_automatique() const {
    return !environment_.arguments.isEmpty() &&
           environment_.arguments.first() == QLatin1String("start");
}

// The configuration is read here rather than at creation. The interface scan, the second meter's
// display and the currents display all run after it.
void TForm1::Panel1Enter() {
    // The start-up runs once; a later entry of the focus repeats nothing.
    if (demarrage_fait_)
        return;
    demarrage_fait_ = true;
    Show1->setEnabled(false);
    show_all->setEnabled(false);
    repertoire_programme = environment_.repertoire_programme;
    d2xx_set_error_boxes(false);
    lecture_->signal_cpt1 = 0;
    lecture_->signal_cpt2 = 0;
    const QStringList problems =
        SettingsFiles(repertoire_programme, environment_.secrets)
            .lecture_config(settings_, StringGrid_prog, StringGrid_datastream);
    // Shown once the start-up is done, so that an automatic start goes on
    // reading while the box waits for its click.
    if (!problems.isEmpty())
        QTimer::singleShot(0, this, [text = problems.join(u'\n')] {
            message_box::show(message_box::Kind::Error, text);
        });
    scan_interface();
    affiche_compteur2();
    // These index labels and fields are made visible once the configuration is read.
    const std::array<QWidget*, 11> index{Label_index1, Label_index2, Label_index3, Label_index4,
                                         Label_index5, Label_index6, Edit_index2,  Edit_index3,
                                         Edit_index4,  Edit_index5,  Edit_index6};
    for (QWidget* widget : index)
        widget->setVisible(true);
    affiche_I();
    // The restart mail is only tried on an automatic start. When it needs no sending, or is sent,
    // the alert body is restarted with the configured header below.
    if (demarrage_automatique()) {
        demarrage_auto_->arme();
        // A restart mail not sent ends the start-up: its lines stay in the
        // body and go out with the next mail.
        if (!envoie_mail_redemarrage())
            return;
    }
    if (settings_.mail_actif == 1)
        Memo_alerte.restart(settings_.mail_entete);
}

// The menu states are the reverse of Show1Click: Minimize off, Show1 and show_all on. The graph
// window is hidden with the main one.
void TForm1::minimise() {
    Minimize->setEnabled(false);
    // Before the window is first shown there is nothing to reduce: the
    // program shows it at start in any case.
    if (isVisible()) {
        if (QSystemTrayIcon::isSystemTrayAvailable())
            hide();
        else
            showMinimized(); // without a tray the task bar brings it back
    }
    Show1->setEnabled(true);
    show_all->setEnabled(true);
    if (graphes_visibles == 1)
        masquer_graphiques();
}

// Reverses minimise's menu states, so that only "Réduire" is offered while the window is shown.
void TForm1::Show1Click() {
    Show1->setEnabled(false);
    showNormal();
    raise();
    activateWindow();
    Minimize->setEnabled(true);
    show_all->setEnabled(false);
}

// Shows the graph window only when it is not already visible, so a repeated click does not toggle
// it off.
void TForm1::show_allClick() {
    Show1Click();
    if (graphes_visibles == 0)
        affiche_masque_graphes();
}

// A plain click shows the window. A context click brings the window forward before the popup opens
// at the cursor. Other activation reasons, such as a double or middle click, do nothing.
void TForm1::message_systray(QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::Trigger) {
        Show1Click();
    } else if (reason == QSystemTrayIcon::Context) {
        raise();
        activateWindow();
        PopupsytrayMenu->popup(QCursor::pos());
    }
}

void TForm1::message_lecture_en_cours() {
    message_box::show(message_box::Kind::Warning,
                      QStringLiteral("Option indisponible ! Lecture en cours"),
                      QStringLiteral("Lecture en cours"));
}

// The refusal depends only on the port being connected. The user gets the "Lecture en cours"
// warning and the caller must give up its command.
bool TForm1::refuse_pendant_lecture() {
    if (!ComPort1->Connected())
        return false;
    message_lecture_en_cours();
    return true;
}

void TForm1::Quitter1Click() {
    if (refuse_pendant_lecture())
        return;
    quitter_ = true;
    close();
}

// Unlike Quitter1Click, this never refuses. An active reading is disconnected, a connected port
// without active reading just stops reading, and the window then closes.
void TForm1::fin_par_signal() {
    if (lecture_->lecture_active == 1 && ComPort1->Connected())
        connecter_deconnecter();
    else if (ComPort1->Connected())
        lecture_->arret_lecture();
    quitter_ = true;
    close();
}

// Any close that did not set quitter_ is ignored, so the window stays open. An accepted close ends
// the event loop directly, even while other windows remain.
void TForm1::closeEvent(QCloseEvent* event) {
    if (!quitter_) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
    QCoreApplication::quit();
}

// Painting stays off while the window is minimised and resumes when it is restored.
void TForm1::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowStateChange)
        setUpdatesEnabled(!isMinimized());
    QWidget::changeEvent(event);
}

void TForm1::FormClose() {
    icone_systray->hide();
}

// After the dialog, the displays and the record period are recomputed from the possibly changed
// settings.
void TForm1::Comfiguration1Click() {
    if (refuse_pendant_lecture())
        return;
    windows_.Form_cfg->exec();
    affiche_compteur2();
    calcul_periode_enr(settings_);
    affiche_I();
}

void TForm1::Diagnostique1Click() {
    if (refuse_pendant_lecture())
        return;
    scan_interface();
}

void TForm1::Apropos1Click() {
    windows_.Form_a_propos->exec();
}

void TForm1::Sauv_Timer() {
    ecrit_sur_la_route_des_fichiers([this] { return recorder_->Sauv_Timer(); });
}

// Only FileError is turned into a message box; any other exception from the scheduler passes on.
void TForm1::Timer_donnees_jourTimer() {
    // Before reading ever started no record folder may be set: the yearly
    // file then goes to the program's folder, as the records would.
    prend_dossier_programme_si_vide(settings_, repertoire_programme);
    try {
        scheduler_->Timer_donnees_jourTimer();
    } catch (const FileError& error) {
        message_box::failed(message_box::Road::RecordFiles,
                            texte_echec_enregistrement(
                                QStringLiteral("les totaux du jour n'ont pas été écrits"), error));
    }
}

// The scope guard captures option_lue before decoding and compares it afterwards. It also runs if
// decoding throws. When the value has changed, the retained rows are written on the next
// event-loop turn.
void TForm1::ComDataPacket1Packet(const QByteArray& packet) {
    lecture_->paquet_coupe(packet.size());
    // An option read may end the wait of the record rows: they are written
    // once the packet is handled, out of the serial link's event.
    const auto ecrit_si_option_lue = qScopeGuard([this, options_lues = readings_.option_lue] {
        if (readings_.option_lue != options_lues)
            QTimer::singleShot(0, this, &TForm1::ecrit_lignes_retenues);
    });
    decoder::ComDataPacket1Packet(*decodeur_, packet);
}
