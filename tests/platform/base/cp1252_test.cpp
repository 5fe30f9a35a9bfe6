#include "platform/base/cp1252.h"

#include <gtest/gtest.h>

TEST(Cp1252, AccentsAndTypographicSignsRoundTrip) {
    const QString text = QStringLiteral("entête é ° « » ’");
    const QByteArray bytes = cp1252::encode(text);
    EXPECT_EQ(bytes, QByteArray("ent\xEAte \xE9 \xB0 \xAB \xBB \x92"));
    EXPECT_EQ(cp1252::decode(bytes), text);
}

TEST(Cp1252, LinesEndWithAnyOfTheThreeBreaksAndAreWrittenWithCrLf) {
    EXPECT_EQ(cp1252::splitLines(QStringLiteral("a\r\nb\rc\nd")),
              (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(cp1252::splitLines(QStringLiteral("a\r\n\r\nb\r\n")), (QStringList{"a", "", "b"}));
    EXPECT_TRUE(cp1252::splitLines(QString()).isEmpty());
    EXPECT_EQ(cp1252::encodeLines({"x", "é"}), QByteArray("x\r\n\xE9\r\n"));
}
