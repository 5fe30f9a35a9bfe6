// The SMTP client against servers on 127.0.0.1 that misbehave: each
// exchange ends within its bound with its socket closed, says what went
// wrong in French with the server's own refusal, and never lets the
// password go in clear. libcurl's own time-outs are set a minute past the
// bounds, so that an exchange not ended by them would last that minute.

#include "platform/mail/smtp_client.h"
#include "tests/support/machine_load.h"
#include "tests/support/qt_printers.h"
#include "tests/support/scripted_tcp_server.h"
#include "tests/support/smtp_sink.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

const QString kPassword = QStringLiteral("s3cr3t-Mot");
constexpr auto kBound = 1500ms;

MailMessage message() {
    return MailMessage{QStringLiteral("maison@example.fr"),
                       {QStringLiteral("jean@example.fr")},
                       QStringLiteral("Maison"),
                       {QStringLiteral("Maison"), QStringLiteral("I = 32 A")},
                       QDateTime::currentDateTime()};
}

SmtpServer server(uint16_t port, const QString& password = {}) {
    SmtpServer s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = port;
    s.user = QStringLiteral("maison@example.fr");
    s.password = password;
    s.exchangeTimeout = kBound;
    s.dataEndTimeout = 60s;
    return s;
}

// The error of a sending that fails, empty when it was sent.
QString sent(const SmtpServer& s) {
    try {
        sendMail(s, message());
    } catch (const MailError& error) {
        EXPECT_FALSE(error.message().contains(kPassword)) << error.what();
        return error.message();
    }
    return {};
}

// Every connection the server took was closed by the client.
bool allClosed(const ScriptedTcpServer& server) {
    const auto limit = std::chrono::steady_clock::now() + kLoadAllowance;
    while (server.ended() < server.connections() && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(10ms);
    return server.ended() == server.connections();
}

} // namespace

