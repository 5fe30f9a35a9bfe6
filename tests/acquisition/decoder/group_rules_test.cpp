/*
 * Checks the decoder's pure rules one at a time, with no window: the check character of a group,
 * where historic and standard groups find their label, data and check, how the labels present
 * decide the frame kind, how the packet counters wrap, how kWh readings become text with the
 * regional decimal separator, how data splits into fields, and the gauge zone limits. Most tests
 * are tables: every row goes through the rule under test, and the packet is printed on failure so
 * the failing row can be found. The KwhText fixture swaps the regional formats and puts the
 * previous ones back in TearDown, so later tests keep their separator.
 */
#include "acquisition/decoder/decoding_gates.h"
#include "acquisition/decoder/field_split.h"
#include "acquisition/decoder/group_checks.h"
#include "acquisition/decoder/kwh_text.h"
#include "acquisition/decoder/scale_rules.h"
#include "platform/base/regional.h"

#include <gtest/gtest.h>

using decoding_gates::FrameKind;

TEST(GroupRules, CheckCharactersOfTheDocumentedExamples) {
    // A historic check covers label, SP and data. The standard example also covers the TAB after
    // the data.
    EXPECT_EQ(tic::checkCharacter("IINST 002"), 'Y');
    EXPECT_EQ(tic::checkCharacter("ISOUSC 45"), '?');
    EXPECT_EQ(tic::checkCharacter("IRMS1\t002\t"), '0');
}

// searchText may carry the leading LF, as "\nBASE" does. width is the fixed data length read after
// the label and its SP.
TEST(GroupRules, HistoricGroupPlaces) {
    struct Case {
        QByteArray packet;
        QByteArray searchText;
        int width;
        QByteArray data;
        bool passes;
    };
    // In the absent-label row, locate gives 0, so the data starts at 0 + 4 (length of "PEJP") + 1
    // (the SP) = 1-based place 5. That is the 'O' of "ADCO", followed by " 0".
    const Case cases[] = {
        {"\nIINST 002 Y\r\nIMAX 045 H", "IINST", 3, "002", true},
        {"\nIINST 002 Z\r\nIMAX 045 H", "IINST", 3, "002", false},
        // The separator before the check character is not read.
        {"\nIINST 002\tY\r", "IINST", 3, "002", true},
        // The last group of a packet has no CR.
        {"\nADCO 021861348497 L\r\nIINST 002 Y", "IINST", 3, "002", true},
        // Check character past the end, data cut at the end.
        {"\nIINST 002 ", "IINST", 3, "002", false},
        {"\nIINST 0", "IINST", 3, "0", false},
        {"\nIINST", "IINST", 3, "", false},
        // BASE searched with its LF: data after the label and SP.
        {"\nOPTARIF BASE 0\r\nBASE 012345678 /", "\nBASE", 9, "012345678", true},
        // Absent label: copies from the start of the packet.
        {"\nADCO 021861348497 L", "PEJP", 3, "O 0", false},
    };
    for (const Case& c : cases) {
        const tic::Packet packet(c.packet);
        const tic::Group g = tic::historicGroup(packet, c.searchText, c.width);
        // Data and check result are compared separately, so a row can show data read while the
        // check still fails.
        EXPECT_EQ(g.data, c.data) << c.packet.toStdString();
        EXPECT_EQ(g.passes, c.passes) << c.packet.toStdString();
    }
}

TEST(GroupRules, StandardGroupPlaces) {
    struct Case {
        QByteArray packet;
        QByteArray label;
        QByteArray data;
        bool passes;
    };
    // Standard data runs from the TAB after the label to the TAB before the check character. A
    // DATE group's stamp keeps its second TAB in the data.
    const Case cases[] = {
        {"\nIRMS1\t002\t0\r\nURMS1\t236\t", "IRMS1", "002", true},
        {"\nIRMS1\t002\t1\r\nURMS1\t236\t", "IRMS1", "002", false},
        // A time stamp and its TAB belong to the data.
        {"\nDATE\tH230316104512\t\t" +
             QByteArray(1, tic::checkCharacter("DATE\tH230316104512\t\t")) + "\r",
         "DATE", "H230316104512\t", true},
        // The last group has no CR and never passes.
        {"\nADSC\t031764953443\tS\r\nIRMS1\t002\t0", "IRMS1", "", false},
        {"\nIRMS1", "IRMS1", "", false},
        {"", "IRMS1", "", false},
    };
    for (const Case& c : cases) {
        const tic::Packet packet(c.packet);
        const tic::Group g = tic::standardGroup(packet, c.label);
        EXPECT_EQ(g.data, c.data) << c.packet.toStdString();
        EXPECT_EQ(g.passes, c.passes) << c.packet.toStdString();
    }
}

TEST(GroupRules, AnAbsentLabelNeverPasses) {
    // The characters at the absent label's places would make a good group.
    const tic::Packet absent("\nABCDE45 ?");
    // "ISOUSC" is absent, so the data starts at 0 + 6 + 1 = place 7: "45", followed by '?'. '?' is
    // the right check for "ISOUSC 45", so only the missing label makes this fail.
    const tic::Group historic = tic::historicGroup(absent, "ISOUSC", 2);
    EXPECT_EQ(historic.data, "45");
    EXPECT_FALSE(historic.passes);
    const QByteArray address = "\nADSC\t031764953300\t6\r\nPRM\t1\t";
    // Guards the case: the character after the copied data is a matching check for the text before
    // it. The false result can then only come from the absent EAIT.
    ASSERT_EQ(tic::checkCharacter("\nADSC\t031764953300\t6"), '6');
    const tic::Packet packet(address);
    const tic::Group standard = tic::standardGroup(packet, "EAIT");
    EXPECT_EQ(standard.data, "031764953300");
    EXPECT_FALSE(standard.passes);
}

