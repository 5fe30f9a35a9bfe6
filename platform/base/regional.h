#pragma once

#include <QChar>
#include <QDate>
#include <QString>
#include <QTime>

#include <optional>

// The regional formats that texts are cut from by character position: a short
// date of the shape dd/mm/yyyy, a long time of the shape hh:mm:ss (two-digit
// hours) and the decimal separator. Taken from the user's locale where it has
// those shapes, else those shapes with "/" and ":".
namespace regional {

struct Formats {
    QString shortDate = QStringLiteral("dd/MM/yyyy"); // QDate::toString pattern
    QString longTime = QStringLiteral("HH:mm:ss");    // QTime::toString pattern
    QChar decimalSeparator = u'.';
};

// Formats of the system locale, read once.
const Formats& current();
// Replaces the formats in use (tests); returns the previous ones.
Formats setCurrent(const Formats& formats);
// Formats that a locale gives, reduced to the shapes above.
Formats fromLocaleName(const QString& localeName);

QString shortDate(const QDate& date);
QString longTime(const QTime& time);
QChar decimalSeparator();

// A time of day typed in the long time's shape: hours, minutes and optional
// seconds of one or two digits each, joined by the long time's separator,
// blanks around allowed. Nothing for any other text or a part out of range.
std::optional<QTime> readTime(QStringView text);

} // namespace regional
