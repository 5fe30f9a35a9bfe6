/*
 * Tests DailyScheduler by setting a ManualClock and calling Timer_donnees_jourTimer once per tick,
 * then checking the yearly CSV file and a journal of every hook the scheduler called. The fixture
 * gives both meters the off-peak option, and hooks() wires the five SchedulerHooks callbacks to
 * the journal, to the reset_quotidien flag and to two switches that make the Cosm upload throw or
 * report that the previous upload still runs. Tests cover the 23:59 daily job, late ticks, clock
 * jumps and set-backs, daylight-saving nights, BDPV timing and the Cosm period counter.
 */
#include "recording/records/daily_scheduler.h"

#include "record_folder.h"
#include "recording/records/durable_file.h"

#include <QTimeZone>

#include <algorithm>
#include <stdexcept>

namespace {

class DailySchedulerTest : public RecordFolder {
protected:
    // Both meters are off-peak and marked read. Meter 1's subscribed current of 30 appears in the
    // descriptor as "HC.,1,30,...". mode_interface 1 puts meter 2 in the rows, and a Cosm period
    // of 5 means an upload every fifth counted tick.
    DailySchedulerTest() {
        settings.mode_interface = 1;
        settings.periode_cosm_min = 5;
        MeterReadings& c1 = readings.cpt(1);
        c1.option_tarifaire = option_code::hc;
        c1.isousc = "30";
        c1.hchp = "012345678";
        c1.hchc = "001234567";
        MeterReadings& c2 = readings.cpt(2);
        c2.option_tarifaire = option_code::hc;
        c2.hchp = "000111222";
        c2.hchc = "000333444";
        readings.option_lue = {true, true};
    }

    // The callbacks follow SchedulerHooks' order: module reset, daily reset flag, chart clear per
    // meter, BDPV upload with its minute, and Cosm upload. The Cosm callback throws while
    // cosm_en_panne is set, and returns false while cosm_en_cours is set, which the scheduler
    // takes as a skipped upload.
    SchedulerHooks hooks() {
        return {[this] { journal.push_back("reset_module"); }, [this] { return reset_quotidien; },
                [this](int meter) { journal.push_back("Clear " + std::to_string(meter)); },
                [this](const QDateTime& minute) {
                    journal.push_back("envoie_BDPV");
                    bdpvMinutes.push_back(minute);
                },
                [this] {
                    journal.push_back("send_Cosm");
                    if (cosm_en_panne)
                        throw std::runtime_error("HTTP");
                    return !cosm_en_cours;
                }};
    }

    // Half past the minute by default, so a tick lands well inside the minute it stands for.
    void tick(int hour, int minute, int second = 30, QDate day = QDate(2012, 5, 31)) {
        at(hour, minute, second, day);
        scheduler.Timer_donnees_jourTimer();
    }

    QString annuel() const { return QStringLiteral("2012teleinfo.csv"); }

