// The uploads in the running program: the main window's menu commands and
// scheduler on a local server in place of both services, and one run on the
// interface simulator.

#include "acquisition/windows/program_windows.h"
#include "platform/device/com_port.h"
#include "platform/ui/message_box.h"
#include "publishing/uploads/cosm_upload.h"
#include "publishing/uploads/unit2_bdpv.h"
#include "publishing/uploads/unit_cosm.h"
#include "state/settings_files.h"
#include "state/text_helpers.h"
#include "tests/sim/sim_fixture.h"
#include "tests/support/files.h"
#include "tests/support/gate.h"
#include "tests/support/local_http_server.h"
#include "tests/support/qt_printers.h"
#include "tests/support/recorded_boxes.h"
#include "tests/support/wait_for.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <memory>

namespace {

// Both values are distinct enough to be searched for in every logged message, which the last test
// does.
const QString kKey = QStringLiteral("cle-API-0123456789");
const QString kPassword = QStringLiteral("Mot-de-passe-BDPV");

// Every message of the program's run, to check that no secret is in one.
QStringList& loggedMessages() {
    // Lives for the whole process, so SetUp clears it before each test.
    static QStringList messages;
    return messages;
}

// Only collects; while it is installed, nothing is printed.
void keepMessage(QtMsgType, const QMessageLogContext&, const QString& message) {
    loggedMessages().append(message);
}

class UploadsProgramTest : public SimulatorTest {
protected:
    UploadsProgramTest() : SimulatorTest(20) {}

    void SetUp() override {
        SimulatorTest::SetUp();
        // Both service addresses point at the local server before the program starts, and TearDown
        // removes them so later tests do not inherit them.
        for (const char* variable : {"DORVANEL_COSM_API", "DORVANEL_BDPV_HOST"})
            qputenv(variable, server.address());
        // The previous handler is kept so that TearDown can put it back.
        previousLog = qInstallMessageHandler(keepMessage);
        loggedMessages().clear();
    }

    void TearDown() override {
        // The window is destroyed first, while keepMessage and the server addresses are still in
        // place, so whatever it logs while closing is still collected.
        program.Form1.reset();
        qInstallMessageHandler(previousLog);
        for (const char* variable : {"DORVANEL_COSM_API", "DORVANEL_BDPV_HOST"})
            qunsetenv(variable);
        SimulatorTest::TearDown();
    }

    // Two meters, meter 2 a standard producer; the Cosm and BDPV settings
    // as their dialogs save them.
    void writeSettings(const TextGrid& datastreams) {
        // The bytes are written raw with CR LF line ends.
        putFileBytes(folder.filePath(QStringLiteral("teleinfo_cfg.ini")),
                     "[CONFIG_PRG]\r\nMODE_INTERFACE=1\r\nMODE_TIC_cpt2=1\r\n");
        Settings saved;
        saved.bdpv_actif = 1;
        saved.bdpv_utilisateur = QStringLiteral("jean");
        saved.bdpv_mot_de_passe = kPassword;
        // Stands for 12:05, the minute at which the two-meter test expects the BDPV request and
        // its DATE of 050320241205.
        saved.heure_envoie_bdpv = QStringLiteral("1205");
        saved.compteur_production = 2;
        saved.cosm_actif = 1;
        saved.cosm_feed = 4242;
        saved.cosm_key = kKey;
        saved.cosm_interval_envoi = 1; // every 3 minutes
        // Saved through the same SettingsFiles class the dialogs use, in the folder that
        // startProgram hands to the program, so the program loads them at start.
        const SettingsFiles files(folder.path(), secrets);
        files.saveBdpvSettings(saved);
        files.saveCosmSettings(saved, datastreams);
    }

    // One datastream: meter 1's apparent power.
    static TextGrid powerOfMeter1() {
        // Five columns and one row; setCell takes the column first.
        TextGrid datastreams(5, 1);
        const QStringList row{"puissance", "Compteur 1", "Puissance apparente", "0", "4"};
        for (int column = 0; column < 5; ++column)
            datastreams.setCell(column, 0, row[column]);
        return datastreams;
    }

