/*
 * Checks the mail encodings: header text as plain ASCII or as UTF-8 base64 encoded words, body
 * lines in quoted-printable, the full header block and body of a message, new message identifiers,
 * and the addresses that are refused. decodedWords() undoes encoded-word headers so that a test
 * can compare the result with the original text.
 */
#include "platform/mail/mail_message.h"
#include "platform/mail/mime_encoding.h"
#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

// Each folded line must be a single encoded word of at most 75 characters. mid(10, size - 12)
// drops the 10-character "=?UTF-8?B?" prefix and the 2-character "?=" suffix. Each word is decoded
// from UTF-8 on its own, so a character split between two words would not come back whole.
QString decodedWords(const QByteArray& header) {
    QString text;
    for (QByteArray word : header.split('\n')) {
        word = word.trimmed();
        EXPECT_TRUE(word.startsWith("=?UTF-8?B?") && word.endsWith("?=")) << word.toStdString();
        EXPECT_LE(word.size(), 75);
        text += QString::fromUtf8(QByteArray::fromBase64(word.mid(10, word.size() - 12)));
    }
    return text;
}

} // namespace

// Encoding is forced by "=?", which could be read as an encoded word, by a line break that could
// start a new header, and by any non-ASCII character. The 80 é and the emoji make the text span
// several words.
TEST(MimeEncoding, HeadersArePlainOnlyWhenPrintableAscii) {
    EXPECT_EQ(mime::headerText(QStringLiteral("Alerte maison")), "Alerte maison");
    for (const QString& text :
         {QStringLiteral("entête Mail"), QStringLiteral("a=?b"), QStringLiteral("un\r\nBcc: x@y"),
          QStringLiteral("Relevé 😀 ") + QString(80, u'é')}) {
        SCOPED_TRACE(text.toStdString());
        const QByteArray encoded = mime::headerText(text);
        // Every line break folds: the next line begins with a blank.
        EXPECT_EQ(encoded.count('\n'), encoded.count("\r\n "));
        EXPECT_EQ(encoded.count('\r'), encoded.count("\r\n "));
        EXPECT_EQ(decodedWords(encoded), text);
    }
}

// "=" becomes =3D, é becomes its two UTF-8 bytes, and a trailing blank becomes =20 so that it is
// not lost at the line's end. Each line, even an empty one, ends with CRLF.
TEST(MimeEncoding, QuotedPrintableLines) {
    struct Case {
        QString line;
        QByteArray encoded;
    };
    const Case cases[] = {
        {QStringLiteral("I = 32 A"), "I =3D 32 A\r\n"},
        {QStringLiteral("Période tarifaire"), "P=C3=A9riode tarifaire\r\n"},
        {QStringLiteral("fin "), "fin=20\r\n"},
        {QStringLiteral(""), "\r\n"},
        {QStringLiteral("."), ".\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mime::quotedPrintable({c.line}), c.encoded) << c.line.toStdString();
    EXPECT_EQ(mime::quotedPrintable({QStringLiteral("a"), QStringLiteral("b")}), "a\r\nb\r\n");
}

// 100 x and 40 é encode to 100 + 40 × 6 = 340 characters, which forces several soft breaks.
TEST(MimeEncoding, LongLinesGetSoftBreaksWithinSeventySixCharacters) {
    const QString line = QString(100, u'x') + QString(40, u'é');
    const QByteArray encoded = mime::quotedPrintable({line});
    QByteArray joined;
    // chopped(2) removes the final CRLF. Each part then loses its CR and its trailing soft-break
    // "=" before the parts are joined.
    for (const QByteArray& part : encoded.chopped(2).split('\n')) {
        const QByteArray text = part.endsWith('\r') ? part.chopped(1) : part;
        EXPECT_LE(text.size(), 76);
        joined += text.endsWith('=') ? text.chopped(1) : text;
    }
    // No encoded character is cut by a soft break.
    EXPECT_EQ(QString::fromUtf8(QByteArray::fromPercentEncoding(joined, '=')), line);
}

// The offset of 3600 s shows as +0100. The second recipient is folded onto a line that begins with
// a blank.
TEST(MailMessage, InternetFormHeadersAndBody) {
    const MailMessage message{
        QStringLiteral("maison@example.fr"),
        {QStringLiteral("a@example.fr"), QStringLiteral("b@example.fr")},
        QStringLiteral("entête Mail"),
        {QStringLiteral("entête Mail"), QStringLiteral("I = 32 A")},
        QDateTime(QDate(2024, 3, 5), QTime(9, 5, 7), Qt::OffsetFromUTC, 3600),
    };
    const QByteArray form = mail_message::internetForm(message, "<id@example.fr>");
    const qsizetype end = form.indexOf("\r\n\r\n");
    ASSERT_GT(end, 0);
    // left(end + 2) keeps the CRLF of the last header and drops the blank line, and mid(end + 4)
    // starts at the body.
    EXPECT_EQ(form.left(end + 2), "Date: Tue, 05 Mar 2024 09:05:07 +0100\r\n"
                                  "From: maison@example.fr\r\n"
                                  "To: a@example.fr,\r\n b@example.fr\r\n"
                                  "Subject: =?UTF-8?B?ZW50w6p0ZSBNYWls?=\r\n"
                                  "Message-ID: <id@example.fr>\r\n"
                                  "X-Priority: 1\r\n"
                                  "MIME-Version: 1.0\r\n"
                                  "Content-Type: text/plain; charset=UTF-8\r\n"
                                  "Content-Transfer-Encoding: quoted-printable\r\n");
    EXPECT_EQ(form.mid(end + 4), "ent=C3=AAte Mail\r\nI =3D 32 A\r\n");

    // The domain comes from the sender's address, and two calls must give different identifiers.
    const QByteArray id = mail_message::newMessageId(message.from);
    EXPECT_TRUE(id.startsWith('<') && id.endsWith("@example.fr>")) << id.toStdString();
    EXPECT_NE(id, mail_message::newMessageId(message.from));
}

// A "+" in the local part is accepted. Refused are an empty address, a blank, a CRLF that would
// add a command, angle brackets, a comma and a non-ASCII character.
TEST(MailMessage, AddressesThatCouldChangeTheDialogAreRefused) {
    EXPECT_NO_THROW(mail_message::checkAddress(QStringLiteral("jean.dupont+edf@example.fr")));
    for (const QString& address :
         {QString(), QStringLiteral("a b@example.fr"), QStringLiteral("a@b\r\nRCPT TO:<x@y>"),
          QStringLiteral("<a@b>"), QStringLiteral("a@b,c@d"), QStringLiteral("é@example.fr")}) {
        EXPECT_THROW(mail_message::checkAddress(address), MailError) << address.toStdString();
    }
}
