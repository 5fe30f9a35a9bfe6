// A program's road to the meters: CBUS pins set through the D2XX layer,
// then the simulated COM port read with Qt SerialPort.

#include "platform/device/d2xx.h"

#include "sim_fixture.h"
#include "tic_check.h"

#include <QElapsedTimer>
#include <QSerialPort>
#include <QThread>

#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr int time_out_ms = 30000;

class SerialTest : public SimulatorTest {
protected:
    SerialTest() : SimulatorTest(20) {}

    void SetUp() override {
        SimulatorTest::SetUp();
        add(interface_spec(wired_description, "historic-base", "standard-hc"));
    }

    void selectLines(uint8_t mask) {
        FT_HANDLE handle = nullptr;
        ASSERT_EQ(FT_OpenEx(const_cast<char*>(wired_description), FT_OPEN_BY_DESCRIPTION, &handle),
                  FT_OK);
        ASSERT_EQ(FT_SetBitMode(handle, mask, FT_BITMODE_CBUS_BITBANG), FT_OK);
        ASSERT_EQ(FT_Close(handle), FT_OK);
    }

    // Opens COM1 as the programs do: 7 data bits, even parity, 1 stop bit.
    bool openPort(QSerialPort& port, qint32 baud) {
        port.setPortName(d2xx_port_path(QStringLiteral("COM1")));
        port.setBaudRate(baud);
        port.setDataBits(QSerialPort::Data7);
        port.setParity(QSerialPort::EvenParity);
        port.setStopBits(QSerialPort::OneStop);
        port.setFlowControl(QSerialPort::NoFlowControl);
        if (!port.open(QIODevice::ReadOnly))
            return false;
        port.clear(); // what waited while the port was closed
        return true;
    }

    // Reads until `count` whole frames after the first one have arrived.
    static std::vector<std::string> receiveFrames(QSerialPort& port, size_t count) {
        std::string received;
        QElapsedTimer timer;
        timer.start();
        while (test_tic::frames_of(received).size() < count + 1 && timer.elapsed() < time_out_ms) {
            port.waitForReadyRead(100);
            received += port.readAll().toStdString();
        }
        std::vector<std::string> frames = test_tic::frames_of(received);
        if (!frames.empty())
            frames.erase(frames.begin()); // may have started before the port was open
        return frames;
    }

    // The bytes that the port hears while meter 1 has `characters` more
    // characters to send: any of them that reached the port has arrived once
    // the simulator counted them.
    size_t bytesWhileMeterOneSends(QSerialPort& port, uint64_t characters) {
        const uint64_t until = sim.state(0)->due[0] + characters;
        QElapsedTimer timer;
        timer.start();
        size_t count = 0;
        while (sim.state(0)->due[0] < until && timer.elapsed() < time_out_ms) {
            port.waitForReadyRead(20);
            count += size_t(port.readAll().size());
        }
        EXPECT_GE(sim.state(0)->due[0], until);
        port.waitForReadyRead(0);
        return count + size_t(port.readAll().size());
    }
};

void expect_whole_frames(const std::vector<std::string>& frames, size_t count,
                         const std::string& label) {
    ASSERT_GE(frames.size(), count);
    for (const std::string& frame : frames) {
        EXPECT_NE(frame.find('\n' + label), std::string::npos);
        const auto groups = test_tic::groups_of(frame);
        EXPECT_GT(groups.size(), 8u);
        for (const std::string& group : groups)
            EXPECT_TRUE(test_tic::group_passes(group)) << group;
    }
}

TEST_F(SerialTest, MeterOneHistoricAt1200AndMeterTwoStandardAt9600) {
    selectLines(0x71);
    QSerialPort port;
    ASSERT_TRUE(openPort(port, 1200)) << port.errorString().toStdString();
    expect_whole_frames(receiveFrames(port, 3), 3, "ADCO ");
    port.close();

    selectLines(0x72);
    ASSERT_TRUE(openPort(port, 9600)) << port.errorString().toStdString();
    expect_whole_frames(receiveFrames(port, 3), 3, "ADSC\t");
}

