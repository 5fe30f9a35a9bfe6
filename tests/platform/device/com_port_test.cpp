// The interface's COM port on the simulator's pseudo-terminal.

#include "platform/device/com_port.h"

#include "tests/sim/sim_fixture.h"
#include "tests/support/wait_for.h"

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
        QObject::connect(&port, &ComPort::rxBuf,
                         [this](const QByteArray& piece) { received += piece; });
        QObject::connect(&port, &ComPort::failed,
                         [this](const QString& message) { failures << message; });
    }

    ComPort port;
    QByteArray received;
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

TEST_F(ComPortTest, APortThatDoesNotExistCannotBeOpened) {
    port.setPort(QStringLiteral("COM99"));
    try {
        port.Open();
        FAIL() << "opened";
    } catch (const ComPortError& error) {
        EXPECT_STREQ(error.what(), "COM Port Error: Unable to open com port on COM99");
    }
    EXPECT_FALSE(port.Connected());
}

TEST_F(ComPortTest, AnUnpluggedInterfaceClosesThePortOnce) {
    port.Open();
    ASSERT_TRUE(waitFor([this] { return !received.isEmpty(); }));
    sim.unplug(0);
    ASSERT_TRUE(waitFor([this] { return !failures.isEmpty(); }));
    QTest::qWait(200);
    EXPECT_FALSE(port.Connected());
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(
        failures[0].startsWith(QStringLiteral("COM Port Error: Unable to read com port on COM")))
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
