#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <stdexcept>

// A mail that cannot be sent; the text is the one shown to the user and
// never holds a password.
class MailError : public std::runtime_error {
public:
    explicit MailError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

// A plain-text mail of the highest priority.
struct MailMessage {
    QString from;   // address, without a display name
    QStringList to; // addresses
    QString subject;
    QStringList lines; // the body
    QDateTime date;
};

namespace mail_message {

// Throws MailError for an address that could change the SMTP dialog or the
// headers: empty, or holding a blank, a control or non-ASCII character, an
// angle bracket, a comma or a semicolon.
void checkAddress(const QString& address);

// "<random@sender's domain>".
QByteArray newMessageId(const QString& from);

// The message in its internet form, CR LF line ends: Date, From, To,
// Subject, Message-ID, X-Priority 1 and the MIME headers of a UTF-8 text in
// quoted-printable, then the body. The addresses are expected checked.
QByteArray internetForm(const MailMessage& message, const QByteArray& messageId);

} // namespace mail_message
