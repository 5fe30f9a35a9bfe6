#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The encodings that carry UTF-8 texts in a mail.
namespace mime {

// A header value: the text as it is when it is printable ASCII that cannot
// be taken for an encoded word, else UTF-8 "B" encoded words (RFC 2047) of
// at most 75 characters each, on folded lines.
QByteArray headerText(const QString& text);

// The lines as UTF-8 in quoted-printable (RFC 2045), CR LF after each line;
// soft line breaks keep every encoded line within 76 characters.
QByteArray quotedPrintable(const QStringList& lines);

} // namespace mime
