/*
 * Checks the state text helpers on fixed cases: a whole, case-sensitive list lookup, integer text
 * without leading zeros, the delay to the next full hour and today's date pieces read from a
 * ManualClock, and a substring by start and length. The tests that read times or dates set the
 * regional formats for their own scope only.
 */
#include "state/text_helpers.h"

#include "platform/base/int_text.h"
#include "platform/base/regional.h"

#include <gtest/gtest.h>

namespace {

const QStringList historicOptions{"HC.", "BAS", "EJP", "BBR"};

// Makes the fr_FR formats current while it lives; the initializer keeps what setCurrent returns as
// the previous formats, and the destructor puts them back.
struct FrenchFormats {
    regional::Formats previous = regional::setCurrent(regional::fromLocaleName("fr_FR"));
    ~FrenchFormats() { regional::setCurrent(previous); }
};

QDateTime at(int h, int m, int s) {
    return QDateTime(QDate(2024, 3, 5), QTime(h, m, s));
}

} // namespace

TEST(IndexListe, FindsTheFirstExactEntry) {
    const struct {
        QString text;
        int32_t position;
    } cases[] = {{"BAS", 1}, {"HC.", 0}, {"BBR", 3}, {"bas", -1}, {"BASE", -1}, {"", -1}};
    // "bas" and "BASE" both expect -1, so the match is case-sensitive and covers the whole entry,
    // never a prefix.
    for (const auto& c : cases)
        EXPECT_EQ(index_liste(c.text, historicOptions), c.position) << c.text.toStdString();
    EXPECT_EQ(index_liste("X", {"A", "X", "B", "X"}), 1);
    EXPECT_EQ(index_liste("X", {}), -1);
}

TEST(SupprimeZero, WritesTheIntegerOrZero) {
    const struct {
        QString text;
        QString result;
    } cases[] = {
        {"000123", "123"},
        {"000", "0"},
        {"", "0"},
        {" 42", "42"},
        {"42 ", "0"},
        {"12A", "0"},
        {"-05", "-5"},
        {"+7", "7"},
        {"-", "0"},
        {" ", "0"},
        {"2147483647", "2147483647"},
        {"2147483648", "0"},
        {"-2147483648", "-2147483648"},
        {"--1", "0"},
    };
    // A leading space is accepted, but a trailing one or any letter gives "0". A value past the
    // int32 range, 2147483648, also gives "0", while -2147483648 is kept.
    for (const auto& c : cases)
        EXPECT_EQ(supprime_zero(c.text), c.result) << '"' << c.text.toStdString() << '"';
}

TEST(DelaiHeureSuivante, RunsToJustAfterTheNextFullHour) {
    FrenchFormats french;
    const struct {
        QDateTime now;
        int32_t ms;
    } cases[] = {
        {at(12, 0, 0), 3600000},
        {at(12, 59, 59), 1000},
        {at(12, 30, 15), (3600 - 1800 - 15) * 1000},
        {at(10, 59, 59), 1000},
        {at(0, 0, 1), 3599000},
    };
    // For 12:30:15 the expected delay is 3600 - 1800 - 15 = 1785 s, so 1785000 ms; exactly on the
    // hour it is a whole hour, not zero.
    for (const auto& c : cases) {
        ManualClock clock(c.now);
        EXPECT_EQ(delai_heure_suivante(clock), c.ms) << c.now.toString().toStdString();
    }
}

TEST(DelaiHeureSuivante, RaisesWhenTheTimeIsNotCutAsAssumed) {
    // A long time of one-digit hours shifts the minutes and seconds.
    regional::Formats shifted;
    shifted.longTime = "H:mm:ss";
    const regional::Formats previous = regional::setCurrent(shifted);
    ManualClock clock(at(9, 5, 7));
    EXPECT_THROW(delai_heure_suivante(clock), ConversionError);
    // EXPECT_THROW does not leave the test when it fails, so the formats are put back even then.
    regional::setCurrent(previous);
}

TEST(DateDuJour, CutsDayMonthAndYear) {
    FrenchFormats french;
    ManualClock clock(at(9, 5, 7));
    const JourMoisAnnee today = date_du_jour(clock);
    EXPECT_EQ(today.jour, "05");
    EXPECT_EQ(today.mois, "03");
    EXPECT_EQ(today.annee, "2024");
}

TEST(Cut, TakesTheCharactersThatExist) {
    EXPECT_EQ(cut("abcdef", 2, 3), "bcd");
    EXPECT_EQ(cut("abc", 2, 5), "bc");
    EXPECT_EQ(cut("abc", 4, 1), "");
    EXPECT_EQ(cut("", 1, 2), "");
}
