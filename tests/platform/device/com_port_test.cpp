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
            port.awaitBytes(awaited);
        });
        QObject::connect(&port, &ComPort::failed,
                         [this](const QString& message) { failures << message; });
    }

    // Waits until the meter's time has come for `count` more characters.
    void letCharactersCome(uint64_t count) {
        const uint64_t from = sim.state(0)->due[0];
        while (sim.state(0)->due[0] < from + count)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    ComPort port;
    // What the receiver awaits after each piece: 0 for none.
    qint64 awaited = 0;
    QByteArray received;
    int pieces = 0;
    QStringList failures;
};

// Every group of every whole frame passes its check: no byte lost or doubled
// where pieces meet.
void expectWholeFrames(const QByteArray& received) {
    const std::vector<std::string> frames = test_tic::frames_of(received.toStdString());
    ASSERT_GE(frames.size(), 3u);
    for (const std::string& frame : frames) {
        for (const std::string& group : test_tic::groups_of(frame))
            EXPECT_TRUE(test_tic::group_passes(group)) << group;
    }
}

TEST_F(ComPortTest, HandsOnWhatArrives) {
    port.Open();
    ASSERT_TRUE(port.Connected());
    EXPECT_TRUE(waitFor([this] { return received.count("ADCO ") >= 2; }));
    port.Close();
    EXPECT_FALSE(port.Connected());
    EXPECT_TRUE(failures.isEmpty());
}

// The simulator hands on what a meter sent every 16 ms; the port leaves the
// line alone between its looks, so it takes what comes in at most one piece
// per wait, however fast it comes.
TEST_F(ComPortTest, TakesWhatArrivesOncePerWait) {
    QElapsedTimer elapsed;
    elapsed.start();
    port.Open();
    ASSERT_TRUE(waitFor([this] { return received.count("ADCO ") >= 4; }));
    const qint64 ms = elapsed.elapsed();
    EXPECT_LE(pieces, ms / ComPort::kShortWaitMs + 1) << ms << " ms";
    port.Close();
    expectWholeFrames(received);
}

// A wait lasts what the bytes awaited take at the line's rate (10 bits a
// character at 1200 baud here), and a little more; at most 2 s, so that a
// meter is heard well within the no-signal watch's 5 s; kShortWaitMs when
// nothing is awaited.
TEST_F(ComPortTest, AWaitLastsWhatTheBytesAwaitedTakeAtTheLinesRate) {
    const struct {
        qint64 bytes;
        int ms;
    } cases[] = {
        {0, ComPort::kShortWaitMs},
        {120, 1000 + ComPort::kLateMs},
        {171, 1425 + ComPort::kLateMs},
        {5000, ComPort::kLongestWaitMs},
    };
    int left = -2;
    qint64 sinceLastPiece = 0;
    QElapsedTimer piece;
    QObject::connect(&port, &ComPort::rxBuf, [&] {
        piece.start();
        // Once the handing on is over, the next wait has begun.
        QMetaObject::invokeMethod(
            &port,
            [&] {
                left = port.waitLeftMs();
                sinceLastPiece = piece.elapsed();
            },
            Qt::QueuedConnection);
    });
    port.Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        awaited = c.bytes;
        const int from = pieces;
        // The second piece from now follows a wait for the bytes awaited.
        ASSERT_TRUE(waitFor([&] { return pieces >= from + 2 && left != -2; }));
        left = -2;
        ASSERT_TRUE(waitFor([&] { return left != -2; }));
        EXPECT_LE(left, c.ms);
        EXPECT_GE(left, c.ms - sinceLastPiece - 1);
    }
}

// A line that falls silent is looked at again at its next byte: its last
// bytes are handed on at the end of the wait, and the port then waits
// without an end.
TEST_F(ComPortTest, ASilentLineIsLookedAtAgainAtItsNextByte) {
    port.Open();
    ASSERT_TRUE(waitFor([this] { return pieces >= 2; }));
    ASSERT_TRUE(sim.setSilenced(0, 1, true));
    ASSERT_TRUE(waitFor([this] { return port.waitLeftMs() == -1; }));
    const qsizetype handedOn = received.size();
    sim.setSilenced(0, 1, false);
    ASSERT_TRUE(waitFor([this, handedOn] { return received.size() > handedOn; }));
    port.Close();
    expectWholeFrames(received);
}

// Closed during a wait, the port still hands on what the meter selected
// until then sent.
TEST_F(ComPortTest, ClosingHandsOnWhatArrivedMeanwhile) {
    port.Open();
    ASSERT_TRUE(waitFor([this] { return pieces > 0; }));
    const qsizetype before = received.size();
    // No event is handled here, so the wait cannot end, while the simulator
    // goes on sending.
    letCharactersCome(50);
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
    // The next ends of the wait, at which a port still open would read.
    ASSERT_TRUE(runTimersDueWithin(std::chrono::milliseconds(3 * ComPort::kShortWaitMs)));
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
