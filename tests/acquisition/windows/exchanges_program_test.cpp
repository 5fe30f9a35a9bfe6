// Dorvanel reading and recording on the interface simulator while its mail
// and upload servers on 127.0.0.1 misbehave: records come on time, the
// event loop never stalls, each failure gives one box once its exchange
// ended, and memory stays bounded. An exchange made on the event loop would
// hold it for the exchange's whole bound, 15 s: the stalls and record gaps
// allowed here are the machine's load allowance, far below that.

#include "acquisition/windows/program_windows.h"
#include "platform/device/com_port.h"
#include "platform/ui/message_box.h"
#include "publishing/alerts/alert_fields.h"
#include "publishing/alerts/alert_table.h"
#include "publishing/alerts/unit_alertes_mail.h"
#include "publishing/uploads/cosm_upload.h"
#include "state/settings_files.h"
#include "tests/sim/sim_fixture.h"
#include "tests/support/files.h"
#include "tests/support/local_http_server.h"
#include "tests/support/machine_load.h"
#include "tests/support/recorded_boxes.h"
#include "tests/support/resident_memory.h"
#include "tests/support/scoped_env.h"
#include "tests/support/scripted_tcp_server.h"
#include "tests/support/wait_for.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace {

using message_box::Road;

const QString kPassword = QStringLiteral("s3cr3t-Mot");
constexpr int kRecordMs = 10000;

// While it lives: the longest wait between two ticks of a 50 ms timer in the
// test's event loop, and the moments of the program's record ticks, each
// with the lines of the record file once that tick has written its row.
class Watch {
public:
    Watch(QTimer* recordTimer, QString records) : records_(std::move(records)) {
        linesAtStart_ = lines();
        sinceProbe_.start();
        QObject::connect(&probe_, &QTimer::timeout, [this] {
            longestStall_ = std::max(longestStall_, sinceProbe_.restart());
        });
        // Connected after the program's own handler, which writes the row.
        recordTicks_ = QObject::connect(recordTimer, &QTimer::timeout, [this] {
            tickTimes_ << clock_.elapsed();
            linesAtTicks_ << lines();
        });
        clock_.start();
        probe_.start(50);
    }
    ~Watch() { QObject::disconnect(recordTicks_); }
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

    qint64 longestStall() const { return longestStall_; }
    qsizetype recordTicks() const { return tickTimes_.size(); }

    // The longest time from the start to the first record tick, between two
    // of them, and from the last one to now.
    qint64 longestRecordGap() const {
        qint64 longest = 0;
        qint64 previous = 0;
        for (const qint64 at : tickTimes_) {
            longest = std::max(longest, at - previous);
            previous = at;
        }
        return std::max(longest, clock_.elapsed() - previous);
    }

    // Whether the record file grew at each record tick.
    bool eachTickWroteItsRow() const {
        qsizetype previous = linesAtStart_;
        for (const qsizetype lines : linesAtTicks_) {
            if (lines <= previous)
                return false;
            previous = lines;
        }
        return true;
    }

private:
    qsizetype lines() const { return fileBytes(records_).count('\n'); }

    QString records_;
    QTimer probe_;
    QElapsedTimer sinceProbe_;
    QElapsedTimer clock_;
    qint64 longestStall_ = 0;
    qsizetype linesAtStart_ = 0;
    QList<qint64> tickTimes_;
    QList<qsizetype> linesAtTicks_;
    QMetaObject::Connection recordTicks_;
};

class ExchangesProgramTest : public SimulatorTest {
protected:
    ExchangesProgramTest() : SimulatorTest(20) {}

    void TearDown() override {
        program.Form1.reset();
        SimulatorTest::TearDown();
    }