    // Nonzero makes the daily job call reset_module before the chart clears.
    int32_t reset_quotidien = 0;
    bool cosm_en_panne = false;
    bool cosm_en_cours = false; // the previous upload still runs
    std::vector<std::string> journal;
    std::vector<QDateTime> bdpvMinutes;
    // Shares the base fixture's readings, settings and clock, so a change made before a tick is
    // seen by that tick.
    DailyScheduler scheduler{readings, settings, clock, hooks()};
};

// 23:58 does nothing. At 23:59 the descriptor and the row are written: month, day, then each
// meter's HP and HC indexes.
TEST_F(DailySchedulerTest, DailyJobWritesTheDescriptorAndTheRowThenResetsAndClears) {
    reset_quotidien = 1;
    tick(23, 58);
    EXPECT_TRUE(journal.empty());
    tick(23, 59);
    EXPECT_EQ(lines(annuel()), (QStringList{"HC.,1,30,CPT2 actif,HC.",
                                            "05,31,012345678,001234567,000111222,000333444"}));
    EXPECT_EQ(journal, (std::vector<std::string>{"reset_module", "Clear 1", "Clear 2"}));
}

// Each index is meter*100+k, so meter 2's HPE is 2*100+3 = 203. With reset_quotidien left at 0,
// only the clears are journaled.
TEST_F(DailySchedulerTest, BothMetersOnYellowTariff) {
    for (int meter : {1, 2}) {
        MeterReadings& cpt = readings.cpt(meter);
        cpt.option_tarifaire = option_code::jaune;
        cpt.hph = QString::number(meter * 100 + 1);
        cpt.hch = QString::number(meter * 100 + 2);
        cpt.hpe = QString::number(meter * 100 + 3);
        cpt.hce = QString::number(meter * 100 + 4);
    }
    tick(23, 59);
    EXPECT_EQ(lines(annuel()), (QStringList{"JAUNE,CPT2 actif,HPH(PM),HCH(HH),HPE,HCE",
                                            "05,31,101,102,103,104,201,202,203,204"}));
    EXPECT_EQ(journal, (std::vector<std::string>{"Clear 1", "Clear 2"}));
}

// With mode_interface 0 only meter 1 is recorded and cleared. mode_mono_tri 1 writes 3 in the
// descriptor. The tempo row keeps six index slots: bbrhcjb fills the first, bbrhpjr the sixth, and
// the unset ones stay empty.
TEST_F(DailySchedulerTest, OneThreePhaseMeterClearsOnlyTheFirstChart) {
    settings.mode_interface = 0;
    settings.mode_mono_tri = 1;
    readings.cpt(1).option_tarifaire = option_code::tempo;
    readings.cpt(1).bbrhcjb = "1";
    readings.cpt(1).bbrhpjr = "6";
    tick(23, 59);
    EXPECT_EQ(lines(annuel()), (QStringList{"BBR,3,30,pas de CPT2", "05,31,1,,,,,6"}));
    EXPECT_EQ(journal, std::vector<std::string>{"Clear 1"});
}

// The empty file is taken as new by the first row, which gets its descriptor.
TEST_F(DailySchedulerTest, UnknownCalendarCreatesTheFileEmptyUntilARowGivesItsDescriptor) {
    // An unknown option gives no descriptor and no row, yet the file is created empty.
    readings.cpt(1).option_tarifaire = option_code::inconnu;
    tick(23, 59);
    EXPECT_TRUE(QFile::exists(path(annuel())));
    EXPECT_TRUE(bytes(annuel()).isEmpty());

    readings.cpt(1).option_tarifaire = option_code::base;
    readings.cpt(1).base = "012345678";
    readings.cpt(2).option_tarifaire = option_code::inconnu;
    // The next day the empty file takes the descriptor. Meter 2, whose option is unknown, adds
    // nothing to the row.
    tick(23, 59, 30, QDate(2012, 6, 1));
    EXPECT_EQ(lines(annuel()), (QStringList{"BAS,1,30,CPT2 actif", "06,01,012345678"}));
}

// A day whose row another descriptor describes goes to the next file of the
// year, and later rows to the newest file with their descriptor. A meter not
// read since reading started has no values.
TEST_F(DailySchedulerTest, RowOfAnotherDescriptorGoesToTheNextFileOfTheYear) {
    tick(23, 59);
    // Without meter 2 read, the descriptor loses meter 2's option part, so that day's row opens
    // the -2 file. The next day matches the first file again.
    readings.option_lue_of(2) = false;
    tick(23, 59, 30, QDate(2012, 6, 1));
    readings.option_lue_of(2) = true;
    tick(23, 59, 30, QDate(2012, 6, 2));
    EXPECT_EQ(lines(annuel()), (QStringList{"HC.,1,30,CPT2 actif,HC.",
                                            "05,31,012345678,001234567,000111222,000333444",
                                            "06,02,012345678,001234567,000111222,000333444"}));
    EXPECT_EQ(lines(QStringLiteral("2012teleinfo-2.csv")),
              (QStringList{"HC.,1,30,CPT2 actif", "06,01,012345678,001234567"}));
}

// The tick of 23:59 came late, after midnight of the last day of the year:
// the yearly row and the BDPV upload are those of the minute passed.
TEST_F(DailySchedulerTest, LateTickStillRunsTheDailyJobOfThePassedDayOnce) {
    settings.bdpv_actif = 1;
    settings.bdpv_heure = 23;
    settings.bdpv_minute = 59;
    // The daily job is due at 23:59 and BDPV is set to 23:59. The next tick arrives after
    // midnight, and the three ticks together must run both exactly once.
    tick(23, 58, 50, QDate(2012, 12, 31));
    tick(0, 0, 5, QDate(2013, 1, 1));
    tick(0, 0, 55, QDate(2013, 1, 1));
    tick(0, 1, 5, QDate(2013, 1, 1));
    EXPECT_EQ(lines(annuel()), (QStringList{"HC.,1,30,CPT2 actif,HC.",
                                            "12,31,012345678,001234567,000111222,000333444"}));
    // The passed minute belongs to the old year, so no file is started for the new one.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("2013teleinfo.csv"))));
    ASSERT_EQ(bdpvMinutes.size(), 1u);
    EXPECT_EQ(bdpvMinutes[0].date(), QDate(2012, 12, 31));
    EXPECT_EQ(bdpvMinutes[0].time(), QTime(23, 59));
}

// A tick that comes a few minutes late still runs the minutes it passed; a
// longer gap is a jump of the clock, whose minutes are not replayed.
TEST_F(DailySchedulerTest, LateTickCatchesUpAtMostFiveMinutes) {
    // The gap from 23:55 to 00:01 leaves five minutes unticked (23:56 to 00:00), and these are
    // replayed, including 23:59. From 23:54 six are left, and none are replayed.
    const struct {
        int hour, minute;
        bool row;
    } previous_ticks[] = {{23, 55, true}, {23, 54, false}};
    for (const auto& previous : previous_ticks) {
        SCOPED_TRACE(previous.minute);
        // A new scheduler and no file each round, so the first round's tick memory and row do not
        // leak into the second.
        QFile::remove(path(annuel()));
        DailyScheduler fresh{readings, settings, clock, hooks()};
        at(previous.hour, previous.minute, 30, QDate(2012, 5, 30));
        fresh.Timer_donnees_jourTimer();
        at(0, 1, 30);
        fresh.Timer_donnees_jourTimer();
        EXPECT_EQ(QFile::exists(path(annuel())), previous.row);
    }
}

// A computer that wakes up a day later, or a clock corrected by a day: the
// skipped 23:59 and BDPV minute are left undone, and the Cosm period goes on
// counting the ticks that happened.
TEST_F(DailySchedulerTest, JumpForwardOfADayAcross2359ReplaysNothing) {
    settings.bdpv_actif = 1;
    settings.bdpv_heure = 12;
    settings.bdpv_minute = 0;
    settings.cosm_actif = 1;
    const QDate day(2026, 12, 16);
    // Four ticks, two on each day: the skipped 12:00 BDPV minute and the skipped 23:59 stay
    // undone.
    tick(6, 31, 30, day);
    tick(6, 32, 30, day);
    tick(6, 33, 30, day.addDays(1));
    tick(6, 34, 30, day.addDays(1));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("2026teleinfo.csv"))));
    EXPECT_TRUE(journal.empty());
    // Ticks are counted, not minutes: this fifth tick reaches the period of 5 despite the day-long
    // jump.
    tick(6, 35, 30, day.addDays(1));
    EXPECT_EQ(journal, std::vector<std::string>{"send_Cosm"});

    tick(23, 59, 30, day.addDays(1));
    // The row written at 23:59 of the new day carries that day's date.
    EXPECT_EQ(lines(QStringLiteral("2026teleinfo.csv")).mid(1),
              QStringList{"12,17,012345678,001234567,000111222,000333444"});
}

