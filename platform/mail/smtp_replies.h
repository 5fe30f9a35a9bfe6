#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>

// The server's replies of one SMTP exchange, line by line as libcurl reads
// them: the last refusal is kept for the error text. With a password
// to protect, the exchange is stopped before the login when the password
// would go in clear: the server offers authentication but no STARTTLS, or
// refuses the STARTTLS it offered.
class SmtpReplies {
public:
    // The most that the replies of one exchange may hold; a server that
    // sends more is not read further.
    static constexpr qsizetype kMaxBytes = 64 * 1024;

    explicit SmtpReplies(bool protectPassword) : protect_(protectPassword) {}

    // libcurl's header callback; `self` is the SmtpReplies. A count other
    // than size * count stops the exchange.
    static size_t take(char* data, size_t size, size_t count, void* self);

    // The last reply with a 4xx or 5xx code, its lines joined by blanks;
    // empty when none.
    QString refusal() const { return QString::fromUtf8(refusal_); }
    // Its three-digit code, 0 when none.
    int refusalCode() const;
    // The exchange was stopped so that the password is not sent in clear.
    bool passwordWithheld() const { return withheld_; }
    // The complete replies read so far.
    int count() const { return count_; }

private:
    // Takes one reply line; false to stop the exchange.
    bool line(const QByteArray& text);
    // Takes a complete reply; false to stop the exchange.
    bool reply(const QByteArray& code);

    enum class Step {
        Greeting,     // waiting for the server's greeting
        Capabilities, // the answer to EHLO
        StartTls,     // the answer to STARTTLS
        Unwatched,    // encrypted, or nothing that would send the password
    };

    bool protect_;
    Step step_ = Step::Greeting;
    QByteArray current_; // the lines of the reply being read
    QByteArray refusal_;
    bool offersStartTls_ = false;
    bool offersAuth_ = false;
    bool withheld_ = false;
    qsizetype received_ = 0;
    int count_ = 0;
};
