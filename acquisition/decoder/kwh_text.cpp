/*
 * Turns a decimal count of Wh into kWh text with three decimals and the regional separator, and
 * lays out a nine-digit historic index. The count goes through a local parser that takes leading
 * blanks, an optional sign and digits.
 */
#include "acquisition/decoder/kwh_text.h"

#include "platform/base/regional.h"
#include "state/text_helpers.h"

#include <cstdint>

namespace {

// Whole-text decimal integer of up to 18 digits.
std::optional<int64_t> parseCount(QStringView text) {
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    // Rejects a sign with no digits. The 18-digit cap keeps value * 10 + digit below the int64_t
    // limit, so the loop cannot overflow.
    if (i == text.size() || text.size() - i > 18)
        return std::nullopt;
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
    }
    return negative ? -value : value;
}

} // namespace

std::optional<QString> kwhText(QStringView whCount) {
    const std::optional<int64_t> wh = parseCount(whCount);
    if (!wh)
        return std::nullopt;
    // A count of "-0" parses to 0, so it shows no minus sign.
    const int64_t magnitude = *wh < 0 ? -*wh : *wh;
    QString text = *wh < 0 ? QStringLiteral("-") : QString();
    text += QString::number(magnitude / 1000);
    text += regional::decimalSeparator();
    // Pads the Wh remainder to three digits: "-1005" gives "-1", the separator, then "005".
    text += QStringLiteral("%1").arg(magnitude % 1000, 3, 10, QLatin1Char('0'));
    return text;
}

QString historicIndexText(const QString& nineDigits) {
    return supprime_zero(nineDigits.left(6)) + u',' + nineDigits.mid(6, 3) + QStringLiteral(" kWh");
}
