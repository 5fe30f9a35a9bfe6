/*
 * Skips blanks and reads one sign, then builds the digits in 64 bits and stops as soon as the
 * magnitude passes the bound for its sign.
 */
#include "platform/int_text.h"

std::optional<int32_t> toInt32(QStringView text) {
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == u' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    if (i == text.size())
        return std::nullopt;

    int64_t magnitude = 0;
    // The negative limit is 2147483648, so "-2147483648" parses while "2147483648" fails; checking
    // after each digit keeps magnitude far from 64-bit overflow.
    const int64_t limit = negative ? -int64_t(INT32_MIN) : int64_t(INT32_MAX);
    for (; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        magnitude = magnitude * 10 + (c - u'0');
        if (magnitude > limit)
            return std::nullopt;
    }
    return static_cast<int32_t>(negative ? -magnitude : magnitude);
}
