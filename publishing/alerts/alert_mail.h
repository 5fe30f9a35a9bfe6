#pragma once

#include "platform/base/clock.h"
#include "platform/mail/smtp_client.h"
#include "publishing/alerts/mail_body.h"
#include "state/settings_state.h"

// The server of the mail settings: the host, the port read as a port
// number (465 is SMTPS, any other port takes STARTTLS when offered), the
// sender as user name with the password. Throws MailError for a port text
// that is not a port number.
SmtpServer serveur_smtp(const Settings& settings);

// Sends the body as it is: from the sender without a display name, to the
// recipients separated by commas or semicolons, with the header as subject,
// dated by the clock. Throws MailError; the body is not changed.
void envoie_mail(const Settings& settings, const MailBody& Memo_alerte, const Clock& clock);