    // Two meters and a record every 10 s; an after-delay alert on meter 1's
    // current mailed through 127.0.0.1 at `smtpPort`; Cosm every minute and
    // BDPV at 12:00, both to `http`.
    void writeSettings(uint16_t smtpPort, const QByteArray& http, const QString& password = {}) {
        putFileBytes(folder.filePath(QStringLiteral("teleinfo_cfg.ini")),
                     "[CONFIG_PRG]\r\nMODE_INTERFACE=1\r\nMODE_TIC_cpt2=1\r\nPERIODE_ENR=7\r\n");
        Settings saved;
        saved.mail_actif = 1;
        saved.mail_emetteur = QStringLiteral("maison@example.fr");
        saved.mail_destinataire = QStringLiteral("jean@example.fr");
        saved.mail_smtp = QStringLiteral("127.0.0.1");
        saved.mail_port_smtp = QString::number(smtpPort);
        saved.mail_entete = QStringLiteral("Maison");
        saved.mail_password = password;
        saved.alerte_reactivation = QStringLiteral("60");
        AlertFields alert;
        alert.compteur = 0;
        alert.quantite = quantite::courant_mono;
        alert.signe = 3; // ">"
        alert.valeur = QStringLiteral("0");
        alert.message = QStringLiteral("I = %V A");
        alert.mode = alert_table::mode_apres_tempo;
        TextGrid alerts(alert_table::kColumnCount, 1);
        ecrit_alerte(alerts, 0, alert);
        saved.bdpv_actif = 1;
        saved.bdpv_utilisateur = QStringLiteral("jean");
        saved.bdpv_mot_de_passe = kPassword;
        saved.heure_envoie_bdpv = QStringLiteral("1200");
        saved.cosm_actif = 1;
        saved.cosm_feed = 4242;
        saved.cosm_key = QStringLiteral("k3y");
        saved.cosm_interval_envoi = 0; // every minute
        TextGrid datastreams(datastream::colonnes, 1);
        const QStringList row{"puissance", "Compteur 1", "Puissance apparente", "0", "4"};
        for (int column = 0; column < datastream::colonnes; ++column)
            datastreams.setCell(column, 0, row[column]);
        const SettingsFiles files(folder.path(), secrets);
        files.saveAlertSettings(saved, alerts);
        files.saveBdpvSettings(saved);
        files.saveCosmSettings(saved, datastreams);
        cosm = std::make_unique<ScopedEnv>("DORVANEL_COSM_API", http);
        bdpv = std::make_unique<ScopedEnv>("DORVANEL_BDPV_HOST", http);
    }

    void startProgram() {
        add(interface_spec(wired_description, "historic-base", "standard-base"));
        environment = std::make_unique<ProgramEnvironment>(
            ProgramEnvironment{clock, secrets, folder.path() + u'/', {}});
        program = createProgramWindows(settings, readings, *environment);
        form().show();
        form().activateWindow();
        ASSERT_TRUE(waitFor([this] { return form().demarrage_fait(); }));
    }

    TForm1& form() { return *program.Form1; }
    QString records() const { return folder.filePath(QStringLiteral("enregistrements.csv")); }

    // The minute scheduler's tick at hh:mm:30.
    void tick(int hour, int minute) {
        clock.set(QDateTime(QDate(2024, 3, 5), QTime(hour, minute, 30)));
        form().Timer_donnees_jourTimer();
    }

    QList<message_box::Box> boxesOf(message_box::Kind kind, const QString& start) const {
        QList<message_box::Box> found;
        for (const message_box::Box& box : recorded.boxes)
            if (box.kind == kind && box.text.startsWith(start))
                found << box;
        return found;
    }

    QTemporaryDir folder;
    QTemporaryDir configFolder;
    StoredSecrets secrets{configFolder.path()};
    ManualClock clock{QDateTime(QDate(2024, 3, 5), QTime(11, 59, 30))};
    Settings settings;
    Readings readings;
    std::unique_ptr<ProgramEnvironment> environment;
    ProgramWindows program;
    RecordedBoxes recorded;
    std::unique_ptr<ScopedEnv> cosm;
    std::unique_ptr<ScopedEnv> bdpv;
};

