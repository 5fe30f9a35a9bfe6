#include "publishing/alerts/reactivation.h"

#include "platform/base/int_text.h"

#include <algorithm>

namespace reactivation {

QString borne(const QString& texte) {
    if (toInt32(texte) < kMinimum)
        return QString::number(kMinimum);
    if (toInt32(texte) > kMaximum)
        return QString::number(kMaximum);
    return texte;
}

int32_t minutes(const QString& alerte_reactivation) {
    return std::clamp(parseInt32(alerte_reactivation).value_or(kDefault), kMinimum, kMaximum);
}

} // namespace reactivation
