/*
 * Tests enregistre_production, which appends the chosen production meter's value, after a fixed
 * timestamp, to prod/prod.csv in the record folder. Each kind of value has its own header,
 * "horloge ; PROD" for injected energy and "horloge ; base" for a single-rate index. A row whose
 * kind differs from the current file's header goes to the next file of the series. The fixture
 * keeps one FileSeries across calls, and a new FileSeries stands for a restart.
 */
#include "recording/records/production_file.h"

#include "platform/base/int_text.h"
#include "record_folder.h"

#include <QDir>

namespace {

class ProductionFile : public RecordFolder {
protected:
    // Meter 2 is the production meter, and both meters are read and heard, so each test only
    // changes what it checks.
    ProductionFile() {
        settings.fichier_prod_csv = 1;
        settings.cpt_prod = 2;
        readings.option_lue = {true, true};
        readings.entendu = {true, true};
    }
    void tick() {
        enregistre_production(readings, settings, QStringLiteral("31/05/2012 12:00:00"), fichiers);
    }
    QString prod() const { return QStringLiteral("prod/prod.csv"); }

    FileSeries fichiers;
};

// cpt_prod picks which meter's EAIT fills the row.
TEST_F(ProductionFile, InjectedEnergyOfTheChosenMeter) {
    readings.cpt(1).eait = "000123456";
    readings.cpt(2).eait = "000654321";
    settings.cpt_prod = 1;
    tick();
    settings.cpt_prod = 2;
    tick();
    EXPECT_EQ(lines(prod()), (QStringList{"horloge ; PROD", "31/05/2012 12:00:00;000123456",
                                          "31/05/2012 12:00:00;000654321"}));
}

// Meter 1's EAIT makes a PROD row, but chosen meter 2 has none, so the value is empty.
TEST_F(ProductionFile, ChosenMeterWithoutInjectedEnergyGivesAnEmptyValue) {
    readings.cpt(1).eait = "000123456";
    tick();
    EXPECT_EQ(lines(prod()), (QStringList{"horloge ; PROD", "31/05/2012 12:00:00;"}));
}

// A meter number matching neither meter creates the file with its header only.
TEST_F(ProductionFile, OtherProductionMeterCreatesTheFileWithoutRows) {
    readings.cpt(1).eait = "000123456";
    settings.cpt_prod = 3;
    tick();
    EXPECT_EQ(lines(prod()), QStringList{"horloge ; PROD"});
}

// Each kind of row goes to a file with its header: the base rows to the
// file they created, the EAIT rows to the next one, and back.
TEST_F(ProductionFile, SingleRateMeter2WithoutLeadingZerosAndEachKindInItsFile) {
    readings.cpt(2).option_tarifaire = option_code::base;
    // Read as a Wh index, "012345678" loses its leading zero: 12345678.
    readings.cpt(2).base = "012345678";
    tick();
    // An EAIT value makes a PROD row, which opens prod-2.csv. Clearing it sends the base row back
    // to prod.csv.
    readings.cpt(2).eait = "000000042";
    tick();
    readings.cpt(2).eait = QString();
    tick();
    EXPECT_EQ(lines(prod()), (QStringList{"horloge ; base", "31/05/2012 12:00:00;12345678",
                                          "31/05/2012 12:00:00;12345678"}));
    EXPECT_EQ(lines(QStringLiteral("prod/prod-2.csv")),
              (QStringList{"horloge ; PROD", "31/05/2012 12:00:00;000000042"}));

    // A restart finds the files as they are.
    FileSeries relus;
    readings.cpt(2).eait = "000000043";
    // The new FileSeries finds prod-2.csv already holding PROD rows, appends there, and opens no
    // third file.
    enregistre_production(readings, settings, QStringLiteral("31/05/2012 12:00:10"), relus);
    EXPECT_EQ(lines(QStringLiteral("prod/prod-2.csv")).last(),
              QStringLiteral("31/05/2012 12:00:10;000000043"));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("prod/prod-3.csv"))));
}