TEST_F(SerialTest, OneTicInterfaceSendsMeterOneWithoutAnyPinSet) {
    DeviceSpec oneTic = one_tic_spec("VX000009", "historic-tempo-tri");
    oneTic.comNumber = 1;
    sim.unplug(0);
    add(oneTic);
    QSerialPort port;
    ASSERT_TRUE(openPort(port, 1200)) << port.errorString().toStdString();
    expect_whole_frames(receiveFrames(port, 2), 2, "BBRHPJB ");
}

TEST_F(SerialTest, WrongBaudRateHearsNoFrame) {
    selectLines(0x71);
    QSerialPort port;
    ASSERT_TRUE(openPort(port, 9600));
    std::string received;
    QElapsedTimer timer;
    timer.start();
    while (received.size() < 600 && timer.elapsed() < time_out_ms) {
        port.waitForReadyRead(100);
        received += port.readAll().toStdString();
    }
    ASSERT_GE(received.size(), 600u);
    EXPECT_EQ(received.find("ADCO"), std::string::npos);
}

TEST_F(SerialTest, NoLineOrSilencedMeterSendsNothing) {
    QSerialPort port;
    ASSERT_TRUE(openPort(port, 1200));
    EXPECT_EQ(bytesWhileMeterOneSends(port, 600), 0u); // lines are inputs after plug-in
    sim.setSilenced(0, 1, true);
    selectLines(0x71);
    EXPECT_EQ(bytesWhileMeterOneSends(port, 600), 0u);
    sim.setSilenced(0, 1, false);
    expect_whole_frames(receiveFrames(port, 1), 1, "ADCO ");
}

TEST_F(SerialTest, ResetDropsAnOpenPort) {
    selectLines(0x71);
    QSerialPort port;
    ASSERT_TRUE(openPort(port, 1200));
    FT_HANDLE handle = nullptr;
    ASSERT_EQ(FT_OpenEx(const_cast<char*>(wired_description), FT_OPEN_BY_DESCRIPTION, &handle),
              FT_OK);
    ASSERT_EQ(FT_ResetPort(handle), FT_OK);
    FT_Close(handle);
    QElapsedTimer timer;
    timer.start();
    while (port.error() == QSerialPort::NoError && timer.elapsed() < time_out_ms) {
        port.waitForReadyRead(100);
        port.readAll();
    }
    EXPECT_NE(port.error(), QSerialPort::NoError);
}

// A program killed while it holds the port leaves the terminal taken and the
// line as it set it; the simulator then gives the port a fresh terminal.
TEST_F(SerialTest, APortLeftByAKilledProgramOpensAgain) {
    selectLines(0x71);
    const QString left = d2xx_port_path(QStringLiteral("COM1"));
    {
        QSerialPort port;
        ASSERT_TRUE(openPort(port, 1200)) << port.errorString().toStdString();
        // What the kernel does for a killed program: its descriptor is closed
        // with the line and the exclusive use as the program set them.
        const int killed = ::dup(int(port.handle()));
        ASSERT_GE(killed, 0);
        termios line{};
        ASSERT_EQ(tcgetattr(killed, &line), 0);
        port.close();
        ASSERT_EQ(tcsetattr(killed, TCSANOW, &line), 0);
        ASSERT_EQ(ioctl(killed, TIOCEXCL), 0);
        ::close(killed);
    }
    QElapsedTimer timer;
    timer.start();
    while (d2xx_port_path(QStringLiteral("COM1")) == left && timer.elapsed() < time_out_ms)
        QThread::msleep(10);
    QSerialPort port;
    ASSERT_TRUE(openPort(port, 1200)) << port.errorString().toStdString();
    expect_whole_frames(receiveFrames(port, 2), 2, "ADCO ");
}

} // namespace
