#include "recording/records/daily_scheduler.h"

#include "record_folder.h"
#include "recording/records/durable_file.h"

#include <stdexcept>

namespace {

class DailySchedulerTest : public RecordFolder {
protected:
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
    }

    SchedulerHooks hooks() {
        return {[this] { journal.push_back("reset_module"); }, [this] { return reset_quotidien; },
                [this](int meter) { journal.push_back("Clear " + std::to_string(meter)); },
                [this] { journal.push_back("envoie_BDPV"); },
                [this] {
                    journal.push_back("send_Cosm");
                    if (cosm_en_panne)
                        throw std::runtime_error("HTTP");
                }};
    }

    void tick(int hour, int minute, int second = 30, QDate day = QDate(2012, 5, 31)) {
        at(hour, minute, second, day);
        scheduler.Timer_donnees_jourTimer();
    }

    QString annuel() const { return QStringLiteral("2012teleinfo.csv"); }

    int32_t reset_quotidien = 0;
    bool cosm_en_panne = false;
    std::vector<std::string> journal;
    DailyScheduler scheduler{readings, settings, clock, hooks()};
};

TEST_F(DailySchedulerTest, DailyJobWritesTheDescriptorAndTheRowThenResetsAndClears) {
    reset_quotidien = 1;
    tick(23, 58);
    EXPECT_TRUE(journal.empty());
    tick(23, 59);
    EXPECT_EQ(lines(annuel()), (QStringList{"HC.,1,30,CPT2 actif,HC.",
                                            "05,31,012345678,001234567,000111222,000333444"}));
    EXPECT_EQ(journal, (std::vector<std::string>{"reset_module", "Clear 1", "Clear 2"}));
}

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

TEST_F(DailySchedulerTest, UnknownCalendarCreatesTheFileEmptyAndItNeverGetsADescriptor) {
    readings.cpt(1).option_tarifaire = option_code::inconnu;
    tick(23, 59);
    EXPECT_TRUE(QFile::exists(path(annuel())));
    EXPECT_TRUE(bytes(annuel()).isEmpty());

    readings.cpt(1).option_tarifaire = option_code::base;
    readings.cpt(1).base = "012345678";
    readings.cpt(2).option_tarifaire = option_code::inconnu;
    tick(23, 59, 30, QDate(2012, 6, 1));
    EXPECT_EQ(lines(annuel()), QStringList{"06,01,012345678"});
}

// The tick of 23:59 came late, after midnight of the last day of the year.
TEST_F(DailySchedulerTest, LateTickStillRunsTheDailyJobOfThePassedDayOnce) {
    tick(23, 58, 50, QDate(2012, 12, 31));
    tick(0, 0, 5, QDate(2013, 1, 1));
    tick(0, 0, 55, QDate(2013, 1, 1));
    tick(0, 1, 5, QDate(2013, 1, 1));
    EXPECT_EQ(lines(annuel()), (QStringList{"HC.,1,30,CPT2 actif,HC.",
                                            "12,31,012345678,001234567,000111222,000333444"}));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("2013teleinfo.csv"))));
}

TEST_F(DailySchedulerTest, CatchesUpAtMostTheLastDay) {
    tick(12, 0, 0, QDate(2012, 5, 29));
    tick(12, 0, 0, QDate(2012, 5, 31));
    EXPECT_EQ(lines(annuel()).mid(1), QStringList{"05,30,012345678,001234567,000111222,000333444"});
}

TEST_F(DailySchedulerTest, ClockSetBackDoesNotRunAMinuteTwice) {
    tick(23, 59, 10);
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
    EXPECT_EQ(journal, (std::vector<std::string>{"Clear 1", "Clear 2", "envoie_BDPV"}));
}

TEST_F(DailySchedulerTest, CosmEveryPeriodRetriedAfterAFailure) {
    settings.cosm_actif = 1;
    std::vector<int> envois;
    for (int minute = 1; minute <= 10; ++minute) {
        journal.clear();
        tick(10, minute);
        if (!journal.empty())
            envois.push_back(minute);
    }
    EXPECT_EQ(envois, (std::vector<int>{5, 10}));

    cosm_en_panne = true;
    for (int minute = 11; minute <= 14; ++minute)
        tick(10, minute);
    EXPECT_THROW(tick(10, 15), std::runtime_error);
    EXPECT_EQ(scheduler.compteur_minutes_cosm, 5);
    cosm_en_panne = false;
    journal.clear();
    tick(10, 16);
    EXPECT_EQ(journal, std::vector<std::string>{"send_Cosm"});
    EXPECT_EQ(scheduler.compteur_minutes_cosm, 0);
}

TEST_F(DailySchedulerTest, CosmCountKeptWhileSwitchedOff) {
    settings.cosm_actif = 1;
    tick(10, 1);
    tick(10, 2);
    settings.cosm_actif = 0;
    tick(10, 3);
    tick(10, 4);
    EXPECT_EQ(scheduler.compteur_minutes_cosm, 2);
}

TEST_F(DailySchedulerTest, YearlyFileThatCannotBeWrittenSkipsTheRestOfTheTick) {
    QFile bloc(path(QStringLiteral("bloc")));
    ASSERT_TRUE(bloc.open(QIODevice::WriteOnly));
    bloc.close();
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
    EXPECT_TRUE(journal.empty());
}

} // namespace
