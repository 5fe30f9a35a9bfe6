/*
 * Builds the parts of an outgoing mail. checkAddress rejects addresses before they reach the
 * headers or the SMTP dialog, newMessageId makes a random identifier, and internetForm joins the
 * headers and the quoted-printable body. From and To are written as Latin-1 unchanged, so every
 * address must pass checkAddress first.
 */
#include "platform/mail/mail_message.h"

#include "platform/mail/mime_encoding.h"

#include <QLocale>
#include <QRandomGenerator>

namespace mail_message {
namespace {

constexpr int kMessageIdBytes = 16;

// RFC 5322 date: English names whatever the locale, the offset from UTC.
QByteArray dateText(const QDateTime& date) {
    // offsetFromUtc is in seconds, so UTC-3:30 gives -210 minutes, a magnitude of 210, and the
    // zone "-0330".
    const int offsetMinutes = date.offsetFromUtc() / 60;
    const int magnitude = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
    const QString zone = QStringLiteral("%1%2%3")
                             .arg(QChar(offsetMinutes < 0 ? u'-' : u'+'))
                             .arg(magnitude / 60, 2, 10, QLatin1Char('0'))
                             .arg(magnitude % 60, 2, 10, QLatin1Char('0'));
    // The C locale keeps the day and month names English on any system.
    return (QLocale::c().toString(date, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss ")) + zone)
        .toLatin1();
}

QByteArray header(const char* name, const QByteArray& value) {
    return QByteArray(name) + ": " + value + "\r\n";
}

} // namespace

void checkAddress(const QString& address) {
    bool valid = !address.isEmpty();
    for (const QChar c : address) {
        const char16_t u = c.unicode();
        // Once false, valid stays false; an empty address starts false, and each character must be
        // printable ASCII above the space.
        valid = valid && u > 0x20 && u < 0x7F && u != u'<' && u != u'>' && u != u',' && u != u';';
    }
    if (!valid)
        throw MailError(QStringLiteral("Adresse de mail invalide : \"%1\"").arg(address));
}

QByteArray newMessageId(const QString& from) {
    QByteArray random(kMessageIdBytes, '\0');
    // 16 random bytes from the system generator give 32 hex characters.
    QRandomGenerator::system()->generate(random.begin(), random.end());
    const qsizetype at = from.lastIndexOf(u'@');
    const QString domain = at >= 0 && at + 1 < from.size() ? from.mid(at + 1) : "localhost";
    return "<" + random.toHex() + "@" + domain.toLatin1() + ">";
}

QByteArray internetForm(const MailMessage& message, const QByteArray& messageId) {
    QList<QByteArray> recipients;
    for (const QString& address : message.to)
        recipients.append(address.toLatin1());
    // Recipients are joined by a comma and a folded line, so each address after the first sits on
    // its own continuation line.
    return header("Date", dateText(message.date)) + header("From", message.from.toLatin1()) +
           header("To", recipients.join(",\r\n ")) +
           header("Subject", mime::headerText(message.subject)) + header("Message-ID", messageId) +
           header("X-Priority", "1") + header("MIME-Version", "1.0") +
           header("Content-Type", "text/plain; charset=UTF-8") +
           header("Content-Transfer-Encoding", "quoted-printable") + "\r\n" +
           mime::quotedPrintable(message.lines);
}

} // namespace mail_message
