/*
 * Splits text into fields with a single left-to-right index. It skips leading blanks, reads one
 * quoted or bare field, then consumes blanks and at most one ':' before the next field.
 */
#include "acquisition/decoder/field_split.h"

namespace {

constexpr QChar kDelimiter = u':';
constexpr QChar kQuote = u'"';

bool isBlank(QChar c) {
    // Code 0 is not counted as blank; splitFields cuts the text at the first NUL before scanning.
    return c.unicode() >= 1 && c.unicode() <= 32;
}

bool endsField(QChar c) {
    return c == kDelimiter || c.unicode() <= 32;
}

// The quoted field from the opening quote at `i`; `i` ends past the closing
// quote, or at the end of the text when there is none.
QString quotedField(QStringView text, qsizetype& i) {
    QString field;
    ++i;
    while (i < text.size()) {
        if (text[i] == kQuote) {
            // A doubled quote inside a quoted field adds one quote, so "a""b" gives a"b.
            if (i + 1 < text.size() && text[i + 1] == kQuote) {
                field += kQuote;
                i += 2;
                continue;
            }
            ++i;
            return field;
        }
        field += text[i++];
    }
    return field;
}

} // namespace

QStringList splitFields(const QString& data) {
    const qsizetype nul = data.indexOf(QChar(0));
    const QStringView text = QStringView(data).left(nul < 0 ? data.size() : nul);
    QStringList fields;
    qsizetype i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    while (i < text.size()) {
        if (text[i] == kQuote) {
            fields << quotedField(text, i);
        } else {
            const qsizetype start = i;
            while (i < text.size() && !endsField(text[i]))
                ++i;
            fields << text.mid(start, i - start).toString();
        }
        while (i < text.size() && isBlank(text[i]))
            ++i;
        // Two delimiters in a row give an empty bare field, because the bare scan stops at once on
        // ':'; "a::b" gives a, empty, b. A final ':' adds an empty field that the loop would
        // otherwise never produce.
        if (i < text.size() && text[i] == kDelimiter) {
            if (i + 1 == text.size())
                fields << QString();
            ++i;
            while (i < text.size() && isBlank(text[i]))
                ++i;
        }
    }
    return fields;
}
