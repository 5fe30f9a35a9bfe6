/*
 * Derives the formats from the system locale once, keeping each only where it has the fixed shape,
 * and holds them in one shared static that setCurrent overwrites; readTime splits typed text at
 * the long time's separator.
 */
#include "platform/base/regional.h"

#include <QLocale>
#include <QRegularExpression>

namespace regional {
namespace {

Formats fromLocale(const QLocale& locale) {
    Formats formats;
    // The backreference demands the same separator in both places: "dd.MM.yyyy" is kept, while
    // "d/M/yy" or "yyyy-MM-dd" leaves the default.
    static const QRegularExpression dateShape(QStringLiteral("^dd([^dMy])MM\\1yyyy$"));
    const QString date = locale.dateFormat(QLocale::ShortFormat);
    if (dateShape.match(date).hasMatch())
        formats.shortDate = date;

    // Long time formats often end with the time zone ("HH:mm:ss t"): the
    // shape is read from the part before it.
    static const QRegularExpression timeShape(QStringLiteral("^HH([^Hms])mm\\1ss"));
    const QString time = locale.timeFormat(QLocale::LongFormat);
    const QRegularExpressionMatch match = timeShape.match(time);
    // Only the matched prefix is kept, so "HH:mm:ss t" gives "HH:mm:ss".
    if (match.hasMatch())
        formats.longTime = match.captured(0);

    const QString point = locale.decimalPoint();
    // A decimal point of more than one character leaves ".".
    if (point.size() == 1)
        formats.decimalSeparator = point.at(0);
    return formats;
}

Formats& inUse() {
    static Formats formats = fromLocale(QLocale::system());
    return formats;
}

} // namespace

const Formats& current() {
    return inUse();
}

Formats setCurrent(const Formats& formats) {
    Formats previous = inUse();
    inUse() = formats;
    return previous;
}

Formats fromLocaleName(const QString& localeName) {
    return fromLocale(QLocale(localeName));
}

QString shortDate(const QDate& date) {
    return date.toString(current().shortDate);
}
QString longTime(const QTime& time) {
    return time.toString(current().longTime);
}
QChar decimalSeparator() {
    return current().decimalSeparator;
}

std::optional<QTime> readTime(QStringView text) {
    // The shape "HH?mm?ss" puts the separator at position 2.
    const QChar separator = current().longTime.at(2);
    // Only the ends are trimmed, so a blank inside, as in "7: 05", makes a part with a non-digit
    // and fails.
    const QList<QStringView> parts = text.trimmed().split(separator);
    if (parts.size() < 2 || parts.size() > 3)
        return std::nullopt;
    int values[3] = {0, 0, 0};
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QStringView part = parts[i];
        if (part.isEmpty() || part.size() > 2)
            return std::nullopt;
        for (const QChar c : part) {
            if (c < u'0' || c > u'9')
                return std::nullopt;
            // Parts have at most two digits, so values stay within 0 to 99 and QTime's check
            // rejects the rest: "7:5" gives 07:05:00, "25:00" gives nothing.
            values[i] = values[i] * 10 + (c.unicode() - u'0');
        }
    }
    const QTime time(values[0], values[1], values[2]);
    return time.isValid() ? std::optional<QTime>(time) : std::nullopt;
}

} // namespace regional
