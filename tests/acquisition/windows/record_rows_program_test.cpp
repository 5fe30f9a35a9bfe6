// Dorvanel's record rows end to end on the interface simulator, with real
// record files: a row at every tick whatever a meter does, the readings of
// the meters heard only, and each row under its own file's header.

#include "acquisition/reading/frame_watch.h"
#include "sim/tic_frames.h"
#include "tests/acquisition/windows/simulated_program.h"

#include <QDir>
#include <QRandomGenerator>

#include <cstdio>
#include <optional>

namespace {

// The simulator's addresses of device 0's meters.
constexpr const char* meter1Address = "021762000001";
constexpr const char* meter2Address = "021762000002";

// A historic frame of a single-rate or off-peak meter with the given
// indexes, in a file the simulator plays in a loop.
std::string historicFrame(const std::string& address, const std::string& isousc,
                          const std::vector<std::pair<std::string, std::string>>& indexes) {
    std::string groups = tic::historic_group("ADCO", address);
    groups += tic::historic_group("OPTARIF", indexes.size() == 1 ? "BASE" : "HC..");
    groups += tic::historic_group("ISOUSC", isousc);
    for (const auto& [label, index] : indexes)
        groups += tic::historic_group(label, index);
    groups += tic::historic_group("PTEC", indexes.size() == 1 ? "TH.." : "HP..");
    groups += tic::historic_group("IINST", "003");
    groups += tic::historic_group("IMAX", "090");
    groups += tic::historic_group("PAPP", "00690");
    groups += tic::historic_group("MOTDETAT", "000000");
    return tic::frame(groups);
}

class RecordRowsProgramTest : public SimulatedProgramTest {
protected:
    // A file source for the simulator holding `bytes`.
    std::string fileSource(const QString& name, const QByteArray& bytes) {
        const QString path = folder.filePath(name);
        putFileBytes(path, bytes);
        return "file:" + path.toStdString() + "@1200";
    }
    std::string frameSource(const QString& name, const std::string& frame) {
        return fileSource(name, QByteArray::fromStdString(frame));
    }

    // Bytes without any frame: printable noise in lines, never STX nor ETX.
    std::string noiseSource() {
        QRandomGenerator random(34);
        QByteArray noise;
        for (int i = 0; i < 4000; ++i)
            noise += i % 60 == 59 ? '\n' : char(0x20 + random.bounded(0x5F));
        return fileSource(QStringLiteral("bruit.bin"), noise);
    }

    // Starts reading with the test's own record ticks (Timer_sauv stopped),
    // once both meters are heard.
    void readBothWithTicksOfTheTest() {
        clickLecture();
        form().Timer_sauv->stop();
        ASSERT_TRUE(waitFor([this] { return bothHeard(); }));
    }

    void tick() { form().Sauv_Timer(); }

    // The program with two meters, a record every 10 s (whose unchanged rows
    // never reset the interface) and the `extra` settings, on the
    // simulator's default device.
    void startWithTheDefaultDevice(const QByteArray& extra = {}) {
        writeSettings("MODE_INTERFACE=1\r\nPERIODE_ENR=7\r\n" + extra);
        addInterface();
        startProgram();
    }

    // Reads both meters of the simulator's default device with a record
    // every 10 s, until a row of both is written.
    void readBothEveryTenSeconds() {
        startWithTheDefaultDevice();
        clickLecture();
        recordTicks.emplace(form().Timer_sauv);
        ASSERT_TRUE(waitFor([this] { return bothHeard() && recordTicks->ticks() >= 1; }));
    }

    // Replaces the file by `content` as a program that saves a copy does.
    void replaceFile(const QString& path, const QByteArray& content) {
        const QString copy = path + QStringLiteral(".copie");
        putFileBytes(copy, content);
        ASSERT_EQ(
            std::rename(QFile::encodeName(copy).constData(), QFile::encodeName(path).constData()),
            0);
    }

