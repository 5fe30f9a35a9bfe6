#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// A count of Wh as kWh with exactly three decimals, at least one digit before
// the regional decimal separator and no thousands separator (012345678 gives
// 12345.678 with a point). The count is leading blanks, an optional sign and
// decimal digits, as a whole; nothing when it is not such a number.
std::optional<QString> kwhText(QStringView whCount);

// A historic index of nine digits as shown: the first six without leading
// zeros, a comma, the last three, " kWh" (000000123 gives 0,123 kWh).
QString historicIndexText(const QString& nineDigits);
