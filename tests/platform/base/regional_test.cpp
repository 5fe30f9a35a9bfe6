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
        const regional::Formats formats = regional::fromLocaleName(name);
        EXPECT_EQ(formats.shortDate, "dd/MM/yyyy") << name;
        EXPECT_EQ(formats.longTime, "HH:mm:ss") << name;
        EXPECT_EQ(formats.decimalSeparator, u'.') << name;
    }
}

TEST(Regional, FormatsTodayAndTheTimeWithTwoDigitParts) {
    const regional::Formats previous = regional::setCurrent(regional::fromLocaleName("fr_FR"));
    EXPECT_EQ(regional::shortDate(QDate(2024, 3, 5)), "05/03/2024");
    EXPECT_EQ(regional::longTime(QTime(9, 5, 7)), "09:05:07");
    EXPECT_EQ(regional::decimalSeparator(), u',');
    regional::setCurrent(previous);
}
