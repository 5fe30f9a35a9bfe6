/*
 * Sends alert mails one at a time through an exchange, with a queue of the mails still waiting.
 * envoie_mail captures the body and its server, or the server's error, in a Mail, queues it and
 * restarts the body at once, so new lines go to a later mail. suivant starts the front of the
 * queue when the exchange is idle, and termine reports through fin_ and starts the next one. When
 * a send fails, its lines are put back ahead of the next mail's lines or of the body.
 */
#include "publishing/alerts/alert_sending.h"

#include "platform/base/int_text.h"

#include <QRegularExpression>

namespace {

constexpr uint16_t kSmtpsPort = 465;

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
    if (!port || *port < 1 || *port > 65535)
        throw MailError(QStringLiteral("Port SMTP invalide : \"%1\"").arg(settings.mail_port_smtp));
    SmtpServer server;
    server.host = settings.mail_smtp.trimmed();
    server.port = uint16_t(*port);
    server.security = server.port == kSmtpsPort ? SmtpServer::Security::ImplicitTls
                                                : SmtpServer::Security::StartTlsWhenOffered;
    server.user = settings.mail_emetteur.trimmed();
    server.password = settings.mail_password;
    return server;
}

MailMessage mail_du_corps(const Settings& settings, const MailBody& Memo_alerte,
                          const Clock& clock) {
    return MailMessage{settings.mail_emetteur.trimmed(), destinataires(settings.mail_destinataire),
                       settings.mail_entete, Memo_alerte.lines(), clock.now()};
}

void envoie_mail(const Settings& settings, const MailBody& Memo_alerte, const Clock& clock) {
    sendMail(serveur_smtp(settings), mail_du_corps(settings, Memo_alerte, clock));
}

FileDesMails::FileDesMails(const Settings& settings, MailBody& Memo_alerte, const Clock& clock,
                           Fin fin, QObject* parent)
    : QObject(parent), settings_(settings), Memo_alerte_(Memo_alerte), clock_(clock),
      fin_(std::move(fin)), exchange_(sendingBound(SmtpServer{}), this) {}

void FileDesMails::envoie_mail() {
    // The message is captured before the restart, so it holds every line written so far.
    Mail mail{{}, mail_du_corps(settings_, Memo_alerte_, clock_), {}};
    try {
        mail.serveur = serveur_smtp(settings_);
    } catch (const MailError& error) {
        // A bad port does not throw out of here: the error travels with the mail and fails it
        // through the exchange, as a send error would.
        mail.erreur = error.message();
    }
    attente_.push_back(std::move(mail));
    Memo_alerte_.restart(settings_.mail_entete);
    // The line count of a fresh body, which termine skips so that a merged mail keeps a single
    // header.
    lignes_entete_ = Memo_alerte_.lines().size();
    // A busy exchange calls termine when it is done, and termine calls suivant in turn.
    if (!exchange_.busy())
        suivant();
}

void FileDesMails::suivant() {
    if (attente_.empty())
        return;
    Mail mail = std::move(attente_.front());
    attente_.pop_front();
    const QString abandon = noAnswer(mail.serveur);
    // A mail that cannot be tried fails the same way, once the caller's
    // handler has returned.
    exchange_.start(
        [serveur = mail.serveur, message = mail.message, erreur = mail.erreur] {
            if (!erreur.isEmpty())
                throw MailError(erreur);
            sendMail(serveur, message);
        },
        [this, mail](const QString& erreur) { termine(mail, erreur); }, abandon);
}

void FileDesMails::termine(Mail mail, const QString& erreur) {
    if (!erreur.isEmpty()) {
        // The lines that did not go out come first, as they were written.
        if (!attente_.empty()) {
            QStringList& suivantes = attente_.front().message.lines;
            // With a one-line header, a failed [H, a] and a queued [H, b] give [H, a, b]: the
            // failed mail's lines lead, and the queued header is dropped.
            suivantes = mail.message.lines + suivantes.mid(lignes_entete_);
        } else {
            // With nothing queued, the body becomes the failed mail's lines followed by the lines
            // added since the restart.
            const QStringList ajoutees = Memo_alerte_.lines().mid(lignes_entete_);
            Memo_alerte_.clear();
            for (const QString& line : mail.message.lines + ajoutees)
                Memo_alerte_.append(line);
        }
    }
    // fin_ gets the error text, which is empty on success, before the next mail starts.
    fin_(erreur);
    suivant();
}