struct Misbehaviour {
    const char* name;
    scripted_smtp::Answers smtp;
    ScriptedTcpServer::Script http;
    bool httpFails;  // else each request gets a long reply that is cut
    bool cosmAt1201; // the upload of 12:00 had ended by 12:01
    bool mailFails;  // else the mail's data was taken and its answer is awaited
};

void PrintTo(const Misbehaviour& m, std::ostream* os) {
    *os << m.name;
}

class HangingServersTest : public ExchangesProgramTest,
                           public ::testing::WithParamInterface<Misbehaviour> {};

// Two minutes of uploads and an alert mail, all to servers that misbehave,
// while both meters are read and recorded every 10 s, until every exchange
// has ended and three rows were recorded.
TEST_P(HangingServersTest, NeitherReadingNorRecordingNorTheWindowWaits) {
    const Misbehaviour& m = GetParam();
    ScriptedTcpServer smtp(scripted_smtp::script(m.smtp));
    ScriptedTcpServer http(m.http);
    writeSettings(smtp.port(), http.address());
    startProgram();
    form().Button_lecture->click();
    ASSERT_TRUE(waitFor([&] { return readings.trames_cpt1 >= 2; }));
    const qint64 before = residentKiB("VmRSS:");
    resetPeakMemory();
    const Watch watch(form().Timer_sauv, records());
    const auto requests = [&] { return http.received().count(" HTTP/1."); };
    const auto uploading = [&] { return form().transfert_en_cours(); };

    tick(12, 0); // BDPV and Cosm
    if (m.cosmAt1201) {
        ASSERT_TRUE(waitFor([&] { return !uploading(); }));
    }
    tick(12, 1); // skipped while the first upload still runs
    ASSERT_TRUE(waitFor([&] { return !uploading(); }));
    tick(12, 2); // again after a failure
    const auto mailEnded = [&] { return !m.mailFails || recorded.of(Road::Mail) != nullptr; };
    ASSERT_TRUE(waitFor([&] { return !uploading() && mailEnded() && watch.recordTicks() >= 3; }));

    EXPECT_LT(watch.longestStall(), kLoadAllowance.count());
    EXPECT_LE(watch.longestRecordGap(), kRecordMs + kLoadAllowance.count());
    EXPECT_TRUE(watch.eachTickWroteItsRow());
    if (kResidentMemoryTells) {
        EXPECT_LT(residentKiB("VmHWM:") - before, 10 * 1024) << "KiB above the level before";
    }
    EXPECT_TRUE(form().ComPort1->Connected());

    // One box a road, each once its exchange ended.
    const message_box::Box* mail = recorded.of(Road::Mail);
    if (m.mailFails) {
        ASSERT_NE(mail, nullptr) << recorded.texts().join(u'\n').toStdString();
        EXPECT_EQ(mail->kind, message_box::Kind::Error);
        EXPECT_TRUE(mail->latest.startsWith(QStringLiteral("Envoi du mail impossible")))
            << mail->text.toStdString();
        EXPECT_EQ(mail->failures, 1);
        // The failed mail's line waits for the next one.
        EXPECT_EQ(form().Memo_alerte.lines().size(), 2);
    } else {
        // The server may yet take the mail: its answer is still awaited.
        EXPECT_EQ(mail, nullptr) << mail->text.toStdString();
        EXPECT_TRUE(smtp.received().endsWith("\r\n.\r\n")) << smtp.received().constData();
        EXPECT_EQ(smtp.ended(), 0);
        EXPECT_EQ(form().Memo_alerte.lines().size(), 1);
    }
    // BDPV and Cosm at 12:00, 12:01 unless the first still ran, 12:02.
    EXPECT_EQ(requests(), m.cosmAt1201 ? 4 : 3);
    const message_box::Box* bdpvBox = recorded.of(Road::Bdpv);
    ASSERT_NE(bdpvBox, nullptr) << recorded.texts().join(u'\n').toStdString();
    EXPECT_EQ(bdpvBox->failures, 1);
    const message_box::Box* cosmBox = recorded.of(Road::Cosm);
    if (m.httpFails) {
        EXPECT_EQ(bdpvBox->kind, message_box::Kind::Error);
        ASSERT_NE(cosmBox, nullptr) << recorded.texts().join(u'\n').toStdString();
        EXPECT_EQ(cosmBox->failures, requests() - 1);
        EXPECT_TRUE(cosmBox->latest.startsWith(QStringLiteral("Envoi Cosm impossible : ")))
            << cosmBox->text.toStdString();
    } else {
        EXPECT_EQ(bdpvBox->kind, message_box::Kind::Plain);
        EXPECT_EQ(bdpvBox->text,
                  QStringLiteral("ERREUR transfert BDPV !\r") + QString(2000, u'x') + u'…');
        EXPECT_EQ(cosmBox, nullptr) << cosmBox->text.toStdString();
    }
    EXPECT_EQ(recorded.boxes.size(), (m.httpFails ? 2 : 1) + (m.mailFails ? 1 : 0))
        << recorded.texts().join(u'\n').toStdString();
}

