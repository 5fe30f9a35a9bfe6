/*
 * Table-driven checks of FormatScaleValue and ParseSampleValue, a check that neither follows the C
 * locale, and a check of SampleFields splitting a line on semicolons. Each table row is one
 * parameterised case, and gtest names it in failures through its PrintTo.
 */
#include "controls/sample_text.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>

namespace {

// A negative decimals count selects the exponent form, as the last four rows show.
struct FormatCase {
    int decimals;
    double value;
    const char* text;
};

void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << c.value << " with " << c.decimals << " decimals";
}

class FormatScaleValueTest : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatScaleValueTest, GivesTheFixedOrExponentText) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(FormatScaleValue(c.decimals, c.value), QString::fromLatin1(c.text));
}

// Halves round away from zero (2.5 gives "3", -2.5 gives "-3", 0.125 gives "0.13"). A negative
// value that rounds to zero prints with no sign. Exponent text starts with a space for
// non-negative values and has a four-digit exponent, and 99.6 carries into " 1.0E+0002".
INSTANTIATE_TEST_SUITE_P(
    Table, FormatScaleValueTest,
    testing::Values(FormatCase{1, 50, "50.0"}, FormatCase{0, 12.6, "13"},
                    FormatCase{2, -0.125, "-0.13"}, FormatCase{2, 0.125, "0.13"},
                    FormatCase{0, 2.5, "3"}, FormatCase{0, -2.5, "-3"}, FormatCase{1, 0, "0.0"},
                    FormatCase{2, -0.001, "0.00"}, FormatCase{1, 45.000001525878906, "45.0"},
                    FormatCase{0, 1234567, "1234567"}, FormatCase{1, 9.96, "10.0"},
                    FormatCase{-1, 100, " 1.0E+0002"}, FormatCase{-1, -0.00125, "-1.3E-0003"},
                    FormatCase{-1, 99.6, " 1.0E+0002"}, FormatCase{-1, 0, " 0.0E+0000"}));

struct ParseCase {
    const char* text;
    double value;
};

void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class ParseSampleValueTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseSampleValueTest, ReadsTheLeadingNumber) {
    const ParseCase& c = GetParam();
    EXPECT_DOUBLE_EQ(ParseSampleValue(QString::fromLatin1(c.text)), c.value) << c.text;
}

// Parsing skips leading spaces and stops at the first character that cannot continue the number,
// so "12,5" gives 12. Text that does not start with a number, such as "abc", "-x" or "E5", gives
// 0.
INSTANTIATE_TEST_SUITE_P(Table, ParseSampleValueTest,
                         testing::Values(ParseCase{" 12.5", 12.5}, ParseCase{"", 0},
                                         ParseCase{"   ", 0}, ParseCase{"-3", -3},
                                         ParseCase{"+7", 7}, ParseCase{"2E3", 2000},
                                         ParseCase{"2e-1", 0.2}, ParseCase{".5", 0.5},
                                         ParseCase{"abc", 0}, ParseCase{"-x", 0},
                                         ParseCase{"E5", 0}, ParseCase{"12,5", 12},
                                         ParseCase{"00120", 120}, ParseCase{"1E30", 1e30}));

TEST(ParseSampleValue, OverflowGivesAnInfiniteValueAndUnderflowZero) {
    EXPECT_TRUE(std::isinf(ParseSampleValue(u"1E999")));
    EXPECT_LT(ParseSampleValue(u"-1E999"), 0);
    EXPECT_EQ(ParseSampleValue(u"1E-999"), 0);
}

TEST(SampleText, IgnoresTheFrenchLocale) {
    // Copied because the next setlocale call may overwrite the string it returns; the copy is what
    // restores the locale at the end.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    if (std::setlocale(LC_ALL, "fr_FR.UTF-8") == nullptr)
        GTEST_SKIP() << "no French locale here";
    EXPECT_EQ(ParseSampleValue(u"4.5"), 4.5);
    EXPECT_EQ(FormatScaleValue(1, 4.5), "4.5");
    std::setlocale(LC_ALL, previous.c_str());
}

// Calls next until it returns false, keeping each field in order.
QStringList fieldsOf(const QString& line) {
    QStringList fields;
    SampleFields cursor(line);
    QStringView field;
    while (cursor.next(field))
        fields << field.toString();
    return fields;
}

// A trailing semicolon ends the last field without opening another. A lone ";" still yields one
// empty field, and an empty line yields none.
TEST(SampleFields, SplitsOnSemicolonsAndATrailingOneOpensNoField) {
    EXPECT_EQ(fieldsOf(""), QStringList{});
    EXPECT_EQ(fieldsOf("12;"), QStringList{"12"});
    EXPECT_EQ(fieldsOf("1;2;"), (QStringList{"1", "2"}));
    EXPECT_EQ(fieldsOf("1;;2"), (QStringList{"1", "", "2"}));
    EXPECT_EQ(fieldsOf("7"), QStringList{"7"});
    EXPECT_EQ(fieldsOf(";"), QStringList{""});
}

} // namespace
