#include "platform/base/regional.h"

#include <QLocale>
#include <QRegularExpression>

namespace regional {
namespace {

Formats fromLocale(const QLocale& locale) {
    Formats formats;
    static const QRegularExpression dateShape(QStringLiteral("^dd([^dMy])MM\\1yyyy$"));
    const QString date = locale.dateFormat(QLocale::ShortFormat);
    if (dateShape.match(date).hasMatch())
        formats.shortDate = date;

    // Long time formats often end with the time zone ("HH:mm:ss t"): the
    // shape is read from the part before it.
    static const QRegularExpression timeShape(QStringLiteral("^HH([^Hms])mm\\1ss"));
    const QString time = locale.timeFormat(QLocale::LongFormat);
    const QRegularExpressionMatch match = timeShape.match(time);
    if (match.hasMatch())
        formats.longTime = match.captured(0);

    const QString point = locale.decimalPoint();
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

} // namespace regional
