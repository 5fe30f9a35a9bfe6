#pragma once

#include <QStringView>

#include <cstdint>
#include <optional>
#include <stdexcept>

// Integer texts as the programs read them: leading blanks, one optional sign,
// then decimal digits, the whole text, within the signed 32-bit range.
std::optional<int32_t> parseInt32(QStringView text);

// The conversion error of a text that is not an integer.
class ConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// As parseInt32, raising ConversionError for a text that does not convert.
int32_t toInt32(QStringView text);
