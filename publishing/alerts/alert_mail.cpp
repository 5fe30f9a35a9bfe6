/*
 * Builds the SMTP server and the message from the mail settings and hands the alert body to
 * sendMail.
 */
#include "publishing/alerts/alert_mail.h"

#include "platform/base/int_text.h"

#include <QRegularExpression>

namespace {

constexpr uint16_t kSmtpsPort = 465;

// Splits on commas and semicolons, trims each part and drops the empty ones: "a; ,b" gives "a" and
// "b".
QStringList destinataires(const QString& mail_destinataire) {
    static const QRegularExpression separator(QStringLiteral("[,;]"));
    QStringList addresses;
    for (const QString& part : mail_destinataire.split(separator)) {
        if (const QString address = part.trimmed(); !address.isEmpty())
            addresses.append(address);
    }
    return addresses;
}

} // namespace

SmtpServer serveur_smtp(const Settings& settings) {
    const std::optional<int32_t> port = parseInt32(settings.mail_port_smtp.trimmed());
    // The text is trimmed before parsing, so " 25 " is port 25, while the error quotes the setting
    // as typed.
    if (!port || *port < 1 || *port > 65535)
        throw MailError(QStringLiteral("Port SMTP invalide : \"%1\"").arg(settings.mail_port_smtp));
    SmtpServer server;
    server.host = settings.mail_smtp.trimmed();
    server.port = uint16_t(*port);
    // Only port 465 uses implicit TLS.
    server.security = server.port == kSmtpsPort ? SmtpServer::Security::ImplicitTls
                                                : SmtpServer::Security::StartTlsWhenOffered;
    server.user = settings.mail_emetteur.trimmed();
    server.password = settings.mail_password;
    return server;
}

void envoie_mail(const Settings& settings, const MailBody& Memo_alerte, const Clock& clock) {
    sendMail(serveur_smtp(settings),
             MailMessage{settings.mail_emetteur.trimmed(),
                         destinataires(settings.mail_destinataire), settings.mail_entete,
                         Memo_alerte.lines(), clock.now()});
}
