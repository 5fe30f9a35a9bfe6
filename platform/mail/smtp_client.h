#pragma once

#include "platform/mail/mail_message.h"

#include <QString>

#include <chrono>
#include <cstdint>

// Where and how a mail is handed over.
struct SmtpServer {
    enum class Security {
        StartTlsWhenOffered, // plain connection, STARTTLS when the server offers it
        ImplicitTls,         // TLS from the first byte (SMTPS)
    };

    QString host;
    uint16_t port = 25;
    Security security = Security::StartTlsWhenOffered;
    // Used only when the server offers authentication and the password is
    // not empty, and only over TLS.
    QString user;
    QString password;
    // A PEM file of trusted certificates in place of the system's store.
    QString trustedCertificates;
    // The name look-up and the TCP connection, then the whole exchange from
    // its first byte to the closed connection, the goodbye included, but for
    // the wait below.
    std::chrono::milliseconds connectTimeout{300};
    std::chrono::milliseconds exchangeTimeout{15000};
    // Once the message's end has been handed over, how long its answer is
    // waited for, past the exchange's bound if need be: a server that took
    // the mail may be slow to say so, and a mail taken for failed would go
    // out again with the next one. Ten minutes, as mail servers wait.
    std::chrono::milliseconds dataEndTimeout{std::chrono::minutes(10)};
};

// The longest a sending to the server lasts, the data end's wait included.
std::chrono::milliseconds sendingBound(const SmtpServer& server);

// Hands the message to the server, blocking until it took it or refused it.
// Certificates are checked against the trusted store and the host name.
// With a password, a plain connection whose server offers authentication
// but no STARTTLS, or refuses it, is given up before the login: nothing is
// sent. Throws MailError for a bad address, an unknown host, a connection
// not made in time, a TLS failure, a refusal or an exchange not finished in
// time; its text says what the failure means where the cause is known and
// gives the server's refusal.
void sendMail(const SmtpServer& server, const MailMessage& message);

// The error of a sending not ended within its bound, as sendMail gives it:
// for a wait that gives the mail up from outside.
QString noAnswer(const SmtpServer& server);
