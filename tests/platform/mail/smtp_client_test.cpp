// The SMTP client against real servers on 127.0.0.1: Debian's aiosmtpd,
// and small sockets for servers that never greet, refuse or cannot be
// reached.

#include "platform/mail/smtp_client.h"
#include "tests/support/machine_load.h"
#include "tests/support/qt_printers.h"
#include "tests/support/smtp_sink.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QTcpServer>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace {

// The password every test server is given; failure() checks that no error text contains it.
const QString kPassword = QStringLiteral("s3cr3t-Mot");

// Two recipients, an accented subject and lines, a line starting with a dot and a 120-character
// accented line; the first test expects every line to arrive unchanged. The date is read again on
// each call.
MailMessage alertMessage() {
    return MailMessage{
        QStringLiteral("maison@example.fr"),
        {QStringLiteral("jean@example.fr"), QStringLiteral("marie@example.fr")},
        QStringLiteral("entête Mail"),
        {QStringLiteral("entête Mail"), QStringLiteral("Intensité trop forte : I = 32 A"),
         QStringLiteral(".point en tête"), QString(120, u'é')},
        QDateTime::currentDateTime(),
    };
}

// Only host, port and credentials are set, with the sender as the user; security, trusted
// certificates and timeout keep SmtpServer's defaults unless a test changes them.
SmtpServer server(uint16_t port) {
    SmtpServer s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = port;
    s.user = QStringLiteral("maison@example.fr");
    s.password = kPassword;
    return s;
}

// The error of a sending that must fail; its text never holds the password.
QString failure(const SmtpServer& s) {
    // Only MailError is caught; any other exception goes on to gtest. If sendMail returns
    // normally, the test is marked failed and an empty text comes back, so callers that check the
    // text fail too.
    try {
        sendMail(s, alertMessage());
    } catch (const MailError& error) {
        EXPECT_FALSE(error.message().contains(kPassword)) << error.what();
        return error.message();
    }
    ADD_FAILURE() << "the mail was sent";
    return {};
}

// A value that is not an array gives an empty list.
QStringList strings(const QJsonValue& array) {
    QStringList list;
    for (const QJsonValue& value : array.toArray())
        list << value.toString();
    return list;
}

// A socket listening on 127.0.0.1, on a free port given in `address`.
int listenOnLoopback(int backlog, sockaddr_in& address) {
    // Port 0 lets the kernel choose a free port; getsockname then writes the chosen port back into
    // `address`, which port() reads.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener, backlog);
    // getsockname reads this as the buffer size and writes back the size it used.
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    return listener;
}

// A listening socket served by a thread: each connection gets `greeting`,
// then everything it sends is read until it closes.
class ScriptedServer {
public:
    // The listener is set up before the thread starts, so serve() never sees the −1 placeholder.
    explicit ScriptedServer(QByteArray greeting) : greeting_(std::move(greeting)) {
        listener_ = listenOnLoopback(4, address_);
        thread_ = std::thread([this] { serve(); });
    }
    // shutdown makes the blocked accept() fail, so serve() returns and join() can end; the socket
    // is closed only after the join. A client that is still connected and never closes keeps the
    // join waiting.
    ~ScriptedServer() {
        ::shutdown(listener_, SHUT_RDWR);
        thread_.join();
        ::close(listener_);
    }
    // The port is stored in network order and returned in host order.
    uint16_t port() const { return ntohs(address_.sin_port); }

private:
    void serve() {
        for (;;) {
            // Accepts fail once the destructor has shut the listener down, which ends the loop.
            const int client = ::accept(listener_, nullptr, nullptr);
            if (client < 0)
                return;
            (void)!::write(client, greeting_.constData(), size_t(greeting_.size()));
            char buffer[512];
            // Whatever the client sends is read and ignored until it closes or a read fails, so a
            // client never gets a second reply.
            while (::read(client, buffer, sizeof buffer) > 0) {
            }
            ::close(client);
        }
    }

