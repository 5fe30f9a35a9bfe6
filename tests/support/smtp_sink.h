#pragma once

// The tests' SMTP server: Debian's aiosmtpd on 127.0.0.1, on a free port,
// started by the constructor and stopped by the destructor. Every message it
// took is read back as the JSON record that smtp_sink.py writes.

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>

struct SmtpSinkOptions {
    QStringList starttls{}; // certificate and key files
    QStringList smtps{};    // certificate and key files
    QStringList login{};    // user and password
    // "PLAIN" or "LOGIN": the only login offered, refused with a reply that
    // repeats the client's base64 arguments.
    QString echoLogin{};
};

class SmtpSink {
public:
    using Options = SmtpSinkOptions;

    explicit SmtpSink(const Options& options = {}) {
        QStringList arguments{QStringLiteral(DORVANEL_SMTP_SINK), folder_.path()};
        if (!options.starttls.isEmpty())
            arguments << QStringLiteral("--starttls") << options.starttls;
        if (!options.smtps.isEmpty())
            arguments << QStringLiteral("--smtps") << options.smtps;
        if (!options.login.isEmpty())
            arguments << QStringLiteral("--auth") << options.login;
        if (!options.echoLogin.isEmpty())
            arguments << QStringLiteral("--echo-login") << options.echoLogin;
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QStringLiteral("/usr/bin/python3"), arguments);
        while (process_.waitForReadyRead(20000) && !process_.canReadLine()) {
        }
        port_ = uint16_t(process_.readLine().trimmed().toUInt());
        EXPECT_NE(port_, 0) << "the SMTP sink did not start";
    }

    ~SmtpSink() {
        process_.kill();
        process_.waitForFinished();
    }

    SmtpSink(const SmtpSink&) = delete;
    SmtpSink& operator=(const SmtpSink&) = delete;

    uint16_t port() const { return port_; }

    // The messages taken so far, in the order received.
    QList<QJsonObject> messages() const {
        QList<QJsonObject> records;
        const QDir dir(folder_.path());
        for (const QString& name :
             dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
            QFile file(dir.filePath(name));
            if (file.open(QIODevice::ReadOnly))
                records.append(QJsonDocument::fromJson(file.readAll()).object());
        }
        return records;
    }

private:
    QTemporaryDir folder_;
    QProcess process_;
    uint16_t port_ = 0;
};

// A port of 127.0.0.1 on which nothing listens.
inline uint16_t closedPort() {
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return server.serverPort();
}

// A self-signed certificate for 127.0.0.1 and its key, made with openssl.
struct TestCertificate {
    QString certificate;
    QString key;
};

inline TestCertificate makeTestCertificate(const QString& folder) {
    const TestCertificate made{folder + QStringLiteral("/cert.pem"),
                               folder + QStringLiteral("/key.pem")};
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"),
                   QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                   QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"),
                   QStringLiteral("-keyout"), made.key, QStringLiteral("-out"), made.certificate});
    EXPECT_TRUE(openssl.waitForFinished(60000));
    EXPECT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();
    return made;
}