TEST(FrameRules, FirstTextFoundDecidesTheKind) {
    // ADCO wins over an earlier JAUNE, and ADSC counts only with a TAB after it. Matching is case
    // sensitive, and an empty packet is none.
    const std::pair<QByteArray, FrameKind> cases[] = {
        {"\nJAUNE x\r\nADCO y", FrameKind::historique},
        {"\nADSC\tx\r\nJAUNE", FrameKind::standard},
        {"\nADSC\r\nADCO", FrameKind::historique},
        {"\nJAUNE\r\nCONTRAT", FrameKind::jaune},
        {"CONTRAT", FrameKind::contrat},
        {"adco", FrameKind::none},
        {"", FrameKind::none},
    };
    for (const auto& [packet, kind] : cases)
        EXPECT_EQ(decoding_gates::frameKind(tic::Packet(packet)), kind) << packet.toStdString();
}

TEST(FrameRules, CountersWrapToTwo) {
    EXPECT_EQ(decoding_gates::nextMeterCount(0), 1);
    EXPECT_EQ(decoding_gates::nextMeterCount(999999), 1000000);
    // The meter count goes from 1000000 to 2, not 0 or 1. The switch count wraps to 2 after
    // 999999.
    EXPECT_EQ(decoding_gates::nextMeterCount(1000000), 2);
    EXPECT_EQ(decoding_gates::nextSwitchCount(4), 5);
    EXPECT_EQ(decoding_gates::nextSwitchCount(999999), 2);
    EXPECT_TRUE(decoding_gates::dropped(0, 1));
    EXPECT_FALSE(decoding_gates::dropped(1, 1));
    EXPECT_TRUE(decoding_gates::dropped(1, 2));
    EXPECT_FALSE(decoding_gates::dropped(0, 0));
}

class KwhText : public ::testing::Test {
protected:
    void use(QChar separator) {
        regional::Formats formats;
        formats.decimalSeparator = separator;
        // Keeps the formats in force before the change, so TearDown can restore them even when an
        // expectation fails midway.
        previous_ = regional::setCurrent(formats);
    }
    void TearDown() override { regional::setCurrent(previous_); }
    regional::Formats previous_;
};

TEST_F(KwhText, ExactDivisionWithTheRegionalSeparator) {
    use(u'.');
    EXPECT_EQ(kwhText(u"012345678"), QStringLiteral("12345.678"));
    EXPECT_EQ(kwhText(u"123456789"), QStringLiteral("123456.789"));
    // Three decimals are always split off and leading zeros dropped: "000000042" gives "0.042",
    // and "-5" gives "-0.005". Any non-digit, or empty text, gives no value.
    EXPECT_EQ(kwhText(u"000000042"), QStringLiteral("0.042"));
    EXPECT_EQ(kwhText(u"031764953443"), QStringLiteral("31764953.443"));
    EXPECT_EQ(kwhText(u"-5"), QStringLiteral("-0.005"));
    EXPECT_EQ(kwhText(u"01234567X"), std::nullopt);
    EXPECT_EQ(kwhText(u""), std::nullopt);
    use(u',');
    EXPECT_EQ(kwhText(u"012345678"), QStringLiteral("12345,678"));
}

TEST(HistoricIndexText, SixDigitsCommaThreeDigits) {
    EXPECT_EQ(historicIndexText("012345678"), QStringLiteral("12345,678 kWh"));
    // Leading zeros go and " kWh" is appended: "000000123" gives "0,123 kWh".
    EXPECT_EQ(historicIndexText("000000123"), QStringLiteral("0,123 kWh"));
}

TEST(FieldSplit, DelimitersBlanksAndQuotes) {
    // The rows show ':' as separator and leading blanks dropped. A blank field becomes empty, but
    // a trailing blank field is dropped. Quotes enclose separators, "" inside quotes is one quote,
    // an unclosed quote runs to the end, and a NUL ends the data.
    const std::pair<QString, QStringList> cases[] = {
        {"08:15:21:11:12:DP:00120:00", {"08", "15", "21", "11", "12", "DP", "00120", "00"}},
        {"08:15:21:11:12:  :00120:00", {"08", "15", "21", "11", "12", "", "00120", "00"}},
        {"000123:000045:000000:001000", {"000123", "000045", "000000", "001000"}},
        {"  a b", {"a", "b"}},
        {"a::b", {"a", "", "b"}},
        {"a:", {"a", ""}},
        {"a: ", {"a"}},
        {":a", {"", "a"}},
        {"\"x:\"\"y\":z", {"x:\"y", "z"}},
        {"\"open", {"open"}},
        {"", {}},
        {QString("a") + QChar(0) + ":b", {"a"}},
    };
    for (const auto& [data, fields] : cases)
        EXPECT_EQ(splitFields(data), fields) << data.toStdString();
}

TEST(ScaleRules, ZoneLimitsAndSubscribedCurrent) {
    EXPECT_EQ(scale_rules::zone1Limit(45), 32);
    EXPECT_EQ(scale_rules::zone2Limit(45), 39);
    EXPECT_EQ(scale_rules::zone1Limit(30), 21);
    EXPECT_EQ(scale_rules::zone2Limit(30), 26);
    // In these rows the result is five times the first argument without the flag, and five thirds
    // of it with the flag: 12 gives 20.
    EXPECT_EQ(scale_rules::subscribedCurrent(6, false), 30);
    EXPECT_EQ(scale_rules::subscribedCurrent(9, false), 45);
    EXPECT_EQ(scale_rules::subscribedCurrent(12, true), 20);
    EXPECT_EQ(scale_rules::subscribedCurrent(36, true), 60);
}