    // The program's record ticks, once reading started.
    std::optional<TickCount> recordTicks;
};

// Meter 2 as it may be when reading starts: meter 1 is recorded at every
// record tick from the first one after the start, nothing is missing, and
// meter 2, never heard, has no columns. Every minute, where unchanged rows
// reset the interface, meter 1's readings keep the rows from resetting it.
struct FramelessCase {
    const char* name;
    int32_t periode_enr;
    int ticks;
    enum { silent, noisy, standardAsHistoric } meter2;
};

void PrintTo(const FramelessCase& c, std::ostream* os) {
    *os << c.name;
}

class RowsWhileMeterTwoGivesNoFrame : public RecordRowsProgramTest,
                                      public ::testing::WithParamInterface<FramelessCase> {};

TEST_P(RowsWhileMeterTwoGivesNoFrame, EveryTickGivesARowOfMeterOne) {
    const FramelessCase& c = GetParam();
    writeSettings(QByteArray("MODE_INTERFACE=1\r\nMODE_TIC_cpt2=0\r\nPERIODE_ENR=") +
                  QByteArray::number(c.periode_enr) + "\r\n");
    DeviceSpec meters;
    meters.meter1 = "historic-base";
    meters.meter2 = c.meter2 == FramelessCase::standardAsHistoric ? "standard-base" : "historic-hc";
    addInterface(meters);
    startProgram();
    if (c.meter2 == FramelessCase::silent) {
        // Heard once since the start-up, so that the no-signal watch lets it
        // be, then silent from the next start of reading on.
        clickLecture();
        ASSERT_TRUE(waitFor([this] { return readings.entendu_of(2); }));
        clickLecture();
        sim.setSilenced(0, 2, true);
        QFile::remove(recordFile());
    } else if (c.meter2 == FramelessCase::noisy) {
        setSource(2, noiseSource());
    }

    const TickCount record(form().Timer_sauv);
    clickLecture();
    const int longest = (c.ticks + 1) * int(settings.periode_sauv_ms) + 20000;
    ASSERT_TRUE(waitFor([&] { return record.ticks() >= c.ticks; }, longest));

    const RecordFile file = RecordFile::read(recordFile());
    EXPECT_EQ(file.header.last(), "date,hh:mm:ss,BASE,I,Pap VA");
    const QList<QList<QByteArray>>& rows = file.rows;
    ASSERT_EQ(rows.size(), c.ticks);
    for (qsizetype row = 1; row < rows.size(); ++row)
        EXPECT_LT(rows[row - 1][1], rows[row][1]) << "each row with its own time";
    EXPECT_GT(rows.last()[2].toLongLong(), rows.first()[2].toLongLong());
    for (const LogEntry& entry : sim.log())
        EXPECT_NE(entry.function, "FT_ResetPort");
    if (c.meter2 == FramelessCase::silent)
        EXPECT_TRUE(recorded.boxes.isEmpty()) << recorded.texts().join(u'\n').toStdString();
    else
        EXPECT_EQ(recorded.boxes.size(), 1) << recorded.texts().join(u'\n').toStdString();
}

const FramelessCase kFramelessCases[] = {
    {"silent_every_10_s", 7, 6, FramelessCase::silent},
    {"noisy_every_10_s", 7, 6, FramelessCase::noisy},
    {"standard_read_as_historic_every_10_s", 7, 6, FramelessCase::standardAsHistoric},
    {"silent_every_minute", 0, 2, FramelessCase::silent},
    {"noisy_every_minute", 0, 2, FramelessCase::noisy},
};

INSTANTIATE_TEST_SUITE_P(Meter2, RowsWhileMeterTwoGivesNoFrame,
                         ::testing::ValuesIn(kFramelessCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Meter 2 falls silent while reading: once the frame watch has found it
// without frames its fields are empty, under the same columns; once it sends
// again, its next try fills them again.
TEST_F(RecordRowsProgramTest, ASilentMeterHasEmptyFieldsUntilItSendsAgain) {
    ASSERT_NO_FATAL_FAILURE(readBothEveryTenSeconds());
    const TickCount& record = *recordTicks;
    const auto meter2Fields = [this] { return RecordFile::read(recordFile()).rows.last().mid(5); };
    const auto nextRow = [&] {
        const int ticks = record.ticks();
        return waitFor([&] { return record.ticks() > ticks; }, 20000);
    };
    ASSERT_TRUE(nextRow());
    EXPECT_FALSE(meter2Fields()[0].isEmpty());

    sim.setSilenced(0, 2, true);
    ASSERT_TRUE(waitFor([this] { return !readings.entendu_of(2); }, 60000));
    ASSERT_TRUE(nextRow());
    EXPECT_EQ(meter2Fields(), QList<QByteArray>(4));

    sim.setSilenced(0, 2, false);
    ASSERT_TRUE(waitFor([this] { return readings.entendu_of(2); },
                        FrameWatch::kEntreEssaisMs + FrameWatch::kEssaiMs + 20000));
    ASSERT_TRUE(nextRow());
    EXPECT_FALSE(meter2Fields()[0].isEmpty());

    const RecordFile file = RecordFile::read(recordFile());
    EXPECT_EQ(file.header.last(), "date,hh:mm:ss,BASE,I,Pap VA,HP2,HC2,I2,Pap VA cpt2");
    EXPECT_FALSE(QFile::exists(recordFile(QStringLiteral("enregistrements-2.csv"))));
}

// An unplug of 10 s: reading starts again once the interface is back, and no
// row after it carries a reading decoded before it. The meters' indexes
// change while it is out, so that the rows tell which reading they carry.
TEST_F(RecordRowsProgramTest, NoRowAfterAnUnplugCarriesAReadingFromBeforeIt) {
    ASSERT_NO_FATAL_FAILURE(readBothEveryTenSeconds());
    const TickCount& record = *recordTicks;
    ASSERT_TRUE(sim.unplug(0));
    ASSERT_TRUE(waitFor([this] { return form().lecture().lecture_active == 0; }));
    const qsizetype rowsBefore = RecordFile::read(recordFile()).rows.size();
    setSource(1, frameSource(QStringLiteral("cpt1.bin"),
                             historicFrame(meter1Address, "30", {{"BASE", "000000777"}})));
    setSource(2, frameSource(QStringLiteral("cpt2.bin"),
                             historicFrame(meter2Address, "30",
                                           {{"HCHC", "000000555"}, {"HCHP", "000000666"}})));
    QTest::qWait(10000); // the interface stays out this long
    ASSERT_TRUE(sim.replug(0));
    ASSERT_TRUE(waitFor([&] { return form().lecture().lecture_active == 1; }));
    const int ticks = record.ticks();
    ASSERT_TRUE(waitFor([&] { return bothHeard() && record.ticks() >= ticks + 2; }, 60000));

    const QList<QList<QByteArray>> rows = RecordFile::read(recordFile()).rows.mid(rowsBefore);
    ASSERT_GE(rows.size(), 2);
    for (const QList<QByteArray>& row : rows) {
        EXPECT_TRUE(row[2].isEmpty() || row[2] == "000000777") << row.join(',').toStdString();
        EXPECT_TRUE((row[5].isEmpty() && row[6].isEmpty()) ||
                    (row[5] == "000000666" && row[6] == "000000555"))
            << row.join(',').toStdString();
    }
    EXPECT_EQ(rows.last()[2], "000000777");
    EXPECT_EQ(rows.last()[5], "000000666");
}

// A row that waits for the meter's option is written as soon as the option
// is read, without a tick of the alternation or of the record.
TEST_F(RecordRowsProgramTest, ARowThatWaitsIsWrittenOnceTheOptionIsRead) {
    writeSettings("MODE_INTERFACE=0\r\nPERIODE_ENR=7\r\n");
    addInterface();
    startProgram();
    clickLecture();
    form().Timer_sauv->stop();
    form().Timer_cpts->stop();
    tick();
    EXPECT_FALSE(QFile::exists(recordFile()));
    ASSERT_TRUE(waitFor([this] { return QFile::exists(recordFile()); }));
    EXPECT_TRUE(readings.option_lue_of(1));
    EXPECT_EQ(RecordFile::read(recordFile()).rows.size(), 1);
}

// A start whose port cannot be opened, after a reading: its ticks and the
// stop that follows write nothing, and no file of other columns is made;
// the reading that follows goes on in the day's one file.
TEST_F(RecordRowsProgramTest, AStartWhosePortCannotBeOpenedWritesNoRow) {
    startWithTheDefaultDevice();
    readBothWithTicksOfTheTest();
    tick();
    clickLecture();
    const QString port = form().ComPort1->Port();
    form().ComPort1->setPort(QStringLiteral("COM99"));
    EXPECT_THROW(form().connecter_deconnecter(), ComPortError);
    form().Timer_sauv->stop();
    tick();
    form().Cpts_Timer();
    tick();
    form().lecture().arret_lecture(); // as a retry that failed again
    EXPECT_EQ(RecordFile::read(recordFile()).rows.size(), 1);

    form().ComPort1->setPort(port);
    readBothWithTicksOfTheTest();
    tick();
    const RecordFile file = RecordFile::read(recordFile());
    EXPECT_EQ(file.header.last(), "date,hh:mm:ss,BASE,I,Pap VA,HP2,HC2,I2,Pap VA cpt2");
    ASSERT_EQ(file.rows.size(), 2);
    EXPECT_FALSE(file.rows[1][2].isEmpty());
    EXPECT_FALSE(QFile::exists(recordFile(QStringLiteral("enregistrements-2.csv"))));
}

// The program started again the same day with another meter on line 2: its
// rows go to the day's next file, whose identity line names it.
TEST_F(RecordRowsProgramTest, AnotherMeterTwoOnTheSameDayGetsTheNextFile) {
    startWithTheDefaultDevice();
    readBothWithTicksOfTheTest();
    tick();
    tick();
    clickLecture(); // stopped, as "Quitter" asks
    program.Form1.reset();
    readings = Readings{};
    setSource(2, frameSource(QStringLiteral("autre.bin"),
                             historicFrame("049812345678", "45",
                                           {{"HCHC", "049812345"}, {"HCHP", "001234567"}})));
    startProgram();
    readBothWithTicksOfTheTest();
    tick();
    tick();

    const RecordFile first = RecordFile::read(recordFile());
    const RecordFile second = RecordFile::read(recordFile(QStringLiteral("enregistrements-2.csv")));
    EXPECT_EQ(first.header.last(), second.header.last());
    EXPECT_TRUE(first.header[1].contains(meter2Address)) << first.header[1].toStdString();
    EXPECT_TRUE(second.header[1].contains("049812345678")) << second.header[1].toStdString();
    EXPECT_EQ(first.rows.size(), 2);
    ASSERT_EQ(second.rows.size(), 2);
    EXPECT_EQ(second.rows[0][6], "049812345");
}

// Meter 1's contract changes from single rate to off-peak hours while reading
// runs: the new option's readings go at once to the day's next file, under
// its columns and identity line, and its index advances there.
TEST_F(RecordRowsProgramTest, AnOptionChangedWhileReadingIsRecordedAtOnce) {
    startWithTheDefaultDevice(); // meter 1 single rate
    readBothWithTicksOfTheTest();
    tick();

    setSource(1, "historic-hc");
    ASSERT_TRUE(waitFor([this] { return readings.cpt(1).option_tarifaire == option_code::hc; }));
    ASSERT_TRUE(waitFor([this] { return !readings.cpt(1).hchp.isEmpty(); }));
    tick();
    const QString index = readings.cpt(1).hchp;
    ASSERT_TRUE(waitFor([&] { return readings.cpt(1).hchp != index; }));
    tick();

    const RecordFile first = RecordFile::read(recordFile());
    EXPECT_EQ(first.header.last(), "date,hh:mm:ss,BASE,I,Pap VA,HP2,HC2,I2,Pap VA cpt2");
    EXPECT_EQ(first.rows.size(), 1);
    const RecordFile second = RecordFile::read(recordFile(QStringLiteral("enregistrements-2.csv")));
    EXPECT_EQ(second.header.last(), "date,hh:mm:ss,HP,HC,I,Pap VA,HP2,HC2,I2,Pap VA cpt2");
    EXPECT_TRUE(second.header[1].contains("Type d'abonnement: Option Heures Creuses"))
        << second.header[1].toStdString();
    ASSERT_EQ(second.rows.size(), 2);
    EXPECT_LT(second.rows[0][2].toLongLong(), second.rows[1][2].toLongLong());
}

// While reading runs, a spreadsheet saves the day's file again with
// semicolons, then the next file is cut in the middle of its last row (a
// power cut, a truncated copy): every line of every file fits its own
// file's column line, with that file's separator, and the program never
// rewrites what it did not write.
TEST_F(RecordRowsProgramTest, FilesChangedDuringReadingKeepEveryRowUnderItsOwnHeader) {
    startWithTheDefaultDevice();
    readBothWithTicksOfTheTest();
    tick();
    tick();

    const QString day = recordFile();
    const QByteArray semicolons = fileBytes(day).replace(',', ';');
    replaceFile(day, semicolons);
    tick();
    tick();

    const QString next = recordFile(QStringLiteral("enregistrements-2.csv"));
    QByteArray cut = fileBytes(next);
    cut.chop(20);
    replaceFile(next, cut);
    tick();

    const RecordFile copy = RecordFile::read(day);
    EXPECT_EQ(fileBytes(day), semicolons);
    EXPECT_EQ(copy.separator, ';');
    EXPECT_EQ(copy.rows.size(), 2);
    const QByteArray cutRow = cut.mid(cut.lastIndexOf('\n') + 1);
    const RecordFile continued = RecordFile::read(next, cutRow);
    EXPECT_EQ(continued.separator, ',');
    EXPECT_TRUE(fileBytes(next).startsWith(cut + "\r\n"));
    ASSERT_EQ(continued.rows.size(), 3);
    EXPECT_EQ(continued.rows[1].join(','), cutRow);
    EXPECT_FALSE(QFile::exists(recordFile(QStringLiteral("enregistrements-3.csv"))));
}

// The record folder is missing: the box tells first that the row was not
// recorded, with the file's path; a tick whose row only waits for the meters
// is no recovery, and once the folder is back the row that waited is written
// and the box tells so.
TEST_F(RecordRowsProgramTest, TheRecordFilesBoxTellsARecoveryOnlyOnceARowIsWritten) {
    const QString absent = folder.filePath(QStringLiteral("absent"));
    startWithTheDefaultDevice("REPERTOIR_ENR=" + absent.toUtf8() + "/\r\n");
    readBothWithTicksOfTheTest();
    tick();
    const message_box::Box* box = recorded.of(message_box::Road::RecordFiles);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->latest.startsWith(QStringLiteral("Enregistrement impossible : la ligne de ")))
        << box->latest.toStdString();
    EXPECT_TRUE(box->latest.contains(QStringLiteral(" n'a pas été écrite (") + absent +
                                     QStringLiteral("/enregistrements.csv : ")))
        << box->latest.toStdString();

    clickLecture();
    clickLecture();
    form().Timer_sauv->stop();
    tick(); // waits for the meters
    EXPECT_TRUE(recorded.of(message_box::Road::RecordFiles)->recovery.isEmpty());

    ASSERT_TRUE(QDir().mkdir(absent));
    ASSERT_TRUE(
        waitFor([&] { return !recorded.of(message_box::Road::RecordFiles)->recovery.isEmpty(); }));
    EXPECT_TRUE(recorded.of(message_box::Road::RecordFiles)
                    ->recovery.startsWith(QStringLiteral("Rétabli à ")));
    EXPECT_EQ(RecordFile::read(absent + QStringLiteral("/enregistrements.csv")).rows.size(), 1);
    EXPECT_EQ(recorded.boxes.size(), 1);
}

} // namespace
