#pragma once

#include <QString>

#include <cstdint>

// The delay, in minutes, after which a fired after-delay alert is armed again.
namespace reactivation {

inline constexpr int32_t kMinimum = 1;
inline constexpr int32_t kMaximum = 1440;
inline constexpr int32_t kDefault = 60;

// The delay field's text once it is left: below 1 gives "1", above 1440
// (also beyond the integers) gives "1440", a number in range stays as typed
// (leading zeros included).
// Throws ConversionError for a text that is not an integer.
QString borne(const QString& texte);

// The delay used when an alert fires: the default for a text that is not an
// integer (a hand-edited file), else the number kept within 1 to 1440.
int32_t minutes(const QString& alerte_reactivation);

} // namespace reactivation
