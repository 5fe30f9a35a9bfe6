/*
 * Encodes texts for mail. A header value stays as it is when plainHeader accepts it; otherwise it
 * becomes base64 encoded words cut between characters. Body lines become quoted-printable with
 * soft breaks, and tokens are never split.
 */
#include "platform/mail/mime_encoding.h"

namespace mime {
namespace {

constexpr qsizetype kMaxPlainHeader = 900;
// 45 bytes give 60 base64 characters: with "=?UTF-8?B?" and "?=", 72.
constexpr qsizetype kWordBytes = 45;
// A soft line break's "=" makes the 76th character.
constexpr qsizetype kMaxEncodedLine = 75;

bool plainHeader(const QString& text) {
    // Text longer than 900 characters, or holding "=?" that a reader could take for an encoded
    // word, is encoded instead.
    if (text.size() > kMaxPlainHeader || text.contains(QLatin1String("=?")))
        return false;
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    }
    return true;
}

QByteArray encodedWord(const QByteArray& utf8) {
    return "=?UTF-8?B?" + utf8.toBase64() + "?=";
}

// A space or tab stays literal unless it ends the line, where it becomes =20 or =09; "=" and any
// byte outside 33-126 are always encoded.
bool literal(char byte, bool lastOfLine) {
    const auto b = static_cast<unsigned char>(byte);
    if (b == ' ' || b == '\t')
        return !lastOfLine;
    return b >= 33 && b <= 126 && b != '=';
}

} // namespace

QByteArray headerText(const QString& text) {
    if (plainHeader(text))
        return text.toLatin1();
    // Words end between characters, never inside one.
    QList<QByteArray> words;
    QByteArray word;
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate pair is taken whole, so toUtf8 sees the complete code point; a lone high
        // surrogate at the end is taken alone.
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QByteArray character = text.mid(i, length).toUtf8();
        // Example: a word of 44 bytes meeting a 2-byte character reaches 46, over 45, so it is
        // closed at 44 and the character opens the next word.
        if (word.size() + character.size() > kWordBytes) {
            words.append(encodedWord(word));
            word.clear();
        }
        word += character;
        i += length;
    }
    words.append(encodedWord(word));
    return words.join("\r\n ");
}

QByteArray quotedPrintable(const QStringList& lines) {
    QByteArray out;
    for (const QString& line : lines) {
        const QByteArray bytes = line.toUtf8();
        qsizetype column = 0;
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            const char byte = bytes.at(i);
            const QByteArray token = literal(byte, i + 1 == bytes.size())
                                         ? QByteArray(1, byte)
                                         : "=" + QByteArray(1, byte).toHex().toUpper();
            // At column 74, a token like "=C3" would reach 77, so a soft break comes first and the
            // token opens the next line.
            if (column + token.size() > kMaxEncodedLine) {
                out += "=\r\n";
                column = 0;
            }
            out += token;
            column += token.size();
        }
        out += "\r\n";
    }
    return out;
}

} // namespace mime
