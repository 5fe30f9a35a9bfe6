// The simulated FT232R as the programs see it through the D2XX functions.

#include "platform/device/d2xx.h"

#include "record_buffers.h"
#include "sim_fixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <cstring>

namespace {

// Helpers report failures with EXPECT rather than ASSERT, so a test keeps running after a failed
// open or read and its later checks show what followed.
class ChipTest : public SimulatorTest {
protected:
    // The handle starts null, so a failed open hands back whatever FT_OpenEx left in it, and the
    // EXPECT marks the failure.
    FT_HANDLE openUsb(const char* description = wired_description) {
        FT_HANDLE handle = nullptr;
        EXPECT_EQ(FT_OpenEx(const_cast<char*>(description), FT_OPEN_BY_DESCRIPTION, &handle),
                  FT_OK);
        return handle;
    }
    // The value starts at 0xFF so that a read which writes nothing shows every bit set rather than
    // a plausible pin level.
    uint8_t pins(FT_HANDLE handle) {
        uint8_t value = 0xFF;
        EXPECT_EQ(FT_GetBitMode(handle, &value), FT_OK);
        return value;
    }
};

TEST_F(ChipTest, RecordsOfTheInterfaceKinds) {
    // Each case gives the five CBUS function codes expected for CBUS0 to CBUS4 and the RXD
    // inversion. Wired records invert RXD and Xbee ones do not. Two meters change Cbus0 from 5 to
    // 10, and for wired also Cbus4 from 3 to 2.
    struct Case {
        InterfaceKind kind;
        bool twoMeters;
        uint8_t cbus[5];
        uint8_t invertRxd;
    };
    for (const Case& c : {Case{InterfaceKind::Wired, false, {5, 10, 0, 0, 3}, 1},
                          Case{InterfaceKind::Wired, true, {10, 10, 0, 0, 2}, 1},
                          Case{InterfaceKind::Xbee, false, {5, 10, 10, 3, 2}, 0},
                          Case{InterfaceKind::Xbee, true, {10, 10, 10, 3, 2}, 0}}) {
        const ChipRecord r = interface_record(c.kind, c.twoMeters, "VX000001");
        const uint8_t cbus[5] = {r.data.Cbus0, r.data.Cbus1, r.data.Cbus2, r.data.Cbus3,
                                 r.data.Cbus4};
        EXPECT_EQ(std::memcmp(cbus, c.cbus, 5), 0);
        EXPECT_EQ(r.data.InvertRXD, c.invertRxd);
        EXPECT_EQ(r.manufacturer, "Velmarquetonix");
        EXPECT_EQ(r.data.MaxPower, 90);
    }
}

TEST_F(ChipTest, ListingCopiesDescriptionsNulEnded) {
    // The 70-character description is longer than the listing buffer. Filling the buffer with '#'
    // shows that the copy stops at FT_DESCRIPTION_SIZE - 1 characters plus the NUL, and that
    // nothing past it is written.
    add(interface_spec(std::string(70, 'x')));
    char buffer[FT_DESCRIPTION_SIZE + 8];
    std::memset(buffer, '#', sizeof buffer);
    ASSERT_EQ(FT_ListDevices(nullptr, buffer, FT_LIST_BY_INDEX | FT_OPEN_BY_DESCRIPTION), FT_OK);
    EXPECT_EQ(std::strlen(buffer), size_t(FT_DESCRIPTION_SIZE - 1));
    EXPECT_EQ(buffer[FT_DESCRIPTION_SIZE], '#');
    // The index is passed as the pointer value; with a single device, index 1 is not found.
    EXPECT_EQ(FT_ListDevices(reinterpret_cast<void*>(1), buffer,
                             FT_LIST_BY_INDEX | FT_OPEN_BY_DESCRIPTION),
              FT_DEVICE_NOT_FOUND);
}

// A second open of the same device fails while the first handle is open. A closed handle is
// invalid on a second close, and the device can be opened again once closed.
TEST_F(ChipTest, DeviceOpensOnceAtATime) {
    add(interface_spec());
    FT_HANDLE first = openUsb();
    FT_HANDLE second = nullptr;
    EXPECT_NE(FT_OpenEx(const_cast<char*>(wired_description), FT_OPEN_BY_DESCRIPTION, &second),
              FT_OK);
    EXPECT_EQ(FT_Close(first), FT_OK);
    EXPECT_EQ(FT_Close(first), FT_INVALID_HANDLE);
    EXPECT_EQ(FT_Close(openUsb()), FT_OK);
}

TEST_F(ChipTest, BitBangActsOnlyOnIoModePins) {
    DeviceSpec xbee = interface_spec();
    xbee.record = interface_record(InterfaceKind::Xbee, true, "VX000002");
    add(xbee);
    FT_HANDLE handle = openUsb(xbee_description);
    // CBUS0..2 are I/O pins, CBUS3 is TXLED# (high while idle).
    EXPECT_EQ(pins(handle), 0x08);
    // The mask's high nibble sets the pin directions and its low nibble the levels. 0xF7 drives
    // CBUS0..2 high, and CBUS3 stays high as TXLED#, giving 0x0F. 0x71 drives only CBUS0 high,
    // giving 0x09.
    ASSERT_EQ(FT_SetBitMode(handle, 0xF7, FT_BITMODE_CBUS_BITBANG), FT_OK);
    EXPECT_EQ(pins(handle), 0x0F);
    ASSERT_EQ(FT_SetBitMode(handle, 0x71, FT_BITMODE_CBUS_BITBANG), FT_OK);
    EXPECT_EQ(pins(handle), 0x09);
    ASSERT_EQ(FT_SetBitMode(handle, 0x07, FT_BITMODE_CBUS_BITBANG), FT_OK);
    EXPECT_EQ(pins(handle), 0x08); // levels on input pins are not driven
    ASSERT_EQ(FT_SetBitMode(handle, 0x71, FT_BITMODE_RESET), FT_OK);
    EXPECT_EQ(pins(handle), 0x08);
    FT_Close(handle);
}

// RecordBuffers points the record's text fields at its own arrays, as the Description check shows.
// Programming changes the stored record only: the pins and the active description keep the old
// functions until an unplug and replug.
TEST_F(ChipTest, ProgrammedRecordTakesEffectAfterReplug) {
    add(interface_spec());
    FT_HANDLE handle = openUsb();
    RecordBuffers read;
    ASSERT_EQ(FT_EE_Read(handle, &read.data), FT_OK);
    EXPECT_STREQ(read.description, wired_description);
    EXPECT_STREQ(read.manufacturer, "Velmarquetonix");
    EXPECT_STREQ(read.serialNumber, "VX000001");
    EXPECT_EQ(read.data.Cbus0, 10);
    EXPECT_EQ(read.data.Description, read.description);

    // One-meter mode under another description.
    read.data.Cbus0 = FT_232R_CBUS_SLEEP;
    read.data.Cbus4 = FT_232R_CBUS_TXLED;
    std::strcpy(read.description, "Interface USB 1 TIC");
    ASSERT_EQ(FT_EE_Program(handle, &read.data), FT_OK);
    RecordBuffers again;
    ASSERT_EQ(FT_EE_Read(handle, &again.data), FT_OK);
    EXPECT_EQ(again.data.Cbus0, FT_232R_CBUS_SLEEP);
    EXPECT_EQ(pins(handle) & 1, 0); // still the old pin functions
    FT_Close(handle);
    EXPECT_EQ(sim.state(0)->active.description, wired_description);

    sim.unplug(0);
    sim.replug(0);
    char listed[FT_DESCRIPTION_SIZE];
    ASSERT_EQ(FT_ListDevices(nullptr, listed, FT_LIST_BY_INDEX | FT_OPEN_BY_DESCRIPTION), FT_OK);
    EXPECT_STREQ(listed, "Interface USB 1 TIC");
    handle = openUsb("Interface USB 1 TIC");
    EXPECT_EQ(pins(handle) & 1, 1); // CBUS0 follows SLEEP#
    FT_Close(handle);
}

TEST_F(ChipTest, ProgrammingRefusesBadRecords) {
    add(interface_spec());
    FT_HANDLE handle = openUsb();
    RecordBuffers record;
    ASSERT_EQ(FT_EE_Read(handle, &record.data), FT_OK);
    std::strcpy(record.manufacturer, "Velmarquetonix Velmarquetonix");
    // The record is checked before anything is stored: texts too long fail the write, and a zeroed
    // Signature2 makes both programming and a read into that record invalid. The stored
    // manufacturer stays unchanged.
    EXPECT_EQ(FT_EE_Program(handle, &record.data), FT_EEPROM_WRITE_FAILED); // texts too long
    record.data.Signature2 = 0;
    EXPECT_EQ(FT_EE_Program(handle, &record.data), FT_INVALID_PARAMETER);
    EXPECT_EQ(FT_EE_Read(handle, &record.data), FT_INVALID_PARAMETER);
    EXPECT_EQ(sim.state(0)->stored.manufacturer, "Velmarquetonix");
    FT_Close(handle);
}

TEST_F(ChipTest, UnplugInvalidatesHandlesAndPort) {
    add(interface_spec());
    FT_HANDLE handle = openUsb();
    int32_t com = 0;
    ASSERT_EQ(FT_GetComPortNumber(handle, &com), FT_OK);
    EXPECT_EQ(com, 1);
    EXPECT_FALSE(d2xx_port_path(QStringLiteral("COM1")).isEmpty());
    sim.unplug(0);
    // After an unplug, calls through the handle fail with FT_IO_ERROR, but closing it still
    // succeeds.
    EXPECT_EQ(FT_GetComPortNumber(handle, &com), FT_IO_ERROR);
    uint8_t value = 0;
    EXPECT_EQ(FT_GetBitMode(handle, &value), FT_IO_ERROR);
    EXPECT_EQ(FT_Close(handle), FT_OK);
    // The count starts at 9, so a listing that left it unwritten would not pass for zero devices.
    uint32_t count = 9;
    EXPECT_EQ(FT_ListDevices(&count, nullptr, FT_LIST_NUMBER_ONLY), FT_OK);
    EXPECT_EQ(count, 0u);
    EXPECT_TRUE(d2xx_port_path(QStringLiteral("COM1")).isEmpty());
    sim.replug(0);
    EXPECT_FALSE(d2xx_port_path(QStringLiteral("COM1")).isEmpty());
}

// The chip leaves the bus and is enumerated again: its port is away for the
// set time.
TEST_F(ChipTest, ResetDropsThePortForAMomentAndKeepsTheHandle) {
    add(interface_spec());
    // After the reset the pins read 0x00 and the handle can still be closed, while the port path
    // is gone at once.
    sim.setResetAbsence(std::chrono::milliseconds(300));
    FT_HANDLE handle = openUsb();
    ASSERT_EQ(FT_SetBitMode(handle, 0x71, FT_BITMODE_CBUS_BITBANG), FT_OK);
    QElapsedTimer away;
    away.start();
    ASSERT_EQ(FT_ResetPort(handle), FT_OK);
    EXPECT_EQ(pins(handle), 0x00);
    EXPECT_EQ(FT_Close(handle), FT_OK);
    EXPECT_TRUE(d2xx_port_path(QStringLiteral("COM1")).isEmpty());
    EXPECT_TRUE(sim.state(0)->portPath.empty());
    QString after;
    // Polls every 10 ms, giving up after 10 s, until COM1 resolves again. The elapsed time then
    // shows that the port stayed away for at least the 300 ms set.
    while (after.isEmpty() && away.elapsed() < 10000) {
        QThread::msleep(10);
        after = d2xx_port_path(QStringLiteral("COM1"));
    }
    EXPECT_GE(away.elapsed(), 300);
    EXPECT_TRUE(QFile::exists(after)) << after.toStdString();
}

TEST_F(ChipTest, ComNumbersFollowTheDevices) {
    // A device given COM7 keeps it and the next device added gets COM8. A name that is not a COM
    // name passes through unchanged.
    DeviceSpec seventh = interface_spec();
    seventh.comNumber = 7;
    add(seventh);
    add(interface_spec("Autre"));
    EXPECT_EQ(sim.state(0)->comNumber, 7);
    EXPECT_EQ(sim.state(1)->comNumber, 8);
    EXPECT_EQ(d2xx_port_path(QStringLiteral("COM8")).toStdString(), sim.state(1)->portPath);
    EXPECT_EQ(d2xx_port_path(QStringLiteral("/dev/ttyS0")), QStringLiteral("/dev/ttyS0"));
}

} // namespace
