/*
 * Checks regional formats. fromLocaleName builds formats from a locale name, and setCurrent
 * installs them and returns the previous ones. shortDate, longTime, decimalSeparator and readTime
 * all use the current formats. Each test that changes the current formats puts the previous ones
 * back.
 */
#include "platform/base/regional.h"

#include <gtest/gtest.h>

TEST(Regional, FrenchLocaleGivesTheAssumedShapesAndAComma) {
    const regional::Formats fr = regional::fromLocaleName("fr_FR");
    EXPECT_EQ(fr.shortDate, "dd/MM/yyyy");
    EXPECT_EQ(fr.longTime, "HH:mm:ss");
    EXPECT_EQ(fr.decimalSeparator, u',');
}

TEST(Regional, LocalesOfOtherShapesFallBackToTheAssumedShapes) {
    // The C and US locales write d/M/yy and h:mm:ss AP.
    for (const char* name : {"C", "en_US"}) {
        // The date and time shapes stay the assumed ones for every locale, but the decimal
        // separator still follows the locale, here a dot.
        const regional::Formats formats = regional::fromLocaleName(name);
        EXPECT_EQ(formats.shortDate, "dd/MM/yyyy") << name;
        EXPECT_EQ(formats.longTime, "HH:mm:ss") << name;
        EXPECT_EQ(formats.decimalSeparator, u'.') << name;
    }
}

// Day, month, hour, minute and second are all padded to two digits, so 5 March at 9:05:07 gives
// 05/03/2024 and 09:05:07.
TEST(Regional, FormatsTodayAndTheTimeWithTwoDigitParts) {
    const regional::Formats previous = regional::setCurrent(regional::fromLocaleName("fr_FR"));
    EXPECT_EQ(regional::shortDate(QDate(2024, 3, 5)), "05/03/2024");
    EXPECT_EQ(regional::longTime(QTime(9, 5, 7)), "09:05:07");
    EXPECT_EQ(regional::decimalSeparator(), u',');
    regional::setCurrent(previous);
}

// Hours and minutes are required and seconds are optional. One-digit parts and blanks around the
// text are accepted.
TEST(Regional, ReadsTimesTypedInTheLongTimeShape) {
    const std::pair<const char*, QTime> read[] = {
        {"08:00:00", QTime(8, 0)}, {"8:5", QTime(8, 5)}, {" 23:59:59 ", QTime(23, 59, 59)}};
    for (const auto& [text, time] : read)
        EXPECT_EQ(regional::readTime(QString::fromLatin1(text)), time) << text;
    // Rejected: empty text, an hour alone, 24 as an hour or 60 as minutes, a fourth part, letters
    // and another separator.
    for (const char* text : {"", "8", "24:00:00", "08:60", "08:00:00:00", "8h00", "08:0a", "0"})
        EXPECT_FALSE(regional::readTime(QString::fromLatin1(text))) << text;

    // The separator is taken from the current longTime shape, so with dots the colon form is
    // refused.
    regional::Formats dotted;
    dotted.longTime = QStringLiteral("HH.mm.ss");
    const regional::Formats previous = regional::setCurrent(dotted);
    EXPECT_EQ(regional::readTime(u"18.30.00"), QTime(18, 30));
    EXPECT_FALSE(regional::readTime(u"18:30:00"));
    regional::setCurrent(previous);
}
