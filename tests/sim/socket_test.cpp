// The simulator reached over its socket, as the programs reach ticsim.

#include "platform/device/d2xx.h"
#include "platform/device/d2xx_sim_client.h"
#include "sim/sim_server.h"

#include "record_buffers.h"
#include "sim_fixture.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstring>

#include <unistd.h>

namespace {

// The time-out in milliseconds for every wait here, both on polled conditions and on child
// processes.
constexpr int time_out_ms = 30000;

// Returns true as soon as the condition holds, testing it at least once. Otherwise it polls every
// 10 ms and gives up with false once the time-out has passed.
template <class Condition> bool eventually(Condition condition) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > time_out_ms)
            return false;
        QThread::msleep(10);
    }
    return true;
}

class SocketTest : public SimulatorTest {
protected:
    // The base SetUp routes D2XX calls straight to sim. Here that is replaced by a client of a
    // SimServer serving the same sim over a socket in a temporary folder. D2XX calls then cross
    // the socket while the test can still inspect sim directly.
    void SetUp() override {
        SimulatorTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        server = std::make_unique<SimServer>(sim, socketPath());
        ASSERT_TRUE(server->listening()) << server->error();
        client = std::make_unique<D2xxSimClient>(socketPath());
        d2xx_use_backend(client.get());
    }
    void TearDown() override {
        // The back end is unset before the client and server it relies on are destroyed, so the
        // D2XX layer is never left pointing at a deleted client.
        SimulatorTest::TearDown();
        client.reset();
        server.reset();
    }
    std::string socketPath() const { return folder.filePath("sim.sock").toStdString(); }

    QTemporaryDir folder;
    std::unique_ptr<SimServer> server;
    std::unique_ptr<D2xxSimClient> client;
};

TEST_F(SocketTest, DriverCallsCrossTheSocket) {
    // Two devices are added. The list entry at index 1, the second one added, is the one opened by
    // description below, and that index is passed as the pointer value itself.
    add(interface_spec("Autre"));
    add(interface_spec("Interface USB -> Compteur "));
    uint32_t count = 0;
    ASSERT_EQ(FT_ListDevices(&count, nullptr, FT_LIST_NUMBER_ONLY), FT_OK);
    EXPECT_EQ(count, 2u);
    char text[FT_DESCRIPTION_SIZE];
    ASSERT_EQ(
        FT_ListDevices(reinterpret_cast<void*>(1), text, FT_LIST_BY_INDEX | FT_OPEN_BY_DESCRIPTION),
        FT_OK);
    EXPECT_STREQ(text, "Interface USB -> Compteur ");

    FT_HANDLE handle = nullptr;
    // Opening by description needs the exact text. wired_description finds nothing, while the text
    // read back from the list opens the device.
    EXPECT_EQ(FT_OpenEx(const_cast<char*>(wired_description), FT_OPEN_BY_DESCRIPTION, &handle),
              FT_DEVICE_NOT_FOUND);
    ASSERT_EQ(FT_OpenEx(text, FT_OPEN_BY_DESCRIPTION, &handle), FT_OK);
    EXPECT_EQ(FT_SetLatencyTimer(handle, 16), FT_OK);
    // In CBUS bit-bang the upper nibble of the mask sets pin directions and the lower nibble their
    // levels, so 0x72 reads back as 0x02.
    EXPECT_EQ(FT_SetBitMode(handle, 0x72, FT_BITMODE_CBUS_BITBANG), FT_OK);
    uint8_t pins = 0;
    EXPECT_EQ(FT_GetBitMode(handle, &pins), FT_OK);
    EXPECT_EQ(pins, 0x02);
    int32_t com = 0;
    EXPECT_EQ(FT_GetComPortNumber(handle, &com), FT_OK);
    EXPECT_EQ(com, 2);

    // RecordBuffers gives the record's string pointers somewhere to write, so the read fills its
    // arrays. The changed description and CBUS0 setting must then show up in the simulator's
    // stored record.
    RecordBuffers record;
    ASSERT_EQ(FT_EE_Read(handle, &record.data), FT_OK);
    EXPECT_STREQ(record.description, "Interface USB -> Compteur ");
    EXPECT_STREQ(record.manufacturerId, "1");
    record.data.Cbus0 = FT_232R_CBUS_SLEEP;
    std::strcpy(record.description, "Nouveau nom");
    ASSERT_EQ(FT_EE_Program(handle, &record.data), FT_OK);
    EXPECT_EQ(sim.state(1)->stored.description, "Nouveau nom");
    EXPECT_EQ(sim.state(1)->stored.data.Cbus0, FT_232R_CBUS_SLEEP);
    EXPECT_EQ(sim.state(1)->stored.data.InvertRXD, 1);
    EXPECT_EQ(FT_Close(handle), FT_OK);
    // Closing the same handle twice is refused with FT_INVALID_HANDLE.
    EXPECT_EQ(FT_Close(handle), FT_INVALID_HANDLE);

    // The COM number the device reports resolves, through d2xx_port_path, to the port path the
    // simulator keeps for it.
    EXPECT_EQ(d2xx_port_path(QStringLiteral("COM2")).toStdString(), sim.state(1)->portPath);
}