    void startProgram() {
        // The folder is passed with a trailing slash. The environment is held by pointer so it
        // outlives the windows built on it.
        environment = std::make_unique<ProgramEnvironment>(
            ProgramEnvironment{clock, secrets, folder.path() + u'/', {}});
        program = createProgramWindows(settings, readings, *environment);
        form().show();
        form().activateWindow();
        // A fatal assertion here only returns from startProgram, not from the test that called it.
        ASSERT_TRUE(waitFor([this] { return form().demarrage_fait(); }));
    }

    TForm1& form() { return *program.Form1; }

    void tick(int hour, int minute) {
        // Each tick sets the clock to 30 seconds past the given minute on 5 March 2024 and runs
        // the day-data timer slot directly, so one call stands for one scheduled minute without
        // any wait.
        clock.set(QDateTime(QDate(2024, 3, 5), QTime(hour, minute, 30)));
        form().Timer_donnees_jourTimer();
    }

    // One request line per request, in the order the server received them.
    QList<QByteArray> requestLines() const {
        QList<QByteArray> lines;
        for (const LocalHttpServer::Request& request : server.requests())
            lines << request.requestLine();
        return lines;
    }

    QStringList boxTexts() const { return recorded.texts(); }

    // GET and POST run on separate roads whose interleaving is not fixed, so tests compare each
    // method's lines on their own.
    static QList<QByteArray> startingWith(const QList<QByteArray>& lines, const char* method) {
        QList<QByteArray> kept;
        for (const QByteArray& line : lines)
            if (line.startsWith(method))
                kept << line;
        return kept;
    }

