#pragma once

#include <QStringView>

#include <cstdint>
#include <optional>

// The integer conversion of the settings and the frame fields: leading blanks
// skipped, one optional sign, then decimal digits up to the end of the text.
// Anything else (an empty text, a letter, a trailing blank, a value outside
// the signed 32-bit range) gives no value.
std::optional<int32_t> toInt32(QStringView text);
