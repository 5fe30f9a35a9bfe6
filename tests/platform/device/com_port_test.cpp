// The interface's COM port on the simulator's pseudo-terminal.

#include "platform/device/com_port.h"

#include "tests/sim/sim_fixture.h"
#include "tests/sim/tic_check.h"
#include "tests/support/wait_for.h"

#include <QElapsedTimer>

#include <chrono>
#include <thread>

namespace {

class ComPortTest : public SimulatorTest {
protected:
    ComPortTest() : SimulatorTest(20) {}

    void SetUp() override {
        SimulatorTest::SetUp();
        add(interface_spec(wired_description, "historic-base", "standard-base"));
        FT_HANDLE handle = nullptr;
        ASSERT_EQ(FT_OpenEx(const_cast<char*>(wired_description), FT_OPEN_BY_DESCRIPTION, &handle),
                  FT_OK);
        ASSERT_EQ(FT_SetBitMode(handle, 0x71, FT_BITMODE_CBUS_BITBANG), FT_OK);
        FT_Close(handle);
        port.setPort(QStringLiteral("COM%1").arg(sim.state(0)->comNumber));
        port.setBaudRate(1200);
        QObject::connect(&port, &ComPort::rxBuf, [this](const QByteArray& piece) {
            received += piece;
            ++pieces;
        });
        QObject::connect(&port, &ComPort::failed,
                         [this](const QString& message) { failures << message; });
    }

    ComPort port;
    QByteArray received;
    int pieces = 0;
    QStringList failures;
};

TEST_F(ComPortTest, HandsOnWhatArrives) {
    port.Open();
    ASSERT_TRUE(port.Connected());
    EXPECT_TRUE(waitFor([this] { return received.count("ADCO ") >= 2; }));
    port.Close();
    EXPECT_FALSE(port.Connected());
    EXPECT_TRUE(failures.isEmpty());
}

// The simulator hands on what a meter sent every 16 ms; the port takes it in
// at most one piece per hold-off, however fast it comes.
TEST_F(ComPortTest, TakesWhatArrivesAFewTimesASecond) {
    QElapsedTimer elapsed;
    elapsed.start();
    port.Open();
    ASSERT_TRUE(waitFor([this] { return received.count("ADCO ") >= 4; }));
    const qint64 ms = elapsed.elapsed();
    // The hold-off is a coarse timer, which may end up to 5 % early.
    EXPECT_LE(pieces, ms * 20 / (19 * ComPort::kHoldOffMs) + 1) << ms << " ms";
    port.Close();
    // No byte lost or doubled where pieces meet: every group of every whole
    // frame passes its check.
    const std::vector<std::string> frames = test_tic::frames_of(received.toStdString());
    ASSERT_GE(frames.size(), 3u);
    for (const std::string& frame : frames) {
        for (const std::string& group : test_tic::groups_of(frame))
            EXPECT_TRUE(test_tic::group_passes(group)) << group;
    }
}

// Closed during a hold-off, the port still hands on what the meter selected
// until then sent.
TEST_F(ComPortTest, ClosingHandsOnWhatArrivedMeanwhile) {
    port.Open();
    ASSERT_TRUE(waitFor([this] { return pieces > 0; }));
    const qsizetype before = received.size();
    // No event is handled here, so the hold-off cannot end, while the
    // simulator goes on sending.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    port.Close();
    EXPECT_GT(received.size(), before);
    EXPECT_FALSE(port.Connected());
    EXPECT_TRUE(failures.isEmpty());
}

TEST_F(ComPortTest, APortThatDoesNotExistCannotBeOpened) {
    port.setPort(QStringLiteral("COM99"));
    try {
        port.Open();
        FAIL() << "opened";
    } catch (const ComPortError& error) {
        EXPECT_STREQ(error.what(), "Erreur du port COM : ouverture impossible du port COM99");
    }
    EXPECT_FALSE(port.Connected());
}

TEST_F(ComPortTest, AnUnpluggedInterfaceClosesThePortOnce) {
    port.Open();
    ASSERT_TRUE(waitFor([this] { return !received.isEmpty(); }));
    sim.unplug(0);
    ASSERT_TRUE(waitFor([this] { return !failures.isEmpty(); }));
    // The hold-off's next ticks, which a port still open would read at.
    ASSERT_TRUE(runTimersDueWithin(std::chrono::milliseconds(ComPort::kHoldOffMs * 3)));
    EXPECT_FALSE(port.Connected());
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].startsWith(
        QStringLiteral("Erreur du port COM : lecture impossible sur le port COM")))
        << failures[0].toStdString();

    // Plugged in again, the same port name opens the new terminal.
    sim.replug(0);
    received.clear();
    FT_HANDLE handle = nullptr;
    ASSERT_EQ(FT_OpenEx(const_cast<char*>(wired_description), FT_OPEN_BY_DESCRIPTION, &handle),
              FT_OK);
    ASSERT_EQ(FT_SetBitMode(handle, 0x71, FT_BITMODE_CBUS_BITBANG), FT_OK);
    FT_Close(handle);
    port.Open();
    EXPECT_TRUE(waitFor([this] { return received.contains("ADCO "); }));
}

} // namespace