// Readings of a meter not read since reading started, or not heard, are
// those of an earlier frame: they make no row.
TEST_F(ProductionFile, MeterNotReadSinceReadingStartedOrNotHeardCountsForNothing) {
    readings.cpt(2).option_tarifaire = option_code::base;
    readings.cpt(2).base = "012345678";
    readings.cpt(2).eait = "000000042";
    // Not read, then read but not heard: meter 2's values are ignored both times, and no file
    // appears.
    for (const auto& [lue, entendu] : {std::pair{false, true}, std::pair{true, false}}) {
        readings.option_lue_of(2) = lue;
        readings.entendu_of(2) = entendu;
        tick();
        EXPECT_FALSE(QFile::exists(path(prod())));
    }
    readings.cpt(1).eait = "000000007";
    // Meter 1's EAIT now makes a PROD row, and unheard meter 2 leaves its value empty.
    tick();
    EXPECT_EQ(lines(prod()), (QStringList{"horloge ; PROD", "31/05/2012 12:00:00;"}));
}

// A standard-mode meter 2 holds its single-rate index as a kWh text with the
// regional decimal separator; the file holds Wh in both modes.
TEST_F(ProductionFile, StandardSingleRateMeter2GivesItsWhUnderEitherSeparator) {
    readings.cpt(2).option_tarifaire = option_code::base;
    const std::pair<const char*, const char*> kwh_wh[] = {
        {"1234#567", "1234567"}, {"0#042", "42"}, {"123456#789", "123456789"}};
    for (const char* locale : {"fr_FR.UTF-8", "C.UTF-8"}) {
        SCOPED_TRACE(locale);
        // '#' stands for the current decimal separator (a comma in French, a dot in C). A kWh text
        // with three decimals becomes Wh: "0#042" gives 42.
        regional::setCurrent(regional::fromLocaleName(QString::fromLatin1(locale)));
        // Each locale starts from a new file, so both get the same header and rows.
        QFile::remove(path(prod()));
        QList<QStringList> attendu{{"horloge ", " base"}};
        for (const auto& [kwh, wh] : kwh_wh) {
            readings.cpt(2).base =
                QString::fromLatin1(kwh).replace(u'#', regional::decimalSeparator());
            tick();
            attendu.append(QStringList{"31/05/2012 12:00:00", wh});
        }
        EXPECT_EQ(records(prod(), u';'), attendu);
    }
}

TEST_F(ProductionFile, SingleRateIndexThatIsNeitherWhNorKwhWritesNoRow) {
    readings.cpt(2).option_tarifaire = option_code::base;
    // An empty text, a wrong decimal count, a missing integer part or stray letters each throw
    // ConversionError.
    for (const char* base :
         {"", "12345,678", "1234.5678", "1234.56", ".678", "12a4.678", "1234.56x"}) {
        readings.cpt(2).base = QString::fromLatin1(base);
        EXPECT_THROW(tick(), ConversionError) << base;
    }
    // The header was written before the first conversion failed, and no row follows it.
    EXPECT_EQ(lines(prod()), QStringList{"horloge ; base"});
}

TEST_F(ProductionFile, EmptyFileIsTakenAsNewAndAValueIsCleaned) {
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("prod")));
    QFile vide(path(prod()));
    ASSERT_TRUE(vide.open(QIODevice::WriteOnly));
    vide.close();
    // The newline becomes '?'. The ';' is kept, yet the value stays one CSV field.
    readings.cpt(2).eait = QStringLiteral("0001\n23;4");
    tick();
    EXPECT_EQ(records(prod(), u';'),
              (QList<QStringList>{{"horloge ", " PROD"}, {"31/05/2012 12:00:00", "0001?23;4"}}));
}

TEST_F(ProductionFile, UntouchedWithoutABranchOrWhenSwitchedOff) {
    readings.cpt(2).option_tarifaire = option_code::hc;
    // An off-peak meter 2 with no EAIT has no kind of row, and switching the file off writes
    // nothing, so the prod folder never appears.
    tick();
    settings.fichier_prod_csv = 0;
    readings.cpt(1).eait = "000123456";
    tick();
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("prod"))));
}

} // namespace
