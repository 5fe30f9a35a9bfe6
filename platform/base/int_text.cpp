/*
 * Parses integer text by hand into a 64-bit accumulator, so overflow is caught digit by digit;
 * toInt32 turns a failed parse into ConversionError.
 */
#include "platform/base/int_text.h"

#include <QString>

#include <limits>

std::optional<int32_t> parseInt32(QStringView text) {
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    // Empty text, blanks only or a bare sign has no digit and gives nothing.
    if (i == text.size())
        return std::nullopt;
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
        // The bound is one above the int32 maximum so that "-2147483648" parses; after negation
        // the last check rejects "+2147483648", whose value stays positive.
        if (value > int64_t(std::numeric_limits<int32_t>::max()) + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return int32_t(value);
}

int32_t toInt32(QStringView text) {
    if (const std::optional<int32_t> value = parseInt32(text))
        return *value;
    throw ConversionError(
        QStringLiteral("'%1' n'est pas un nombre entier valide").arg(text).toStdString());
}