// The default answers, changed by `change`.
scripted_smtp::Answers answers(void (*change)(scripted_smtp::Answers&)) {
    scripted_smtp::Answers changed;
    change(changed);
    return changed;
}

INSTANTIATE_TEST_SUITE_P(
    Servers, HangingServersTest,
    ::testing::Values(
        Misbehaviour{"data_unanswered_http_silent", answers([](auto& a) { a.answersData = false; }),
                     scripted_http::neverAnswers, true, false, false},
        Misbehaviour{"greeting_silent_http_drips", answers([](auto& a) { a.greets = false; }),
                     scripted_http::drips, true, false, true},
        Misbehaviour{"greeting_drips_http_100_mb", answers([](auto& a) { a.dripsGreeting = true; }),
                     scripted_http::endless(100), false, true, true},
        Misbehaviour{"rcpt_refused_http_redirects",
                     answers([](auto& a) { a.rcpt = "550 5.1.1 destinataire inconnu"; }),
                     scripted_http::redirectsToItself, true, true, true}),
    [](const ::testing::TestParamInfo<Misbehaviour>& info) { return info.param.name; });

// The BDPV notice waits for its click for three minutes while the minute
// timer goes on and Cosm posts every minute.
TEST_F(ExchangesProgramTest, TheBdpvNoticeStaysOpenWhileCosmPostsEveryMinute) {
    LocalHttpServer server;
    server.answerWith([](const LocalHttpServer::Request& request) {
        if (request.requestLine().startsWith("GET"))
            return LocalHttpServer::Reply{"HTTP/1.1 200 OK", "text/html", "Mot de passe incorrect"};
        return LocalHttpServer::Reply{};
    });
    writeSettings(1, server.address());
    const message_box::Handler recording = message_box::setHandler({}); // real boxes
    startProgram();
    // One scheduler minute every 300 ms: each tick sees the clock's minute,
    // then the clock moves on.
    QObject::connect(form().Timer_donnees_jour, &QTimer::timeout,
                     [&] { clock.set(clock.now().addSecs(60)); });
    form().Timer_donnees_jour->start(300);

    const auto notice = [] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(widget);
                box && box->isVisible() && box->text().startsWith("ERREUR transfert BDPV !"))
                return box;
        return static_cast<QMessageBox*>(nullptr);
    };
    const auto posts = [&] {
        int count = 0;
        for (const LocalHttpServer::Request& request : server.requests())
            count += request.requestLine().startsWith("POST");
        return count;
    };
    ASSERT_TRUE(waitFor([&] { return notice() != nullptr; }, 10000));
    const int postsWhenShown = posts();
    ASSERT_TRUE(waitFor([&] { return posts() >= postsWhenShown + 3; }, 10000));
    EXPECT_NE(notice(), nullptr);
    notice()->button(QMessageBox::Ok)->click();
    EXPECT_TRUE(waitFor([&] { return notice() == nullptr; }, 5000));
    message_box::setHandler(recording);
}

