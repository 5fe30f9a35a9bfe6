/*
 * Writes one record row and one yearly totals row for each combination of reading case and locale,
 * then reads the files back as CSV and compares the fields. Control characters and line breaks
 * must come back as '?', while separators and quotes must survive through quoting. The fixture
 * sets the locale and fills both meters' readings in its constructor, where GetParam is already
 * usable. When no reading needs quoting or cleaning, the raw line must also equal the plain comma
 * join.
 */
#include "record_folder.h"
#include "recording/records/recorder.h"
#include "recording/records/yearly_totals.h"
#include "state/text_helpers.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace {

// Meter 1 off-peak hours, meter 2 single rate, both single-phase, periods
// recorded: the readings of a row in the order of its columns after date and
// time. A '#' stands for the regional decimal separator.
using RowValues = std::array<const char*, 9>;

// name labels the case, readings are put into the meters, and fields are what the CSV reader must
// return.
struct RowCase {
    const char* name;
    RowValues readings;
    RowValues fields; // as a CSV reader gives them back
};

const RowCase kRowCases[] = {
    {"historic",
     {"012345678", "001234567", "5", "01150", "HP..", "000111222", "2", "00480", "HC.."},
     {"012345678", "001234567", "5", "01150", "HP..", "000111222", "2", "00480", "HC.."}},
    {"standard_kwh",
     {"12345#678", "0#042", "005", "01150", "", "123456#789", "002", "00480", ""},
     {"12345#678", "0#042", "005", "01150", "", "123456#789", "002", "00480", ""}},
    {"period_with_line_feed",
     {"012345678", "001234567", "5", "01150", "HP\nB", "000111222", "2", "00480", "HC\r."},
     {"012345678", "001234567", "5", "01150", "HP?B", "000111222", "2", "00480", "HC?."}},
    {"control_characters",
     {"012345678", "0012\00234567", "\t5", "01\03350", "HP..", "000111222", "\177", "00480",
      "HC.."},
     {"012345678", "0012?34567", "?5", "01?50", "HP..", "000111222", "?", "00480", "HC.."}},
    {"separator_and_quote_in_periods",
     {"012345678", "001234567", "5", "01150", "HP,B", "000111222", "2", "00480", "\"C.."},
     {"012345678", "001234567", "5", "01150", "HP,B", "000111222", "2", "00480", "\"C.."}},
};

// Lets gtest print a case by its name.
void PrintTo(const RowCase& c, std::ostream* os) {
    *os << c.name;
}

// Under a locale whose decimal separator is a comma, "12345#678" becomes "12345,678", so the row
// needs quoting and the byte comparison is skipped.
const char* const kLocales[] = {"fr_FR.UTF-8", "C.UTF-8"};

class CsvRows : public RecordFolder,
                public ::testing::WithParamInterface<std::tuple<RowCase, const char*>> {
protected:
    CsvRows() {
        // Set before local() converts any reading, since local() uses the current decimal
        // separator.
        regional::setCurrent(
            regional::fromLocaleName(QString::fromLatin1(std::get<1>(GetParam()))));
        settings.mode_interface = 1;
        readings.option_lue = {true, true};
        readings.entendu = {true, true};
        settings.ptec_a_enregistrer = 1;
        settings.type_nom_fichier = 0;
        MeterReadings& c1 = readings.cpt(1);
        MeterReadings& c2 = readings.cpt(2);
        c1.option_tarifaire = option_code::hc;
        c1.isousc = "30";
        c2.option_tarifaire = option_code::base;
        const std::array<Lecture*, 9> targets{&c1.hchp, &c1.hchc,  &c1.iinst, &c1.papp, &c1.ptec,
                                              &c2.base, &c2.iinst, &c2.papp,  &c2.ptec};
        for (size_t i = 0; i < targets.size(); ++i)
            *targets[i] = local(row().readings[i]);
    }

    const RowCase& row() const { return std::get<0>(GetParam()); }

    static QString local(const char* text) {
        return QString::fromLatin1(text).replace(u'#', regional::decimalSeparator());
    }
    // Takes indexes into RowValues and converts them with the current decimal separator.
    QStringList expected(std::initializer_list<size_t> columns) const {
        QStringList fields;
        for (size_t column : columns)
            fields << local(row().fields[column]);
        return fields;
    }
    // A row whose readings need no quoting nor cleaning is written as before:
    // the readings joined by commas.
    bool written_as_before() const {
        // A comma, a double quote, or any character below space or equal to DEL makes the row be
        // written differently from a plain join.
        return std::none_of(row().readings.begin(), row().readings.end(), [](const char* text) {
            const QString value = local(text);
            return value.contains(u',') || value.contains(u'"') ||
                   std::any_of(value.begin(), value.end(),
                               [](QChar c) { return c < u' ' || c == u'\x7f'; });
        });
    }

    // Hooks that do nothing and return an empty name.
    Recorder recorder{readings, settings, clock,
                      RecorderHooks{[] {}, [](int32_t) {}, [](int) { return QString(); }}};
};

TEST_P(CsvRows, RecordRowSplitsIntoItsColumns) {
    recorder.Sauv_Timer();
    const QList<QStringList> file = records(QStringLiteral("enregistrements.csv"));
    // Four records: the header row is at index 2 and the data row at index 3.
    ASSERT_EQ(file.size(), 4);
    const QStringList& columns = file[2];
    EXPECT_EQ(columns.join(u','),
              QStringLiteral("date,hh:mm:ss,HP,HC,I,Pap VA,PTEC,BASE2,I2,Pap VA cpt2,PTEC"));
    const QStringList& fields = file[3];
    ASSERT_EQ(fields.size(), columns.size());
    // The date and time come from the fixture's clock.
    EXPECT_EQ(fields.mid(0, 2), (QStringList{"31/05/2012", "12:00:00"}));
    EXPECT_EQ(fields.mid(2), expected({0, 1, 2, 3, 4, 5, 6, 7, 8}));
    if (written_as_before()) {
        EXPECT_EQ(lines(QStringLiteral("enregistrements.csv"))[3],
                  QStringLiteral("31/05/2012,12:00:00,") + fields.mid(2).join(u','));
    }
}

TEST_P(CsvRows, YearlyRowSplitsIntoItsIndexes) {
    ecrit_totaux_du_jour(readings, settings, date_du_jour(clock));
    const QList<QStringList> file = records(QStringLiteral("2012teleinfo.csv"));
    ASSERT_EQ(file.size(), 2);
    EXPECT_EQ(file[0], (QStringList{"HC.", "1", "30", "CPT2 actif", "BAS"}));
    // Month and day, then the indexes of columns 0, 1 and 5 (HP, HC and meter 2's BASE).
    EXPECT_EQ(file[1], QStringList({"05", "31"}) + expected({0, 1, 5}));
    if (written_as_before()) {
        EXPECT_EQ(lines(QStringLiteral("2012teleinfo.csv"))[1], file[1].join(u','));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CsvRows,
    ::testing::Combine(::testing::ValuesIn(kRowCases), ::testing::ValuesIn(kLocales)),
    [](const auto& info) {
        // gtest names allow only letters, digits and '_', so "historic" with "fr_FR.UTF-8" becomes
        // "historic_fr_FR_UTF_8".
        std::string name =
            std::string(std::get<0>(info.param).name) + '_' + std::get<1>(info.param);
        std::replace_if(
            name.begin(), name.end(),
            [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
        return name;
    });

} // namespace
