// Dorvanel end to end on the interface simulator, as a newcomer sets it up:
// the simulator's own meters read with the default settings, and a meter
// line whose bytes hold no frame Dorvanel recognises.

#include "acquisition/reading/frame_watch.h"
#include "acquisition/windows/program_windows.h"
#include "platform/device/com_port.h"
#include "tests/sim/sim_fixture.h"
#include "tests/support/files.h"
#include "tests/support/recorded_boxes.h"
#include "tests/support/wait_for.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

class MeterLinesProgramTest : public SimulatorTest {
protected:
    MeterLinesProgramTest() : SimulatorTest(20) {}

    void TearDown() override {
        program.Form1.reset();
        SimulatorTest::TearDown();
    }

    // The simulator's default device, with the given meters.
    void addInterface(const DeviceSpec& meters = DeviceSpec()) {
        DeviceSpec spec = meters;
        spec.record = interface_record(InterfaceKind::Wired, true, "VX000001");
        add(spec);
    }

    QString recordsFile() const { return folder.filePath(QStringLiteral("enregistrements.csv")); }

    // Meter 1's first index in each record row, in order.
    QList<qlonglong> meter1Indexes() const {
        QList<qlonglong> indexes;
        for (const QByteArray& line : fileBytes(recordsFile()).split('\n'))
            if (line.count(',') > 2 && line.front() >= '0' && line.front() <= '9')
                indexes << line.split(',')[2].toLongLong();
        return indexes;
    }

    static QString noFrameBox(int meter) {
        return QStringLiteral("Compteur %1 : des données arrivent mais aucune trame n'est "
                              "reconnue. Vérifier son branchement et son mode TIC (historique ou "
                              "standard) dans « Configuration ».")
            .arg(meter);
    }

    void startReading() {
        environment = std::make_unique<ProgramEnvironment>(
            ProgramEnvironment{clock, secrets, folder.path() + u'/', {}});
        program = createProgramWindows(settings, readings, *environment);
        form().show();
        form().activateWindow();
        ASSERT_TRUE(waitFor([this] { return form().demarrage_fait(); }));
        form().Button_lecture->click();
        ASSERT_TRUE(form().ComPort1->Connected());
    }

    TForm1& form() { return *program.Form1; }

    QTemporaryDir folder;
    QTemporaryDir configFolder;
    StoredSecrets secrets{configFolder.path()};
    ManualClock clock{QDateTime(QDate(2024, 3, 5), QTime(10, 0))};
    Settings settings;
    Readings readings;
    std::unique_ptr<ProgramEnvironment> environment;
    ProgramWindows program;
    RecordedBoxes recorded;
};

// No settings file and no simulator option: both meters are read.
TEST_F(MeterLinesProgramTest, TheSimulatorsDefaultMetersAreReadByTheDefaultSettings) {
    addInterface();
    startReading();
    ASSERT_TRUE(waitFor([this] { return readings.option_lue == std::array{true, true}; }));
    ASSERT_TRUE(waitFor([this] {
        return !form().Edit_index1->text().isEmpty() && !form().Edit_index11->text().isEmpty();
    }));
    EXPECT_FALSE(form().Edit_ADCO1->text().isEmpty());
    EXPECT_FALSE(form().Edit_ADCO2->text().isEmpty());
    EXPECT_NE(form().Edit_ADCO1->text(), form().Edit_ADCO2->text());
    EXPECT_TRUE(recorded.boxes.isEmpty()) << recorded.texts().join(u'\n').toStdString();
}

// A standard meter 2 left in historic mode gives bytes but no frame: meter 1
// goes on being read and recorded, meter 2 is tried again at each turn, and
// one box says why.
TEST_F(MeterLinesProgramTest, AMeterLineWithoutFramesNeverHoldsTheOtherMeter) {
    putFileBytes(folder.filePath(QStringLiteral("teleinfo_cfg.ini")),
                 "[CONFIG_PRG]\r\nMODE_INTERFACE=1\r\nMODE_TIC_cpt2=0\r\nPERIODE_ENR=7\r\n");
    DeviceSpec meters;
    meters.meter1 = "historic-base";
    meters.meter2 = "standard-base";
    addInterface(meters);
    startReading();

    // The length of each of meter 2's turns.
    int previous = 0;
    QElapsedTimer sinceSelected;
    QList<qint64> meter2Turns;
    ASSERT_TRUE(waitFor(
        [&] {
            const int meter = readings.cpt_actif;
            if (meter != previous) {
                if (previous == 2)
                    meter2Turns << sinceSelected.elapsed();
                sinceSelected.start();
                previous = meter;
            }
            const QList<qlonglong> indexes = meter1Indexes();
            return meter2Turns.size() >= 2 && !indexes.isEmpty() &&
                   indexes.last() > indexes.first();
        },
        180000));

    for (const qint64 turn : meter2Turns) {
        EXPECT_GE(turn, FrameWatch::kSansTrameMs);
        EXPECT_LT(turn, FrameWatch::kSansTrameMs + 10000);
    }
    EXPECT_TRUE(form().Edit_ADCO2->text().isEmpty());
    EXPECT_EQ(readings.trames_cpt2, 0);
    EXPECT_EQ(recorded.texts(), QStringList{noFrameBox(2)});
    EXPECT_EQ(recorded.boxes[0].kind, message_box::Kind::Plain);
    EXPECT_EQ(form().lecture().lecture_active, 1);
}

// With one meter there is no other to read: the same box, once, and reading
// goes on.
TEST_F(MeterLinesProgramTest, OneMeterWithoutFramesIsReportedOnce) {
    putFileBytes(folder.filePath(QStringLiteral("teleinfo_cfg.ini")),
                 "[CONFIG_PRG]\r\nMODE_INTERFACE=0\r\nMODE_TIC_cpt1=0\r\n");
    DeviceSpec meters;
    meters.meter1 = "standard-base";
    addInterface(meters);
    startReading();
    ASSERT_TRUE(waitFor([this] { return !recorded.boxes.isEmpty(); }));
    // One more tick of the alternation.
    QTest::qWait(6000);
    EXPECT_EQ(recorded.texts(), QStringList{noFrameBox(1)});
    EXPECT_EQ(readings.cpt_actif, 1);
    EXPECT_TRUE(form().ComPort1->Connected());
}

} // namespace
