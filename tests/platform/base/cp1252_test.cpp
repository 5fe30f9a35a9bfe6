/*
 * Tests the cp1252 conversions in both directions. decode maps each of the 256 bytes to one
 * character and encode maps it back. Any character the code page lacks becomes the single
 * substitute byte 0x1A. splitLines accepts CR LF, CR or LF as a break, and encodeLines ends every
 * line with CR LF.
 */
#include "platform/base/cp1252.h"

#include <gtest/gtest.h>

// Each non-ASCII character here encodes to exactly one byte, and decoding those bytes gives back
// the same string.
TEST(Cp1252, AccentsAndTypographicSignsRoundTrip) {
    const QString text = QStringLiteral("entête é ° « » ’");
    const QByteArray bytes = cp1252::encode(text);
    EXPECT_EQ(bytes, QByteArray("ent\xEAte \xE9 \xB0 \xAB \xBB \x92"));
    EXPECT_EQ(cp1252::decode(bytes), text);
}

// Decoding all 256 bytes and encoding the result must return the same bytes, so the mapping is one
// to one. This holds even for undefined bytes such as 0x81 and 0x9D, which decode to the control
// character of the same number.
TEST(Cp1252, EveryByteHasOneCharacterAndComesBack) {
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = cp1252::decode(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(text[0x41], u'A');
    EXPECT_EQ(text[0x00], QChar(0));
    EXPECT_EQ(text[0x80], QChar(0x20AC)) << "euro sign";
    EXPECT_EQ(text[0x8A], QChar(0x0160));
    EXPECT_EQ(text[0x9F], QChar(0x0178));
    EXPECT_EQ(text[0x81], QChar(0x0081)) << "undefined: the control of the same number";
    EXPECT_EQ(text[0x9D], QChar(0x009D));
    EXPECT_EQ(text[0xA0], QChar(0x00A0));
    EXPECT_EQ(text[0xFF], QChar(0x00FF));
    EXPECT_EQ(cp1252::encode(text), all);
}

// Each missing character costs one substitute byte. The emoji is a surrogate pair but gives one
// 0x1A, not two. After c, the controls 0x80 and 0x8A and the lone low surrogate give three 0x1A,
// and the lone high surrogate after d gives one more.
TEST(Cp1252, CharactersOutsideTheCodePageBecomeOneSubstitute) {
    const QString text = QStringLiteral("a\u4E2Db\U0001F600c") + QChar(0x0080) + QChar(0x008A) +
                         QChar(0xDC00) + u'd' + QChar(0xD83D);
    EXPECT_EQ(cp1252::encode(text), QByteArray("a\x1A"
                                               "b\x1A"
                                               "c\x1A\x1A\x1A"
                                               "d\x1A"));
}

TEST(Cp1252, LinesEndWithAnyOfTheThreeBreaksAndAreWrittenWithCrLf) {
    EXPECT_EQ(cp1252::splitLines(QStringLiteral("a\r\nb\rc\nd")),
              (QStringList{"a", "b", "c", "d"}));
    // A final break ends the last line rather than opening an empty one, but two breaks in a row
    // do give an empty line.
    EXPECT_EQ(cp1252::splitLines(QStringLiteral("a\r\n\r\nb\r\n")), (QStringList{"a", "", "b"}));
    EXPECT_TRUE(cp1252::splitLines(QString()).isEmpty());
    EXPECT_EQ(cp1252::encodeLines({"x", "é"}), QByteArray("x\r\n\xE9\r\n"));
}