TEST(SmtpBounds, EveryExchangeEndsWithinItsBoundWithItsSocketClosed) {
    using scripted_smtp::Answers;
    struct Case {
        const char* name;
        Answers answers;
        const char* expected; // empty: the mail was taken
        std::chrono::milliseconds dataEndWait = 60s;
    };
    Answers takesDataNeverAnswers;
    takesDataNeverAnswers.answersData = false;
    Answers silent;
    silent.greets = false;
    Answers drips;
    drips.dripsGreeting = true;
    Answers refusesRcpt;
    refusesRcpt.rcpt = "550 5.1.1 destinataire inconnu";
    Answers wantsLogin;
    wantsLogin.mail = "530 5.7.0 Authentication required";
    Answers noGoodbye;
    noGoodbye.answersQuit = false;
    Answers refusesTheEndLate;
    refusesTheEndLate.data = "554 5.7.1 refusé";
    refusesTheEndLate.dataAnswerDelayMs = int(2 * kBound.count());
    const Case cases[] = {
        {"takes the data and never answers", takesDataNeverAnswers,
         "le serveur ne répond pas (127.0.0.1 port %1 ; échange non terminé en 1500 ms)", kBound},
        {"silent from the greeting", silent, "le serveur ne répond pas"},
        {"drips", drips, "le serveur ne répond pas"},
        {"refuses the recipient", refusesRcpt,
         "\nRéponse du serveur : 550 5.1.1 destinataire inconnu"},
        {"wants a login", wantsLogin,
         "le serveur demande une identification (indiquez le mot de passe de l'expéditeur)"},
        {"never answers the goodbye", noGoodbye, ""},
        {"refuses the mail's end after the bound", refusesTheEndLate,
         "le serveur a refusé le mail (127.0.0.1 port %1 ; "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedTcpServer scripted(scripted_smtp::script(c.answers));
        SmtpServer s = server(scripted.port());
        s.dataEndTimeout = c.dataEndWait;
        QElapsedTimer elapsed;
        elapsed.start();
        const QString error = sent(s);
        EXPECT_LT(elapsed.elapsed(), (kBound + kLoadAllowance).count());
        EXPECT_TRUE(allClosed(scripted));
        if (*c.expected == '\0') {
            EXPECT_TRUE(error.isEmpty()) << error.toStdString();
            continue;
        }
        EXPECT_TRUE(error.startsWith(QStringLiteral("Envoi du mail impossible : ")))
            << error.toStdString();
        const QString expected =
            QString::fromUtf8(c.expected).replace(QStringLiteral("%1"), QString::number(s.port));
        EXPECT_TRUE(error.contains(expected)) << error.toStdString();
    }
}

// A server that takes the mail but says so only after the exchange's bound:
// the answer to the data's end is waited for, so the mail counts as sent and
// does not go out again with the next one; the goodbye, which it never
// answers, is then cut by the exchange's deadline, long passed.
TEST(SmtpBounds, AMailWhoseEndIsAnsweredAfterTheBoundCountsAsSent) {
    scripted_smtp::Answers late;
    late.dataAnswerDelayMs = int(2 * kBound.count());
    late.answersQuit = false;
    ScriptedTcpServer scripted(scripted_smtp::script(late));
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_EQ(sent(server(scripted.port())), QString());
    EXPECT_LT(elapsed.elapsed(), (2 * kBound + kLoadAllowance).count());
    EXPECT_TRUE(allClosed(scripted));
}

TEST(SmtpBounds, OverlongRepliesAreReadNoFurtherThanTheirBound) {
    const ScriptedTcpServer::Script oneLongLine = [](ScriptedTcpServer::Connection& c) {
        c.send("220 " + QByteArray(10 * 1024 * 1024, 'x') + "\r\n");
        c.hold();
    };
    const ScriptedTcpServer::Script endlessLines = [](ScriptedTcpServer::Connection& c) {
        while (c.send("220-" + QByteArray(70, 'y') + "\r\n")) {
        }
    };
    for (const auto& script : {oneLongLine, endlessLines}) {
        ScriptedTcpServer scripted(script);
        // Long enough that only the size bound ends the exchange, on a busy machine too.
        SmtpServer patient = server(scripted.port());
        patient.exchangeTimeout = 10s;
        EXPECT_EQ(sent(patient),
                  QStringLiteral("Envoi du mail impossible : réponse du serveur trop longue "
                                 "(127.0.0.1 port %1 ; plus de 65536 octets)")
                      .arg(scripted.port()));
        EXPECT_TRUE(allClosed(scripted));
    }
}

TEST(SmtpBounds, AServerThatWantsALoginGivesItsOwnReplyInTheError) {
    ScriptedTcpServer scripted(
        scripted_smtp::script({.mail = "530 5.7.0 Authentication required"}));
    EXPECT_TRUE(sent(server(scripted.port()))
                    .endsWith(QStringLiteral("\nRéponse du serveur : 530 5.7.0 Authentication "
                                             "required")));
}

TEST(SmtpBounds, APasswordIsNeverSentWhereTheServerOffersNoEncryption) {
    using scripted_smtp::Answers;
    const QString withheld = QStringLiteral(
        "Envoi du mail impossible : le mot de passe n'a pas été envoyé, car le serveur ne propose "
        "pas de connexion chiffrée (STARTTLS) ; aucun mail n'est parti");
    Answers loginInClear;
    loginInClear.ehlo = "250-test.local\r\n250 AUTH PLAIN LOGIN";
    Answers refusesItsStartTls;
    refusesItsStartTls.ehlo = "250-test.local\r\n250-STARTTLS\r\n250 AUTH=PLAIN";
    for (const Answers& answers : {loginInClear, refusesItsStartTls}) {
        ScriptedTcpServer scripted(scripted_smtp::script(answers));
        EXPECT_EQ(sent(server(scripted.port(), kPassword)), withheld);
        const QByteArray received = scripted.received();
        EXPECT_TRUE(received.startsWith("EHLO ")) << received.constData();
        EXPECT_FALSE(received.contains("AUTH")) << received.constData();
        EXPECT_FALSE(received.contains("MAIL FROM")) << received.constData();
    }

    // Without a password nothing changes: the same server takes the mail.
    ScriptedTcpServer scripted(scripted_smtp::script(loginInClear));
    EXPECT_EQ(sent(server(scripted.port())), QString());
    EXPECT_TRUE(scripted.received().contains("MAIL FROM")) << scripted.received().constData();

    // Debian's server offering its login in clear gets no mail either.
    SmtpSink sink({.login = {QStringLiteral("maison@example.fr"), kPassword}});
    EXPECT_EQ(sent(server(sink.port(), kPassword)), withheld);
    EXPECT_TRUE(sink.messages().isEmpty());
}

// Servers that refuse the login with a reply repeating the client's base64
// arguments (the password alone, or with the user name): the error shows
// the refusal without them.
TEST(SmtpBounds, ALoginEchoedInTheRefusalIsLeftOutOfTheError) {
    QTemporaryDir folder;
    const TestCertificate made = makeTestCertificate(folder.path());
    const QByteArray user = "maison@example.fr";
    const QByteArray secret = kPassword.toUtf8();
    const QByteArray nul(1, '\0');
    const QList<QByteArray> forms{secret, secret.toBase64(),
                                  (nul + user + nul + secret).toBase64()};
    for (const char* mechanism : {"PLAIN", "LOGIN"}) {
        SCOPED_TRACE(mechanism);
        SmtpSink sink({.starttls = {made.certificate, made.key},
                       .echoLogin = QString::fromLatin1(mechanism)});
        SmtpServer s = server(sink.port(), kPassword);
        s.trustedCertificates = made.certificate;
        const QString error = sent(s);
        EXPECT_TRUE(error.contains(QStringLiteral("\nRéponse du serveur : 535 5.7.8 Identification "
                                                  "refusee pour ")))
            << error.toStdString();
        EXPECT_TRUE(error.endsWith(QStringLiteral(" ****"))) << error.toStdString();
        for (const QByteArray& form : forms)
            EXPECT_FALSE(error.toUtf8().contains(form)) << error.toStdString();
        EXPECT_TRUE(sink.messages().isEmpty());
    }
}

TEST(SmtpBounds, ARefusedLoginAndAnUntrustedCertificateAreSaidInFrench) {
    QTemporaryDir folder;
    const TestCertificate made = makeTestCertificate(folder.path());
    SmtpSink sink({.starttls = {made.certificate, made.key},
                   .login = {QStringLiteral("maison@example.fr"), kPassword}});
    SmtpServer s = server(sink.port(), QStringLiteral("mauvais-Mot"));
    s.trustedCertificates = made.certificate;
    const QString denied = sent(s);
    EXPECT_TRUE(denied.contains(QStringLiteral("le serveur a refusé l'identification (vérifiez "
                                               "l'adresse de l'expéditeur et le mot de passe)")))
        << denied.toStdString();
    EXPECT_TRUE(denied.contains(QStringLiteral("\nRéponse du serveur : 535")))
        << denied.toStdString();
    EXPECT_FALSE(denied.contains(QStringLiteral("mauvais-Mot"))) << denied.toStdString();

    const QString untrusted = sent(server(sink.port(), kPassword));
    EXPECT_TRUE(untrusted.contains(
        QStringLiteral("le certificat du serveur n'est pas reconnu comme fiable")))
        << untrusted.toStdString();
    EXPECT_TRUE(sink.messages().isEmpty());
}