// A mail server that never greets and a Cosm that refuses each upload with
// another reason, at the same time: one box a road, which counts the
// failures, and Cosm's tells when it worked again.
TEST_F(ExchangesProgramTest, TwoRoadsFailingAtOnceKeepOneBoxEach) {
    scripted_smtp::Answers silent;
    silent.greets = false;
    ScriptedTcpServer smtp(scripted_smtp::script(silent));
    LocalHttpServer http;
    int refusals = 3;
    http.answerWith([&refusals](const LocalHttpServer::Request&) {
        if (refusals == 0)
            return LocalHttpServer::Reply{};
        --refusals;
        return LocalHttpServer::Reply{"HTTP/1.1 503 Busy " + QByteArray::number(refusals),
                                      "text/plain", ""};
    });
    writeSettings(smtp.port(), http.address());
    startProgram();
    TForm_alertes_mail& dialog = *form().fenetres().Form_alertes_mail;
    dialog.show();
    dialog.Button_test_mail->click();
    dialog.Button_test_mail->click(); // two mails, failing one after the other
    dialog.close();

    const auto cosmAt = [&](int minute) {
        const qsizetype before = http.requests().size();
        tick(12, minute);
        ASSERT_TRUE(waitFor([&] { return http.requests().size() > before; }, 10000));
        ASSERT_TRUE(waitFor([&] { return !form().transfert_en_cours(); }, 10000));
    };
    for (int minute = 10; minute < 13; ++minute)
        cosmAt(minute);
    ASSERT_NE(recorded.of(Road::Cosm), nullptr);
    EXPECT_EQ(recorded.of(Road::Cosm)->failures, 3);
    EXPECT_TRUE(recorded.of(Road::Cosm)
                    ->text.contains(QStringLiteral(
                        "3 échecs depuis l'ouverture de ce message : le premier à 12:10:30, le "
                        "dernier à 12:12:30")))
        << recorded.of(Road::Cosm)->text.toStdString();
    cosmAt(13);
    EXPECT_EQ(recorded.of(Road::Cosm)->recovery, QStringLiteral("Rétabli à 12:13"));

    ASSERT_TRUE(waitFor(
        [&] { return recorded.of(Road::Mail) && recorded.of(Road::Mail)->failures == 2; }, 40000));
    const message_box::Box& mail = *recorded.of(Road::Mail);
    EXPECT_TRUE(mail.latest.startsWith(QStringLiteral("Envoi du mail impossible")))
        << mail.text.toStdString();
    EXPECT_TRUE(mail.recovery.isEmpty());
    EXPECT_EQ(recorded.boxes.size(), 2) << recorded.texts().join(u'\n').toStdString();
}

// The test mail with a password to a server that offers its login without
// encryption: refused before the login, said in French.
TEST_F(ExchangesProgramTest, ThePasswordOfTheTestMailIsNeverSentInClear) {
    scripted_smtp::Answers answers;
    answers.ehlo = "250-test.local\r\n250 AUTH PLAIN LOGIN";
    ScriptedTcpServer smtp(scripted_smtp::script(answers));
    LocalHttpServer http;
    writeSettings(smtp.port(), http.address(), kPassword);
    startProgram();
    TForm_alertes_mail& dialog = *form().fenetres().Form_alertes_mail;
    dialog.show();
    dialog.Button_test_mail->click();
    ASSERT_TRUE(waitFor([&] { return !recorded.boxes.isEmpty(); }, 20000));
    EXPECT_EQ(recorded.boxes[0].kind, message_box::Kind::Error);
    EXPECT_TRUE(recorded.boxes[0].text.contains(
        QStringLiteral("le mot de passe n'a pas été envoyé, car le serveur ne propose pas de "
                       "connexion chiffrée")))
        << recorded.boxes[0].text.toStdString();
    EXPECT_FALSE(smtp.received().contains("AUTH")) << smtp.received().constData();
    EXPECT_FALSE(smtp.received().contains("MAIL FROM")) << smtp.received().constData();
    // The test lines stay in the body for the next mail.
    EXPECT_EQ(form().Memo_alerte.lines().size(), 7);
    dialog.close();
}

} // namespace
