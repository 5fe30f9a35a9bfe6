/*
 * Converts between sample text and numbers whatever the locale, using std::to_chars and
 * std::from_chars. Formatting asks for guardDigits more digits than it keeps and rounds the
 * decimal string itself, half up on the magnitude: 0.125 with 2 decimals gives "0.13". Parsing
 * copies the accepted prefix into a plain ASCII number for from_chars to read.
 */
#include "controls/sample_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace {

// Longest fixed-point tail; more digits carry no information in a double.
constexpr int maxDecimals = 18;
// Digits taken beyond the rounding position, so that a half is told exactly.
constexpr int guardDigits = 20;

// Adds one unit in the last place of a string of decimal digits.
void incrementDigits(std::string& digits) {
    // Carries through trailing nines: "199" becomes "200", and "99" becomes "100" through the
    // inserted leading 1.
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
}

// Decimal text of `magnitude` (not negative), cut after `kept` digits of the
// fraction and rounded half up: the integer digits and the kept fraction.
std::string roundedFixed(double magnitude, int kept) {
    // Room for the 309 integer digits of the largest double plus at most 38 fraction digits.
    char buffer[512];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                      std::chars_format::fixed, kept + guardDigits);
    const std::string text(buffer, result.ptr);
    const auto dot = text.find('.');
    // The integer digits joined with the kept fraction digits; the character after them decides
    // the rounding. For 3.14159 with kept 2 this gives "314", and the next digit '1' leaves it as
    // it is.
    std::string digits = text.substr(0, dot) + text.substr(dot + 1, kept);
    if (text[dot + 1 + kept] >= '5')
        incrementDigits(digits);
    return digits;
}

// Keeps two significant digits, rounded on the third. For 9.96, the digits "99" and the '6' carry
// to "100", which drops a digit and raises the exponent, giving " 1.0E+0001". Positive values get
// a leading space instead of a sign.
QString exponentForm(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                      std::chars_format::scientific, guardDigits);
    const std::string text(buffer, result.ptr);
    const auto e = text.find('e');
    int exponent = std::stoi(text.substr(e + 1));
    std::string digits = text.substr(0, 1) + text.substr(2, 1);
    if (text[3] >= '5')
        incrementDigits(digits);
    if (digits.size() > 2) {
        digits.pop_back();
        ++exponent;
    }
    char exp[8];
    const auto expEnd = std::to_chars(exp, exp + sizeof exp, std::abs(exponent)).ptr;
    std::string expDigits(exp, expEnd);
    // The exponent is padded to four digits.
    if (expDigits.size() < 4)
        expDigits.insert(0, 4 - expDigits.size(), '0');
    const std::string out = std::string(value < 0 ? "-" : " ") + digits[0] + '.' + digits[1] + 'E' +
                            (exponent < 0 ? '-' : '+') + expDigits;
    return QString::fromLatin1(out);
}

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

} // namespace

QString FormatScaleValue(int decimals, double value) {
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (decimals < 0)
        return exponentForm(value);
    // Asking for more than 18 decimals gives 18.
    decimals = std::min(decimals, maxDecimals);
    std::string digits = roundedFixed(std::fabs(value), decimals);
    // A result that rounds to all zeros loses its minus sign: -0.004 with 2 decimals gives "0.00".
    const bool zero = digits.find_first_not_of('0') == std::string::npos;
    // The integer part gives at least one digit, so the point always goes after one.
    if (decimals > 0)
        digits.insert(digits.size() - size_t(decimals), 1, '.');
    if (value < 0 && !zero)
        digits.insert(0, 1, '-');
    return QString::fromLatin1(digits);
}

// Builds a number from_chars accepts: missing integer digits become "0", so ".5" reads 0.5 and "-"
// reads -0. An exponent mark without digits is dropped, so "2e" reads 2.
double ParseSampleValue(QStringView text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == u' ')
        ++i;
    std::string number;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        number += char(text[i++].unicode());
    std::string integer;
    while (i < n && isDigit(text[i]))
        integer += char(text[i++].unicode());
    std::string fraction;
    if (i < n && text[i] == u'.') {
        ++i;
        while (i < n && isDigit(text[i]))
            fraction += char(text[i++].unicode());
    }
    number += integer.empty() ? "0" : integer;
    if (!fraction.empty())
        number += '.' + fraction;
    char exponentSign = '+';
    if (i < n && (text[i] == u'E' || text[i] == u'e')) {
        ++i;
        std::string exponent;
        if (i < n && (text[i] == u'+' || text[i] == u'-'))
            exponentSign = char(text[i++].unicode());
        while (i < n && isDigit(text[i]))
            exponent += char(text[i++].unicode());
        if (!exponent.empty())
            number += std::string("e") + exponentSign + exponent;
    }
    // A leading '+' is skipped because from_chars does not accept it.
    const char* begin = number.data() + (number[0] == '+' ? 1 : 0);
    double value = 0;
    const auto result = std::from_chars(begin, number.data() + number.size(), value);
    // from_chars reports overflow and underflow alike; the exponent's sign picks the result:
    // "1e-999" gives 0, "-1e999" gives minus infinity.
    if (result.ec == std::errc::result_out_of_range) {
        const bool negative = number[0] == '-';
        if (exponentSign == '-')
            return negative ? -0.0 : 0.0;
        return negative ? -HUGE_VAL : HUGE_VAL;
    }
    return value;
}

// Each call moves rest_ past one ";": "a;;b" gives "a", "" and "b", while "a;" gives only "a"
// because the rest is then empty.
bool SampleFields::next(QStringView& field) {
    if (rest_.isEmpty())
        return false;
    const qsizetype separator = rest_.indexOf(u';');
    if (separator < 0) {
        field = rest_;
        rest_ = {};
    } else {
        field = rest_.left(separator);
        rest_ = rest_.mid(separator + 1);
    }
    return true;
}
