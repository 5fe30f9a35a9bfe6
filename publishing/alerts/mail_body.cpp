/*
 * Keeps the next mail's body as a list of lines; any line-end style splits an appended text.
 */
#include "publishing/alerts/mail_body.h"

#include <QRegularExpression>

void MailBody::append(const QString& text) {
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    lines_.append(text.split(lineEnd));
}

void MailBody::restart(const QString& entete) {
    clear();
    append(entete);
}
