// The Dorvanel program itself, reading the interface simulator and
// recording while its mail server holds an alert mail, ended by termination
// signals: the first ends it at once as "Quitter" ends it, its record files
// whole; a second one kills it. A program that waited for the held exchange
// would end only when the exchange gives up, ten minutes after the mail's
// data.

#include "tests/support/files.h"
#include "tests/support/wait_for.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

namespace {

// Ends a started helper program with the test.
struct Helper {
    ~Helper() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(2000);
        }
    }
    QProcess process;
};

class TerminationSignalTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(work.isValid());
        ASSERT_TRUE(QDir(work.path()).mkdir(QStringLiteral("records")));
        putFileBytes(work.filePath(QStringLiteral("hang")), "");
        servers.process.start(QStringLiteral("/usr/bin/python3"),
                              {QStringLiteral(DORVANEL_HANGING_SERVER), work.filePath("hang"),
                               work.filePath("exchanges")});
        while (!servers.process.canReadLine())
            ASSERT_TRUE(servers.process.waitForReadyRead(10000));
        const QList<QByteArray> ports = servers.process.readLine().trimmed().split(' ');
        ASSERT_EQ(ports.size(), 2);
        smtpPort = ports[0];

        socket = work.filePath(QStringLiteral("ticsim.sock"));
        simulator.process.start(QStringLiteral(DORVANEL_TICSIM),
                                {"--socket", socket, "--speed", "10", "--device", "usb", "--meter1",
                                 "historic-hc", "--meter2", "standard-base"});
        ASSERT_TRUE(waitFor([&] { return QFile::exists(socket); }));
    }

    // Two meters, a record every 10 s; an alert on meter 1's current
    // mailed through the holding server.
    void writeSettings() {
        putFileBytes(work.filePath(QStringLiteral("teleinfo_cfg.ini")),
                     "[CONFIG_PRG]\r\nPERIODE_ENR=7\r\nMODE_INTERFACE=1\r\nMODE_TIC_cpt1=0\r\n"
                     "MODE_TIC_cpt2=1\r\nREPERTOIR_ENR=" +
                         QFile::encodeName(work.filePath(QStringLiteral("records"))) +
                         "/\r\nTYPE_NOM_FICHIER=1\r\n");
        putFileBytes(work.filePath(QStringLiteral("alertes_mails.ini")),
                     "[CONFIG_MAIL]\r\nACTIF=1\r\nEMETTEUR=maison@example.fr\r\n"
                     "DESTINATAIRE=jean@example.fr\r\nSMTP=127.0.0.1\r\nPORT SMTP=" +
                         smtpPort +
                         "\r\nENTETE=Maison\r\nTABLEAU VIDE=NON\r\n[CONFIG_ALERTE]\r\n"
                         "REACTIVATION=1\r\n[GENERAL]\r\nCOLCOUNT=17\r\nROWCOUNT=1\r\n"
                         "[0]\r\n0=Compteur 1\r\n[1]\r\n0=Intensit\xe9 Mono\r\n[2]\r\n0=>\r\n"
                         "[3]\r\n0=0\r\n[4]\r\n0=I = %V A\r\n[5]\r\n0=0\r\n[6]\r\n0=0\r\n"
                         "[7]\r\n0=3\r\n[8]\r\n0=0\r\n[9]\r\n0=Apr\xe8s tempo.\r\n[11]\r\n"
                         "0=0\r\n[13]\r\n0=0\r\n[14]\r\n0=0\r\n");
    }

    void startProgram() {
        writeSettings();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("D2XX_SIM"), socket);
        environment.insert(QStringLiteral("DORVANEL_PROGRAM_FOLDER"), work.path());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        program.process.setProcessEnvironment(environment);
        program.process.setProcessChannelMode(QProcess::MergedChannels);
        program.process.start(QStringLiteral(DORVANEL_PROGRAM), {QStringLiteral("start")});
        ASSERT_TRUE(program.process.waitForStarted(5000));
    }

    QStringList recordFiles() const {
        QStringList files;
        QDirIterator found(work.filePath(QStringLiteral("records")), {QStringLiteral("*.csv")},
                           QDir::Files, QDirIterator::Subdirectories);
        while (found.hasNext())
            files << found.next();
        return files;
    }

    qsizetype recordRows() const {
        qsizetype rows = 0;
        for (const QString& file : recordFiles())
            rows += std::max<qsizetype>(0, fileBytes(file).count("\r\n") - 3);
        return rows;
    }

    QTemporaryDir work;
    QByteArray smtpPort;
    QString socket;
    Helper servers;
    Helper simulator;
    Helper program;
};

// The fields of a CSV line, a comma between quotes being part of a field.
qsizetype fieldCount(const QByteArray& line) {
    qsizetype fields = 1;
    bool quoted = false;
    for (const char c : line) {
        if (c == '"')
            quoted = !quoted;
        else if (c == ',' && !quoted)
            ++fields;
    }
    return fields;
}

// Every line ends with CR LF, and every row has as many fields as the
// column line, the third.
void expectWhole(const QString& file) {
    SCOPED_TRACE(file.toStdString());
    const QByteArray content = fileBytes(file);
    ASSERT_TRUE(content.endsWith("\r\n"));
    const QList<QByteArray> lines =
        QByteArray(content).replace("\r\n", "\n").chopped(1).split('\n');
    ASSERT_GE(lines.size(), 3);
    for (const QByteArray& line : lines)
        EXPECT_FALSE(line.contains('\r')) << line.data(); // a lone CR: a torn line
    const qsizetype columns = fieldCount(lines[2]);
    for (qsizetype i = 3; i < lines.size(); ++i)
        EXPECT_EQ(fieldCount(lines[i]), columns) << lines[i].data();
}

TEST_F(TerminationSignalTest, SigtermDuringAHeldExchangeEndsAsQuitterWithWholeFiles) {
    startProgram();
    ASSERT_TRUE(waitFor(
        [&] {
            return fileBytes(work.filePath(QStringLiteral("exchanges"))).contains("smtp held") &&
                   recordRows() >= 1;
        },
        60000))
        << program.process.readAll().toStdString();
    ASSERT_EQ(program.process.state(), QProcess::Running);

    // Within a minute: far from the held exchange's ten minutes, however
    // loaded the machine and whatever the end costs (a sanitized build's
    // leak scan).
    ::kill(pid_t(program.process.processId()), SIGTERM);
    ASSERT_TRUE(program.process.waitForFinished(60000));
    EXPECT_EQ(program.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.process.exitCode(), 0) << program.process.readAll().toStdString();

    ASSERT_FALSE(recordFiles().isEmpty());
    for (const QString& file : recordFiles())
        expectWhole(file);
}

// A second signal before the end ends the program at once, as the signal
// does by default. Both may be pending together, and the kernel hands the
// lower-numbered one over first: either of the two ends it.
TEST_F(TerminationSignalTest, ASecondSignalEndsTheProgramAtOnce) {
    startProgram();
    ASSERT_TRUE(waitFor([&] { return recordRows() >= 1; }, 60000))
        << program.process.readAll().toStdString();
    const auto pid = pid_t(program.process.processId());
    ::kill(pid, SIGTERM);
    ::kill(pid, SIGINT);
    ASSERT_TRUE(program.process.waitForFinished(60000));
    EXPECT_EQ(program.process.exitStatus(), QProcess::CrashExit);
    EXPECT_TRUE(program.process.exitCode() == SIGINT || program.process.exitCode() == SIGTERM)
        << program.process.exitCode();
}

} // namespace