    QByteArray greeting_;
    sockaddr_in address_{};
    int listener_ = -1;
    std::thread thread_;
};

// A listener whose queue is full: a new connection is never established.
class FullListener {
public:
    // With a backlog of 0, three non-blocking connects that are never accepted fill the queue, so
    // the client's own connect stays pending until its timeout. Non-blocking sockets keep the
    // constructor from waiting.
    FullListener() {
        listener_ = listenOnLoopback(0, address_);
        for (int& client : fillers_) {
            client = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            ::connect(client, reinterpret_cast<sockaddr*>(&address_), sizeof address_);
        }
    }
    ~FullListener() {
        for (const int client : fillers_)
            ::close(client);
        ::close(listener_);
    }
    uint16_t port() const { return ntohs(address_.sin_port); }

private:
    sockaddr_in address_{};
    int listener_ = -1;
    // Three fillers, each −1 until its socket is made.
    int fillers_[3] = {-1, -1, -1};
};

} // namespace

// The sink offers neither STARTTLS nor a login, so the mail must go through in plain text with no
// login. The test checks the envelope, the headers (X-Priority 1, a Date and a Message-ID) and a
// body of the lines joined by newlines plus a final newline.
TEST(SmtpClient, AMailArrivesAsSentAndNoLoginIsTriedWhereNoneIsOffered) {
    SmtpSink sink;
    ASSERT_NO_THROW(sendMail(server(sink.port()), alertMessage()));
    const QList<QJsonObject> messages = sink.messages();
    ASSERT_EQ(messages.size(), 1);
    const QJsonObject& m = messages[0];
    const QJsonObject headers = m[QStringLiteral("headers")].toObject();
    EXPECT_EQ(m[QStringLiteral("mail_from")].toString(), QStringLiteral("maison@example.fr"));
    EXPECT_EQ(strings(m[QStringLiteral("rcpt_tos")]),
              QStringList({QStringLiteral("jean@example.fr"), QStringLiteral("marie@example.fr")}));
    EXPECT_EQ(headers[QStringLiteral("From")].toString(), QStringLiteral("maison@example.fr"));
    EXPECT_EQ(headers[QStringLiteral("To")].toString(),
              QStringLiteral("jean@example.fr, marie@example.fr"));
    EXPECT_EQ(headers[QStringLiteral("Subject")].toString(), QStringLiteral("entête Mail"));
    EXPECT_EQ(headers[QStringLiteral("X-Priority")].toString(), QStringLiteral("1"));
    EXPECT_TRUE(headers.contains(QStringLiteral("Date")));
    EXPECT_TRUE(headers.contains(QStringLiteral("Message-ID")));
    // Only the lines of a fresh alertMessage() are compared, so its new date does not matter.
    EXPECT_EQ(m[QStringLiteral("body")].toString(), alertMessage().lines.join(u'\n') + u'\n');
    EXPECT_FALSE(m[QStringLiteral("tls")].toBool());
    EXPECT_TRUE(m[QStringLiteral("login")].toString().isEmpty());
}

// The sink requires STARTTLS with the test certificate and then a login; trusting only that
// certificate must lead to a TLS session logged in as the sender.
TEST(SmtpClient, StartTlsWithTheTrustedCertificateThenLogin) {
    QTemporaryDir folder;
    const TestCertificate made = makeTestCertificate(folder.path());
    SmtpSink sink({.starttls = {made.certificate, made.key},
                   .login = {QStringLiteral("maison@example.fr"), kPassword}});
    SmtpServer s = server(sink.port());
    s.trustedCertificates = made.certificate;
    ASSERT_NO_THROW(sendMail(s, alertMessage()));
    ASSERT_EQ(sink.messages().size(), 1);
    EXPECT_TRUE(sink.messages()[0][QStringLiteral("tls")].toBool());
    EXPECT_EQ(sink.messages()[0][QStringLiteral("login")].toString(),
              QStringLiteral("maison@example.fr"));

    // A wrong password is refused, and its text is not in the error.
    s.password = QStringLiteral("mauvais-Mot");
    // The message count stays at 1, so the refused login delivered nothing.
    const QString error = failure(s);
    EXPECT_FALSE(error.contains(s.password)) << error.toStdString();
    EXPECT_EQ(sink.messages().size(), 1);

    // Against the system's store the test certificate is not trusted.
    s = server(sink.port());
    EXPECT_FALSE(failure(s).isEmpty());
    EXPECT_EQ(sink.messages().size(), 1);
}