// Cosm every minute goes on while the clock is set back an hour; the minutes
// already tested are not tested again.
TEST_F(DailySchedulerTest, ClockSetBackAnHourKeepsCosmGoing) {
    settings.cosm_actif = 1;
    settings.periode_cosm_min = 1;
    int ticks = 0;
    for (int minute = 55; minute <= 59; ++minute, ++ticks)
        tick(23, minute, 10);
    for (int minute = 55; minute <= 59; ++minute, ++ticks)
        tick(22, minute, 10);
    const auto envois = std::count(journal.begin(), journal.end(), "send_Cosm");
    EXPECT_EQ(envois, ticks);
    EXPECT_EQ(lines(annuel()).size(), 2);
}

// Daylight-saving nights in Paris, one tick a minute: in October the hour
// from 02:00 comes twice, in March it never comes. The daily jobs run once,
// and Cosm goes every fifth tick.
TEST_F(DailySchedulerTest, DaylightSavingNightsRunTheDailyJobsOnce) {
    // Needs the system's time-zone database; the test stops if Paris is unknown.
    const QTimeZone paris("Europe/Paris");
    ASSERT_TRUE(paris.isValid());
    const struct {
        QDate night;
        int bdpv_heure;
    } nights[] = {{QDate(2026, 10, 24), 2}, {QDate(2026, 3, 28), 3}};
    for (const auto& n : nights) {
        SCOPED_TRACE(n.night.toString(Qt::ISODate).toStdString());
        journal.clear();
        settings.bdpv_actif = 1;
        settings.bdpv_heure = n.bdpv_heure;
        settings.bdpv_minute = 30;
        settings.cosm_actif = 1;
        DailyScheduler fresh{readings, settings, clock, hooks()};
        // Starting at 23:00:20, six hours of real minutes cover 23:59 and the changed hour. 360
        // ticks give 360/5 = 72 Cosm uploads.
        const QDateTime debut(n.night, QTime(23, 0, 20), paris);
        constexpr int ticks = 6 * 60;
        for (int minute = 0; minute < ticks; ++minute) {
            clock.set(debut.addSecs(minute * 60));
            fresh.Timer_donnees_jourTimer();
        }
        EXPECT_EQ(std::count(journal.begin(), journal.end(), "envoie_BDPV"), 1);
        EXPECT_EQ(std::count(journal.begin(), journal.end(), "Clear 1"), 1);
        EXPECT_EQ(std::count(journal.begin(), journal.end(), "send_Cosm"), ticks / 5);
    }
    // Both nights append to one yearly file, in the loop's order.
    EXPECT_EQ(lines(QStringLiteral("2026teleinfo.csv")).mid(1),
              (QStringList{"10,24,012345678,001234567,000111222,000333444",
                           "03,28,012345678,001234567,000111222,000333444"}));
}