    LocalHttpServer server;
    QTemporaryDir folder;
    QTemporaryDir configFolder;
    StoredSecrets secrets{configFolder.path()};
    // Starts half a minute before noon on the same date that tick uses.
    ManualClock clock{QDateTime(QDate(2024, 3, 5), QTime(11, 59, 30))};
    Settings settings;
    Readings readings;
    std::unique_ptr<ProgramEnvironment> environment;
    // Declared after environment, so it is destroyed before it.
    ProgramWindows program;
    RecordedBoxes recorded;
    QList<message_box::Box>& boxes = recorded.boxes;
    QtMessageHandler previousLog = nullptr;
};

TEST_F(UploadsProgramTest, CosmClickDerivesTheIntervalChosenOnceTheDialogCloses) {
    startProgram();
    // The period before the dialog is opened.
    EXPECT_EQ(settings.periode_cosm_min, 1);
    TForm_Cosm& dialog = *form().fenetres().Form_Cosm;
    // CosmClick does not return until the modal dialog closes, so this zero-delay callback runs
    // inside the dialog's own event loop and must close it.
    QTimer::singleShot(0, &dialog, [&] {
        EXPECT_TRUE(dialog.isModal());
        // Index 3 is the choice that is read back below as a 10-minute period.
        dialog.Combo_interval_envoi->setCurrentIndex(3);
        dialog.Button_enregistrer->click(); // refused: no feed, but taken into memory
        // The choice is kept in memory but the period is still not derived while the dialog stays
        // open.
        EXPECT_EQ(settings.periode_cosm_min, 1);
        dialog.Button_fermer->click();
    });
    form().CosmClick();
    EXPECT_EQ(settings.periode_cosm_min, 10);
    // The refused save leaves this one box.
    EXPECT_EQ(boxTexts(), QStringList{"Vous devez compléter FEED & KEY!"});

    TForm2_BDPV& bdpv = *form().fenetres().Form2_BDPV;
    QTimer::singleShot(0, &bdpv, [&] {
        EXPECT_TRUE(bdpv.isVisible() && bdpv.isModal());
        bdpv.Button_fermer->click();
    });
    // Same pattern: the queued callback closes the modal dialog so that BDPVClick returns.
    form().BDPVClick();
    EXPECT_FALSE(bdpv.isVisible());
}

TEST_F(UploadsProgramTest, ABdpvReplyWithoutOkIsShownAndAFailedRequestInTheErrorBox) {
    startProgram();
    settings.bdpv_utilisateur = QStringLiteral("jean");
    settings.bdpv_mot_de_passe = kPassword;
    server.replyAlways({"HTTP/1.1 200 OK", "text/html", "Mot de passe incorrect"});
    form().envoie_BDPV(clock.now());
    // envoie_BDPV returns before the reply arrives, so the box appears only after waiting.
    EXPECT_TRUE(boxes.isEmpty()); // shown once the exchange has ended
    ASSERT_TRUE(waitFor([&] { return !boxes.isEmpty(); }));
    EXPECT_EQ(boxes[0].kind, message_box::Kind::Plain);
    // The service's reply text follows the heading after a CR.
    EXPECT_EQ(boxes[0].text, "ERREUR transfert BDPV !\rMot de passe incorrect");

    // A reply longer than a box can show is cut.
    server.replyAlways({"HTTP/1.1 200 OK", "text/html", QByteArray(5000, 'x')});
    form().envoie_BDPV(clock.now());
    // The second failure updates the same box: failures goes to 2 and latest holds the new text.
    ASSERT_TRUE(waitFor([&] { return boxes[0].failures == 2; }));
    // 5000 characters of reply are cut to 2000, followed by an ellipsis.
    EXPECT_EQ(boxes[0].latest, "ERREUR transfert BDPV !\r" + QString(2000, u'x') + u'…');

    // The failures of the road share its open box.
    server.replyAlways({"HTTP/1.1 503 Service Unavailable", "text/html", ""});
    form().envoie_BDPV(clock.now());
    ASSERT_TRUE(waitFor([&] { return boxes[0].failures == 3; }));
    // An HTTP 503 turns the open box into an Error box instead of opening a second one.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].kind, message_box::Kind::Error);
    // An outage, not a refusal; the box names its service.
    EXPECT_EQ(boxes[0].latest,
              "Envoi BDPV impossible : le serveur est indisponible pour le moment (statut HTTP "
              "503) (GET " +
                  QString::fromLatin1(server.address()) +
                  "/_service/z_teleinfo_gen.php ; HTTP/1.1 503 Service Unavailable)");

    server.replyAlways({"HTTP/1.1 200 OK", "text/html", "OK"});
    form().envoie_BDPV(clock.now());
    // A successful send fills recovery on the box but leaves the failure count at 3.
    ASSERT_TRUE(waitFor([&] { return !boxes[0].recovery.isEmpty(); }));
    EXPECT_EQ(boxes[0].failures, 3);
}

// The clock put 3 minutes ahead at 23:57: the tick of 00:01 catches up
// 23:59, whose BDPV upload is dated with that day and minute.
TEST_F(UploadsProgramTest, ACaughtUpBdpvMinuteIsDatedWithTheMinuteItStandsFor) {
    startProgram();
    settings.bdpv_actif = 1;
    settings.bdpv_utilisateur = QStringLiteral("jean");
    settings.bdpv_mot_de_passe = kPassword;
    settings.bdpv_heure = 23;
    settings.bdpv_minute = 59;
    // The first tick at 23:57 records where the scheduler stands; the next tick, at 00:01 on the
    // following day, must go over 23:58, 23:59 and 00:00.
    clock.set(QDateTime(QDate(2026, 12, 16), QTime(23, 57, 30)));
    form().Timer_donnees_jourTimer();
    clock.set(QDateTime(QDate(2026, 12, 17), QTime(0, 1, 30)));
    form().Timer_donnees_jourTimer();
    // Waits until a request has arrived and the transfer has ended.
    ASSERT_TRUE(waitFor([&] { return !requestLines().isEmpty() && !form().transfert_en_cours(); }));
    ASSERT_EQ(requestLines().size(), 1);
    // DATE is built from the caught-up minute, not from the clock: 16 December 2026 at 23:59 gives
    // 161220262359.
    EXPECT_TRUE(requestLines()[0].contains("&DATE=161220262359&")) << requestLines()[0].data();
}

// A feed that the service does not know: a refusal, in the Cosm box.
TEST_F(UploadsProgramTest, ARefusedCosmUploadIsToldInItsBox) {
    // The settings are written before startProgram so that the program loads them at start.
    writeSettings(powerOfMeter1());
    server.replyAlways({"HTTP/1.1 404 Not Found", "text/html", ""});
    startProgram();
    // Returning true only means that the upload was started.
    ASSERT_TRUE(form().send_Cosm());
    ASSERT_TRUE(waitFor([&] { return !boxes.isEmpty(); }));
    EXPECT_EQ(boxes[0].road, message_box::Road::Cosm);
    EXPECT_EQ(boxes[0].text,
              "Envoi Cosm impossible : le serveur a refusé la requête, statut HTTP 404 (POST " +
                  QString::fromLatin1(server.address()) +
                  "/v2/feeds/4242/datastreams/puissance/datapoints ; HTTP/1.1 404 Not Found)");
}

// A Cosm minute that comes while the previous upload still runs is skipped;
// the next minute sends it.
TEST_F(UploadsProgramTest, ACosmMinuteSkippedWhileTheUploadRunsGoesAtTheNextMinute) {
    writeSettings(powerOfMeter1());
    // The handler blocks on the gate while the test keeps ticking, so it runs off the test thread
    // and the counter must be atomic.
    std::atomic<int> received = 0;
    Gate held;
    server.answerWith([&](const LocalHttpServer::Request&) {
        ++received;
        held.wait();
        return LocalHttpServer::Reply{};
    });
    startProgram();
    // A 2-minute period, so the turns fall at 10:01 and 10:03.
    settings.periode_cosm_min = 2;
    tick(10, 0);
    tick(10, 1);
    ASSERT_TRUE(waitFor([&] { return received == 1; }));
    tick(10, 2);
    tick(10, 3); // its turn, skipped
    EXPECT_TRUE(form().transfert_en_cours());
    held.open();
    ASSERT_TRUE(waitFor([&] { return !form().transfert_en_cours(); }));
    // The skipped minute did not queue a second request behind the held one.
    EXPECT_EQ(received, 1);
    // The first minute after the skip sends at once.
    tick(10, 4);
    EXPECT_TRUE(waitFor([&] { return received == 2 && !form().transfert_en_cours(); }));
    // The period counts from the upload sent.
    tick(10, 5);
    EXPECT_FALSE(form().transfert_en_cours());
    tick(10, 6);
    EXPECT_TRUE(waitFor([&] { return received == 3 && !form().transfert_en_cours(); }));
    EXPECT_EQ(startingWith(requestLines(), "POST").size(), 3);
    // A skipped minute shows no box.
    EXPECT_TRUE(boxes.isEmpty()) << boxTexts().join(u'\n').toStdString();
}

// Reading two meters with both uploads on: the datapoints at the chosen
// period, the BDPV request at the set time.
TEST_F(UploadsProgramTest, ReadingTwoMetersTheServerReceivesBothUploadsOnTime) {
    // The signature prefix is read from Dorvanel.ini in the configuration folder and starts the
    // MD5 input below.
    putFileBytes(configFolder.filePath(QStringLiteral("Dorvanel.ini")),
                 "[SECRETS]\r\nBDPV_SIGNATURE=9999_\r\n");
    TextGrid datastreams(5, 2);
    const QStringList rows[] = {{"puissance", "Compteur 1", "Puissance apparente", "0", "4"},
                                {"courant solaire", "Compteur 2", "Intensité Mono", "1", "0"}};
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 5; ++column)
            datastreams.setCell(column, row, rows[row][column]);
    // The space in the second datastream name appears as %20 in its request path.
    writeSettings(datastreams);
    add(interface_spec(wired_description, "historic-hc", "standard-prod"));
    startProgram();
    // Derived from cosm_interval_envoi = 1.
    ASSERT_EQ(settings.periode_cosm_min, 3);
    ASSERT_EQ(settings.nb_datastreams, 2);

