// The main window's part of the mail alerts: the evaluation after every
// packet, the re-arm timer, the sending and the restart mail.

#include "acquisition/windows/unit_principal.h"

#include "platform/ui/message_box.h"
#include "publishing/alerts/alert_sending.h"
#include "publishing/alerts/mail_texts.h"
#include "publishing/alerts/unit_alertes_mail.h"

#include <QTimer>

namespace {

// The end of a mail's exchange, told by the mail road's box.
void fin_du_mail(const QString& erreur) {
    if (erreur.isEmpty())
        message_box::recovered(message_box::Road::Mail);
    else
        message_box::failed(message_box::Road::Mail, erreur);
}

} // namespace

void TForm1::relier_alertes() {
    mails_ =
        std::make_unique<FileDesMails>(settings_, Memo_alerte, environment_.clock, &fin_du_mail);
    envoie_mail = [this] { mails_->envoie_mail(); };
    alertes_ = std::make_unique<MailAlerts>(
        MailAlertsContext{StringGrid_prog, settings_, readings_, environment_.clock, Memo_alerte},
        MailAlertsHooks{
            [this] { envoie_mail(); },
            [this](int row) { windows_.Form_alertes_mail->rangee_modifiee(row); },
        });
    mail_alerte = [this] { alertes_->mail_alerte(); };
    windows_.Form_alertes_mail->relier(AlertDialogHooks{
        [this] { envoie_mail(); },
        [this] {
            if (!Timer_mail->isActive())
                Timer_mail->start();
        },
    });
}

void TForm1::Timer_mailTimer() {
    alertes_->Timer_mailTimer();
}

bool TForm1::envoie_mail_redemarrage() {
    if (settings_.redemarrage_pc != 1 || settings_.mail_actif != 1 || mail_redemarrage_envoye != 0)
        return true;
    for (const QString& line : lignes_redemarrage(settings_.mail_entete, environment_.clock.now()))
        Memo_alerte.append(line);
    // Marked before the sending: a mail that fails is not tried again.
    mail_redemarrage_envoye = 1;
    try {
        envoie_mail();
    } catch (const std::exception& error) {
        // Shown once the start-up is done, so that the automatic start goes
        // on while the box waits for its click.
        QTimer::singleShot(0, this, [text = QString::fromUtf8(error.what())] {
            message_box::failed(message_box::Road::Mail, text);
        });
        return false;
    }
    return true;
}