TEST_F(DailySchedulerTest, ClockSetBackDoesNotRunAMinuteTwice) {
    tick(23, 59, 10);
    // A 20-second set-back into 23:58, then 23:59 again, must not write a second row.
    tick(23, 58, 50);
    tick(23, 59, 20);
    EXPECT_EQ(lines(annuel()).size(), 2);
}

TEST_F(DailySchedulerTest, BdpvUploadAtItsTimeAfterTheDailyJob) {
    settings.bdpv_actif = 1;
    settings.bdpv_heure = 12;
    settings.bdpv_minute = 0;
    tick(11, 59);
    tick(12, 0);
    tick(12, 1);
    EXPECT_EQ(journal, std::vector<std::string>{"envoie_BDPV"});

    journal.clear();
    settings.bdpv_heure = 23;
    settings.bdpv_minute = 59;
    tick(23, 59);
    // At the same minute the daily job's clears come before the BDPV upload.
    EXPECT_EQ(journal, (std::vector<std::string>{"Clear 1", "Clear 2", "envoie_BDPV"}));
}

TEST_F(DailySchedulerTest, CosmEveryPeriodRetriedAfterAFailureOrASkip) {
    settings.cosm_actif = 1;
    std::vector<int> envois;
    for (int minute = 1; minute <= 10; ++minute) {
        journal.clear();
        tick(10, minute);
        if (!journal.empty())
            envois.push_back(minute);
    }
    // With the default period of 5, the fifth and tenth ticks upload.
    EXPECT_EQ(envois, (std::vector<int>{5, 10}));

    cosm_en_panne = true;
    for (int minute = 11; minute <= 14; ++minute)
        tick(10, minute);
    EXPECT_THROW(tick(10, 15), std::runtime_error);
    // A throwing upload leaves the counter at the period. The next tick retries and resets it to
    // 0.
    EXPECT_EQ(scheduler.compteur_minutes_cosm, 5);
    cosm_en_panne = false;
    journal.clear();
    tick(10, 16);
    EXPECT_EQ(journal, std::vector<std::string>{"send_Cosm"});
    EXPECT_EQ(scheduler.compteur_minutes_cosm, 0);

    // Skipped while the previous upload still runs: tried each tick until
    // one starts, and the period counts from that one.
    for (int minute = 17; minute <= 20; ++minute)
        tick(10, minute);
    cosm_en_cours = true;
    journal.clear();
    // Ticks 17 to 20 and 21 reach the period, but the previous upload still runs, so 21 and 22 are
    // tried and skipped. 23 starts, and the count restarts there: 24 to 28 give one upload, at 28.
    tick(10, 21);
    tick(10, 22);
    cosm_en_cours = false;
    tick(10, 23);
    EXPECT_EQ(journal, (std::vector<std::string>{"send_Cosm", "send_Cosm", "send_Cosm"}));
    journal.clear();
    for (int minute = 24; minute <= 28; ++minute)
        tick(10, minute);
    EXPECT_EQ(journal, std::vector<std::string>{"send_Cosm"});
}

TEST_F(DailySchedulerTest, CosmCountKeptWhileSwitchedOff) {
    settings.cosm_actif = 1;
    tick(10, 1);
    tick(10, 2);
    settings.cosm_actif = 0;
    tick(10, 3);
    tick(10, 4);
    // Ticks while switched off do not advance the counter.
    EXPECT_EQ(scheduler.compteur_minutes_cosm, 2);
}

TEST_F(DailySchedulerTest, YearlyFileThatCannotBeWrittenSkipsTheRestOfTheTick) {
    QFile bloc(path(QStringLiteral("bloc")));
    ASSERT_TRUE(bloc.open(QIODevice::WriteOnly));
    bloc.close();
    // A plain file as the record folder makes the yearly path under it unwritable.
    settings.repertoir_enr = bloc.fileName();
    reset_quotidien = 1;
    settings.bdpv_actif = 1;
    settings.bdpv_heure = 23;
    settings.bdpv_minute = 59;
    at(23, 59, 30);
    try {
        scheduler.Timer_donnees_jourTimer();
        ADD_FAILURE() << "no error";
    } catch (const FileError& error) {
        EXPECT_EQ(error.path(), bloc.fileName() + QStringLiteral("/2012teleinfo.csv"));
    }
    // The failure comes before the module reset, the clears and the BDPV upload due at the same
    // minute.
    EXPECT_TRUE(journal.empty());
}

} // namespace
