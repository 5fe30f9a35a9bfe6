/*
 * Builds the texts that the test mail and the restart notice add to the mail body. Each entry is
 * appended on its own, so the CR LF ending the test mail's title splits into the title and an
 * empty line.
 */
#include "publishing/alerts/mail_texts.h"

#include "platform/base/regional.h"

QStringList lignes_test_mail(const Settings& settings) {
    return {
        QStringLiteral("Test de la configuration des alertes Mail de Dorvanel\r\n"),
        QStringLiteral("Emetteur    : ") + settings.mail_emetteur,
        QStringLiteral("Destinataire: ") + settings.mail_destinataire,
        QStringLiteral("Serveur SMTP: ") + settings.mail_smtp,
        QStringLiteral("Port SMTP   : ") + settings.mail_port_smtp,
    };
}

QStringList lignes_redemarrage(const QString& mail_entete, const QDateTime& maintenant) {
    return {
        mail_entete,
        QStringLiteral("Redémarrage automatique de l'ordinateur !"),
        QStringLiteral("le ") + regional::shortDate(maintenant.date()) + QStringLiteral(" à ") +
            regional::longTime(maintenant.time()),
    };
}