// The sink speaks TLS from the first byte; ImplicitTls with the test certificate trusted must
// deliver with TLS.
TEST(SmtpClient, ImplicitTlsFromTheFirstByte) {
    QTemporaryDir folder;
    const TestCertificate made = makeTestCertificate(folder.path());
    SmtpSink sink({.smtps = {made.certificate, made.key}});
    SmtpServer s = server(sink.port());
    s.security = SmtpServer::Security::ImplicitTls;
    s.trustedCertificates = made.certificate;
    ASSERT_NO_THROW(sendMail(s, alertMessage()));
    ASSERT_EQ(sink.messages().size(), 1);
    EXPECT_TRUE(sink.messages()[0][QStringLiteral("tls")].toBool());
}

TEST(SmtpClient, ServersThatCannotTakeTheMailGiveAnErrorInBoundedTime) {
    // The kernel completes connections to this listener, but nothing ever writes a greeting, so
    // the client waits for its exchange timeout.
    QTcpServer silent; // accepted by the system, never greeted
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    ScriptedServer refusing("554 5.7.1 pas de service\r\n");
    FullListener full;

    struct Case {
        const char* name;
        std::function<SmtpServer()> make;
        const char* expected;
    };
    const Case cases[] = {
        {"refused connection", [&] { return server(closedPort()); },
         "pas de connexion au serveur (127.0.0.1 port %1)"},
        {"never greets",
         [&] {
             SmtpServer s = server(silent.serverPort());
             // A one-second timeout keeps the case short; the expected text names it as "1 s".
             s.exchangeTimeout = std::chrono::milliseconds(1000);
             return s;
         },
         "le serveur ne répond pas (127.0.0.1 port %1 ; échange non terminé en 1 s)"},
        {"refuses at the greeting", [&] { return server(refusing.port()); }, "554"},
        {"connection never made", [&] { return server(full.port()); },
         "pas de connexion au serveur (127.0.0.1 port %1 ; aucune connexion en 300 ms)"},
        {"host text with a path",
         [&] {
             // A host text with '/' and '?' must be refused as an invalid server, with the other
             // prefix.
             SmtpServer s = server(25);
             s.host = QStringLiteral("example.fr/x?y");
             return s;
         },
         "Serveur SMTP invalide"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QElapsedTimer elapsed;
        elapsed.start();
        const SmtpServer made = c.make();
        const QString error = failure(made);
        // Each case must end within its own exchange timeout plus kLoadAllowance; only "never
        // greets" shortens the timeout.
        EXPECT_LT(elapsed.elapsed(), (made.exchangeTimeout + kLoadAllowance).count());
        // Either prefix is accepted, because the invalid host case uses "Serveur SMTP invalide".
        EXPECT_TRUE(error.startsWith(QStringLiteral("Envoi du mail impossible")) ||
                    error.startsWith(QStringLiteral("Serveur SMTP invalide")))
            << error.toStdString();
        // %1 becomes the port of that case's server, e.g. the FullListener's chosen port for
        // "connection never made".
        const QString expected =
            QString::fromUtf8(c.expected).replace(QStringLiteral("%1"), QString::number(made.port));
        EXPECT_TRUE(error.contains(expected)) << error.toStdString();
    }
}
