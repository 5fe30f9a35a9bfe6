#pragma once

// Dorvanel end to end on the interface simulator, as a newcomer sets it up:
// the program's windows offscreen, the real serial port on the simulator's
// pseudo-terminal, the meters sped up, a clock that runs from a fixed day,
// and the record files in the program's folder.

#include "acquisition/windows/program_windows.h"
#include "platform/device/com_port.h"
#include "tests/sim/sim_fixture.h"
#include "tests/support/files.h"
#include "tests/support/recorded_boxes.h"
#include "tests/support/wait_for.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

// The program's clock: a fixed day and time when the test starts, then
// running as the real one.
class RunningClock final : public Clock {
public:
    explicit RunningClock(QDateTime start) : start_(std::move(start)) { elapsed_.start(); }
    QDateTime now() const override { return start_.addMSecs(elapsed_.elapsed()); }

private:
    QDateTime start_;
    QElapsedTimer elapsed_;
};

class SimulatedProgramTest : public SimulatorTest {
protected:
    SimulatedProgramTest() : SimulatorTest(20) {}

    void TearDown() override {
        program.Form1.reset();
        SimulatorTest::TearDown();
    }

    // The general settings file: its CONFIG_PRG section holds `keys`.
    void writeSettings(const QByteArray& keys) {
        putFileBytes(folder.filePath(QStringLiteral("teleinfo_cfg.ini")),
                     "[CONFIG_PRG]\r\n" + keys);
    }

    // The simulator's default device, with the given meters.
    int addInterface(const DeviceSpec& meters = DeviceSpec()) {
        DeviceSpec spec = meters;
        spec.record = interface_record(InterfaceKind::Wired, true, "VX000001");
        return add(spec);
    }

    void setSource(int meter, const std::string& source) {
        std::string error;
        ASSERT_TRUE(sim.setSource(0, meter, source, error)) << error;
    }

    // Creates the windows as the program does, shows the main window and
    // waits for the start-up.
    void startProgram() {
        environment = std::make_unique<ProgramEnvironment>(
            ProgramEnvironment{clock, secrets, folder.path() + u'/', {}});
        program = createProgramWindows(settings, readings, *environment);
        form().show();
        form().activateWindow();
        ASSERT_TRUE(waitFor([this] { return form().demarrage_fait(); }));
    }

    void startReading() {
        startProgram();
        clickLecture();
        ASSERT_TRUE(form().ComPort1->Connected());
    }

    void clickLecture() { form().Button_lecture->click(); }

    bool bothHeard() const { return readings.entendu == std::array{true, true}; }

    TForm1& form() { return *program.Form1; }

    QString recordFile(const QString& name = QStringLiteral("enregistrements.csv")) const {
        return folder.filePath(name);
    }

    QTemporaryDir folder;
    QTemporaryDir configFolder;
    StoredSecrets secrets{configFolder.path()};
    RunningClock clock{QDateTime(QDate(2024, 3, 5), QTime(10, 0))};
    Settings settings;
    Readings readings;
    std::unique_ptr<ProgramEnvironment> environment;
    ProgramWindows program;
    RecordedBoxes recorded;
};

// Counts the ticks of one of the program's timers from its creation on; each
// is counted once the program's own handler has run.
class TickCount {
public:
    explicit TickCount(QTimer* timer)
        : connection_(QObject::connect(timer, &QTimer::timeout, [this] { ++ticks_; })) {}
    ~TickCount() { QObject::disconnect(connection_); }
    TickCount(const TickCount&) = delete;
    TickCount& operator=(const TickCount&) = delete;

    int ticks() const { return ticks_; }

private:
    int ticks_ = 0;
    QMetaObject::Connection connection_;
};

// A record file as a reader splits it: its header lines, then its rows, each
// split at the separator of its column line (a comma, or the semicolon of a
// spreadsheet's copy). Every line must end with CR LF and every row have the
// fields its column line names, but for `cut`, a row the test cut short.
struct RecordFile {
    char separator = ',';
    QList<QByteArray> header;
    QList<QList<QByteArray>> rows;

    static RecordFile read(const QString& path, const QByteArray& cut = {}) {
        RecordFile file;
        const QByteArray bytes = fileBytes(path);
        EXPECT_TRUE(bytes.endsWith("\r\n")) << path.toStdString();
        QList<QByteArray> lines = bytes.split('\n');
        lines.removeLast();
        bool columns = false;
        for (QByteArray line : lines) {
            EXPECT_TRUE(line.endsWith('\r')) << path.toStdString() << ": " << line.toStdString();
            line.chop(1);
            if (!columns) {
                file.header << line;
                columns = line.startsWith("date,hh:mm:ss,") || line.startsWith("date;hh:mm:ss;");
                file.separator = line.startsWith("date;") ? ';' : ',';
                continue;
            }
            const QList<QByteArray> fields = line.split(file.separator);
            if (line != cut) {
                EXPECT_EQ(fields.size(), file.header.last().count(file.separator) + 1)
                    << path.toStdString() << ": " << file.header.last().toStdString() << " / "
                    << line.toStdString();
            }
            file.rows << fields;
        }
        EXPECT_TRUE(columns) << path.toStdString() << " has no column line";
        return file;
    }
};
