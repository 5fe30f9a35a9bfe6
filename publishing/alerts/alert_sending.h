#pragma once

#include "platform/base/clock.h"
#include "platform/exchange/background_exchange.h"
#include "platform/mail/smtp_client.h"
#include "publishing/alerts/mail_body.h"
#include "state/settings_state.h"

#include <QObject>

#include <deque>
#include <functional>

// The server of the mail settings: the host, the port read as a port
// number (465 is SMTPS, any other port takes STARTTLS when offered), the
// sender as user name with the password. Throws MailError for a port text
// that is not a port number.
SmtpServer serveur_smtp(const Settings& settings);

// The mail of the body as it stands: from the sender without a display
// name, to the recipients separated by commas or semicolons, with the
// header as subject, dated by the clock.
MailMessage mail_du_corps(const Settings& settings, const MailBody& Memo_alerte,
                          const Clock& clock);

// Sends the body as it is, blocking until the server took it or refused it.
// Throws MailError; the body is not changed.
void envoie_mail(const Settings& settings, const MailBody& Memo_alerte, const Clock& clock);

// The program's mails, one at a time in the order asked, each exchange on a
// worker thread so that the event loop never waits for a server.
class FileDesMails : public QObject {
public:
    // Gets the end of each mail's exchange: an empty text once the server
    // took the mail, else the error of a mail that could not be sent.
    using Fin = std::function<void(const QString& erreur)>;

    FileDesMails(const Settings& settings, MailBody& Memo_alerte, const Clock& clock, Fin fin,
                 QObject* parent = nullptr);

    // Takes the body as it stands as the next mail, to the server of the
    // settings as they stand, and starts the body again with the header;
    // the mail leaves once those asked before it have ended. A mail that
    // cannot be sent gives its lines back, in front of the lines added since
    // it was asked: to the next mail waiting, else to the body.
    void envoie_mail();

    // A mail is on its way or waiting.
    bool occupee() const { return exchange_.busy() || !attente_.empty(); }

private:
    struct Mail {
        SmtpServer serveur;
        MailMessage message;
        QString erreur; // a mail that cannot even be tried
    };

    void suivant();
    void termine(Mail mail, const QString& erreur);

    const Settings& settings_;
    MailBody& Memo_alerte_;
    const Clock& clock_;
    Fin fin_;
    BackgroundExchange exchange_;
    std::deque<Mail> attente_;
    // The lines of the header as the last start of the body wrote them.
    qsizetype lignes_entete_ = 0;
};
