/*
 * Keeps the re-arm delay within 1 to 1440 minutes, both when the field is left and when an alert
 * fires. A string of digits too long for an int32 still counts as the maximum rather than as an
 * error.
 */
#include "publishing/alerts/reactivation.h"

#include "platform/base/int_text.h"

#include <algorithm>

namespace reactivation {

namespace {

// Digits alone: a number, however large.
bool chiffres_seuls(const QString& texte) {
    const QString chiffres = texte.trimmed();
    return !chiffres.isEmpty() &&
           std::all_of(chiffres.begin(), chiffres.end(), [](QChar c) { return c.isDigit(); });
}

} // namespace

QString borne(const QString& texte) {
    // Too many digits for an integer: above every delay.
    if (!parseInt32(texte) && chiffres_seuls(texte))
        return QString::number(kMaximum);
    // toInt32 throws ConversionError for any other non-integer. "-5" gives "1", "2000" gives
    // "1440", and "0042" reaches the end and stays as typed.
    if (toInt32(texte) < kMinimum)
        return QString::number(kMinimum);
    if (toInt32(texte) > kMaximum)
        return QString::number(kMaximum);
    return texte;
}

int32_t minutes(const QString& alerte_reactivation) {
    if (const std::optional<int32_t> delai = parseInt32(alerte_reactivation))
        return std::clamp(*delai, kMinimum, kMaximum);
    // "99999999999" fails parseInt32 but is all digits, giving 1440; "abc" gives 60.
    return chiffres_seuls(alerte_reactivation) ? kMaximum : kDefault;
}

} // namespace reactivation