TEST_F(SocketTest, ControlRequests) {
    add(interface_spec());
    std::vector<std::string> lines;
    // Requests are text lines answered with "OK" or "ERR…". A second UNPLUG of the same device is
    // refused. SILENCE 0 2 sets silenced[1] and SOURCE 0 1 sets source[0], so meters are counted
    // from 1 in requests and from 0 in the state.
    EXPECT_EQ(client->request("UNPLUG 0"), "OK");
    EXPECT_FALSE(sim.state(0)->plugged);
    EXPECT_EQ(client->request("UNPLUG 0")->substr(0, 3), "ERR");
    EXPECT_EQ(client->request("REPLUG 0"), "OK");
    EXPECT_EQ(client->request("SILENCE 0 2"), "OK");
    EXPECT_TRUE(sim.state(0)->silenced[1]);
    EXPECT_EQ(client->request("SOURCE 0 1 historic-ejp-tri"), "OK");
    EXPECT_EQ(sim.state(0)->source[0], "historic-ejp-tri");
    EXPECT_EQ(client->request("SOURCE 0 1 compteur")->substr(0, 3), "ERR");
    EXPECT_NE(client->request("STATE 0")->find("plugged=1"), std::string::npos);
    // DEVICES and LOG answer "OK n" and hand their n lines back through the vector.
    EXPECT_EQ(client->request("DEVICES", &lines), "OK 1");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("device=0 plugged=1", 0), 0u);

    // The log then holds just this driver call, so the control requests and device additions above
    // leave no entry in it.
    uint32_t count = 0;
    FT_ListDevices(&count, nullptr, FT_LIST_NUMBER_ONLY);
    lines.clear();
    EXPECT_EQ(client->request("LOG", &lines), "OK 1");
    EXPECT_EQ(lines, std::vector<std::string>{"FT_ListDevices(FT_LIST_NUMBER_ONLY -> 1) = 0"});
    EXPECT_EQ(client->request("CLEARLOG"), "OK");
    EXPECT_TRUE(sim.log().empty());
}

TEST_F(SocketTest, TheOneMeterInterfaceHasNoMeterTwo) {
    // A one-meter interface shows no meter-2 keys in its state and refuses control requests aimed
    // at meter 2. It cannot be added at all with a meter-2 source.
    add(one_tic_spec("VX000003"));
    const std::string state = *client->request("STATE 0");
    EXPECT_NE(state.find(" meter1=historic-base"), std::string::npos) << state;
    for (const char* key : {" line2=", " meter2=", " silenced2="})
        EXPECT_EQ(state.find(key), std::string::npos) << key;
    EXPECT_EQ(client->request("SOURCE 0 2 standard")->substr(0, 3), "ERR");
    EXPECT_EQ(client->request("SILENCE 0 2")->substr(0, 3), "ERR");

    DeviceSpec withMeterTwo = one_tic_spec("VX000004");
    withMeterTwo.meter2 = "standard";
    std::string error;
    EXPECT_LT(sim.addDevice(withMeterTwo, &error), 0);
    EXPECT_EQ(error, "the one-meter interface has no meter 2");
}

TEST_F(SocketTest, HandlesOfALostConnectionAreClosed) {
    add(interface_spec());
    FT_HANDLE handle = nullptr;
    ASSERT_EQ(FT_OpenEx(const_cast<char*>(wired_description), FT_OPEN_BY_DESCRIPTION, &handle),
              FT_OK);
    EXPECT_TRUE(sim.state(0)->open);
    // D2XX calls go back to sim before the client is dropped. Losing the connection must make the
    // server close the handle it opened, which may take a moment, hence the polling.
    d2xx_use_backend(&sim);
    client.reset();
    EXPECT_TRUE(eventually([&] { return !sim.state(0)->open; }));
}

// With no server at the path, listing and opening both fail and no port path is given.
TEST(SimClient, NoSimulatorMeansNoDevice) {
    d2xx_set_error_boxes(false);
    D2xxSimClient client("/nonexistent/ticsim.sock");
    d2xx_use_backend(&client);
    uint32_t count = 0;
    EXPECT_NE(FT_ListDevices(&count, nullptr, FT_LIST_NUMBER_ONLY), FT_OK);
    FT_HANDLE handle = nullptr;
    EXPECT_NE(FT_OpenEx(const_cast<char*>(wired_description), FT_OPEN_BY_DESCRIPTION, &handle),
              FT_OK);
    EXPECT_TRUE(d2xx_port_path(QStringLiteral("COM1")).isEmpty());
    d2xx_use_backend(nullptr);
}

TEST(Ticsim, RefusesWhatNoInterfaceHas) {
    // A second meter on the one-meter device and a negative --reset-absence must each end ticsim
    // with exit code 2 and a message starting "ticsim: ".
    for (const char* arguments : {"--device usb1tic --meter2 standard", "--reset-absence -1"}) {
        SCOPED_TRACE(arguments);
        QProcess ticsim;
        ticsim.start(QStringLiteral(TICSIM_PATH),
                     QString::fromLatin1(arguments).split(u' ') +
                         QStringList{QStringLiteral("--socket"), QStringLiteral("/nonexistent/s")});
        ASSERT_TRUE(ticsim.waitForFinished(time_out_ms));
        EXPECT_EQ(ticsim.exitCode(), 2);
        EXPECT_TRUE(ticsim.readAllStandardError().startsWith("ticsim: "));
    }
}