    form().Button_lecture->click();
    // Waits until each meter has given at least three frames and meter 2 has an EAIT index, which
    // the BDPV request sends.
    ASSERT_TRUE(waitFor([&] {
        return readings.trames_cpt1 >= 3 && readings.trames_cpt2 >= 3 &&
               !readings.cpt(2).eait.isEmpty();
    }));
    ASSERT_TRUE(form().ComPort1->Connected());

    // Cosm POSTs use HTTP/1.0, while the BDPV GET below uses HTTP/1.1.
    const QByteArray cosmPaths[] = {"POST /v2/feeds/4242/datastreams/puissance/datapoints HTTP/1.0",
                                    "POST /v2/feeds/4242/datastreams/courant%20solaire/datapoints "
                                    "HTTP/1.0"};
    QList<QByteArray> expected;
    QList<int32_t> expectedValues;
    // Appends both datastreams in table order, with the readings taken at the moment the tick is
    // due.
    auto expectCosm = [&] {
        expected << cosmPaths[0] << cosmPaths[1];
        expectedValues << readings.surveillee(quantite::puissance_apparente, 1)
                       << readings.surveillee(quantite::courant_mono, 2);
    };
    // With a 3-minute period, Cosm is expected at 12:02 and 12:05; BDPV is expected at 12:05 only.
    for (int minute = 0; minute <= 6; ++minute) {
        if (minute == 5) {
            const QString adco = readings.cpt(2).adco;
            const QString index = supprime_zero(readings.cpt(2).eait);
            const QString date = QStringLiteral("050320241205");
            // The hash input is the prefix, the password, and then each name followed by its
            // value, with the names in ASCII order (ADCO, DATE, INDEX, api_demandeur). The query
            // instead lists them as ADCO, INDEX, DATE.
            const QByteArray signature =
                QCryptographicHash::hash(("9999_" + kPassword + "ADCO" + adco + "DATE" + date +
                                          "INDEX" + index + "api_demandeurdir_jean")
                                             .toLatin1(),
                                         QCryptographicHash::Md5)
                    .toHex();
            expected << "GET /_service/z_teleinfo_gen.php?ADCO=" + adco.toLatin1() +
                            "&INDEX=" + index.toLatin1() + "&DATE=" + date.toLatin1() +
                            "&api_demandeur=dir_jean&api_sig=" + signature + " HTTP/1.1";
        }
        if (minute == 2 || minute == 5)
            expectCosm();
        tick(12, minute);
        // The two uploads run side by side: each keeps its own order.
        EXPECT_TRUE(waitFor([&] {
            return requestLines().size() >= expected.size() && !form().transfert_en_cours();
        }));
        for (const char* method : {"GET", "POST"})
            EXPECT_EQ(startingWith(requestLines(), method), startingWith(expected, method))
                << "after the tick of 12:0" << minute;
    }
    EXPECT_TRUE(form().ComPort1->Connected());
    EXPECT_TRUE(boxes.isEmpty()) << boxTexts().join(u'\n').toStdString();

    QList<int32_t> values;
    for (const LocalHttpServer::Request& request : server.requests()) {
        // Only Cosm requests carry the API key header; the BDPV GET never does.
        EXPECT_EQ(request.head.contains(("X-ApiKey:" + kKey).toLatin1()),
                  request.requestLine().startsWith("POST"));
        if (request.requestLine().startsWith("POST")) {
            // The fifth body line holds the timestamp and the value, which is read as the text
            // between the first '>' and the next '<'.
            const QByteArray line = request.body.split('\n').at(4);
            EXPECT_TRUE(line.contains("2024-03-05T"));
            values << line.mid(line.indexOf('>') + 1).split('<').first().toInt();
        }
    }
    EXPECT_EQ(values, expectedValues);
    // Meter 1's apparent power was actually read rather than sent as zero.
    EXPECT_GT(values[0], 0);
    // Neither the key nor the password appears in any message logged during the run.
    for (const QString& message : loggedMessages())
        EXPECT_FALSE(message.contains(kKey) || message.contains(kPassword))
            << message.toStdString();
}

} // namespace