TEST(Ticsim, HelpSaysHowToStartIt) {
    QProcess ticsim;
    ticsim.start(QStringLiteral(TICSIM_PATH), {QStringLiteral("--help")});
    ASSERT_TRUE(ticsim.waitForFinished(time_out_ms));
    EXPECT_EQ(ticsim.exitCode(), 0);
    const QByteArray help = ticsim.readAllStandardOutput();
    EXPECT_TRUE(help.contains("D2XX_SIM"));
    EXPECT_TRUE(help.contains("--speed"));
}

// The example's socket is the one a plain `ticsim` listens on.
TEST(Ticsim, HelpExampleNamesTheDefaultSocket) {
    // The default socket is ticsim.sock in XDG_RUNTIME_DIR, or /tmp/ticsim-UID.sock when that
    // variable is empty or unset. The help's example line must name whichever applies.
    const QString fallback = QStringLiteral("/tmp/ticsim-%1.sock").arg(getuid());
    const struct {
        const char* runtime;
        QString socket;
    } cases[] = {{"/run/user/4242", QStringLiteral("/run/user/4242/ticsim.sock")},
                 {"", fallback},
                 {nullptr, fallback}};
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.runtime ? entry.runtime : "unset");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The variable is removed first, so the unset case has none whatever the test runner's
        // environment holds.
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        if (entry.runtime)
            environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), QLatin1String(entry.runtime));
        QProcess ticsim;
        ticsim.setProcessEnvironment(environment);
        ticsim.start(QStringLiteral(TICSIM_PATH), {QStringLiteral("--help")});
        ASSERT_TRUE(ticsim.waitForFinished(time_out_ms));
        const QString help = QString::fromLocal8Bit(ticsim.readAllStandardOutput());
        EXPECT_TRUE(help.contains(QStringLiteral("  D2XX_SIM=") + entry.socket + " Dorvanel\n"))
            << help.toStdString();
    }
}

// The road of the demo: ticsim as its own process, the programs' D2XX layer
// choosing it through D2XX_SIM.
TEST(Ticsim, ProgramsReachItThroughTheEnvironment) {
    d2xx_set_error_boxes(false);
    QTemporaryDir folder;
    const QString socket = folder.filePath(QStringLiteral("ticsim.sock"));
    QProcess ticsim;
    ticsim.start(QStringLiteral(TICSIM_PATH),
                 {QStringLiteral("--socket"), socket, QStringLiteral("--speed"),
                  QStringLiteral("10"), QStringLiteral("--device"), QStringLiteral("usb"),
                  QStringLiteral("--device"), QStringLiteral("xbee,com=5")});
    ASSERT_TRUE(ticsim.waitForStarted(time_out_ms));
    QByteArray out;
    // ticsim's output is read until it prints its D2XX_SIM line, which the test takes as the sign
    // that the socket is ready.
    EXPECT_TRUE(eventually([&] {
        ticsim.waitForReadyRead(10);
        out += ticsim.readAllStandardOutput();
        return out.contains("D2XX_SIM=");
    })) << out.toStdString();

    // While D2XX_SIM is set, D2XX calls reach this ticsim, which reports both devices. Once it is
    // unset, the D2XX layer is back on the FTDI back end.
    qputenv("D2XX_SIM", socket.toLocal8Bit());
    uint32_t count = 0;
    EXPECT_EQ(FT_ListDevices(&count, nullptr, FT_LIST_NUMBER_ONLY), FT_OK);
    EXPECT_EQ(count, 2u);
    // The second device was started with com=5, so COM5 must resolve to a pseudo-terminal.
    EXPECT_TRUE(d2xx_port_path(QStringLiteral("COM5")).startsWith(QStringLiteral("/dev/pts/")));
    qunsetenv("D2XX_SIM");
    EXPECT_EQ(&d2xx_backend(), &d2xx_ftdi_backend());

    QProcess control;
    // --control sends one request to the running ticsim and prints its answer line.
    control.start(QStringLiteral(TICSIM_PATH),
                  {QStringLiteral("--control"), QStringLiteral("--socket"), socket,
                   QStringLiteral("UNPLUG"), QStringLiteral("1")});
    ASSERT_TRUE(control.waitForFinished(time_out_ms));
    EXPECT_EQ(control.exitCode(), 0);
    EXPECT_EQ(control.readAllStandardOutput(), "OK\n");

    // After terminate, ticsim must exit normally and have removed its socket file.
    ticsim.terminate();
    ASSERT_TRUE(ticsim.waitForFinished(time_out_ms));
    EXPECT_EQ(ticsim.exitStatus(), QProcess::NormalExit);
    EXPECT_FALSE(QFile::exists(socket));
}

} // namespace
