// The D2XX layer itself: the libftdi1 back end on a machine without a chip,
// and the record's wire form.

#include "platform/device/d2xx.h"
#include "platform/device/d2xx_backend.h"
#include "platform/device/d2xx_record_text.h"

#include "tests/sim/record_buffers.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <thread>

namespace {

// Each test sends every FT_ call to the libftdi back end, with error boxes off so that failures
// raise nothing on screen. TearDown passes nullptr, so later tests go back to the choice that
// d2xx_backend makes from the environment.
class FtdiBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        d2xx_set_error_boxes(false);
        d2xx_use_backend(&d2xx_ftdi_backend());
    }
    void TearDown() override { d2xx_use_backend(nullptr); }
};

TEST_F(FtdiBackendTest, NoDeviceAttachedAnswersFailure) {
    uint32_t count = 99;
    const FT_STATUS listed = FT_ListDevices(&count, nullptr, FT_LIST_NUMBER_ONLY);
    // The count starts at 99, so an untouched count is not taken for zero. The listing must either
    // fail or report no device.
    EXPECT_TRUE(listed != FT_OK || count == 0) << "status " << listed << ", count " << count;
    char text[FT_DESCRIPTION_SIZE];
    EXPECT_NE(FT_ListDevices(nullptr, text, FT_LIST_BY_INDEX | FT_OPEN_BY_DESCRIPTION), FT_OK);
    FT_HANDLE handle = nullptr;
    EXPECT_NE(
        FT_OpenEx(const_cast<char*>("Interface USB -> Compteur"), FT_OPEN_BY_DESCRIPTION, &handle),
        FT_OK);
    // A failed open must also leave the handle null, not only return a failing status.
    EXPECT_EQ(handle, nullptr);
}

TEST_F(FtdiBackendTest, UnknownHandlesAreRefused) {
    int dummy = 0;
    FT_HANDLE unknown = &dummy;
    uint8_t pins = 0;
    int32_t com = 0;
    uint32_t queued = 0;
    RecordBuffers record;
    // A pointer to a local int is a handle that no open ever returned. Every call, Close included,
    // must answer FT_INVALID_HANDLE for it as well as for nullptr.
    for (FT_HANDLE handle : {FT_HANDLE(nullptr), unknown}) {
        EXPECT_EQ(FT_GetQueueStatus(handle, &queued), FT_INVALID_HANDLE);
        EXPECT_EQ(FT_SetLatencyTimer(handle, 16), FT_INVALID_HANDLE);
        EXPECT_EQ(FT_SetBitMode(handle, 0x71, FT_BITMODE_CBUS_BITBANG), FT_INVALID_HANDLE);
        EXPECT_EQ(FT_GetBitMode(handle, &pins), FT_INVALID_HANDLE);
        EXPECT_EQ(FT_GetComPortNumber(handle, &com), FT_INVALID_HANDLE);
        EXPECT_EQ(FT_ResetPort(handle), FT_INVALID_HANDLE);
        EXPECT_EQ(FT_EE_Read(handle, &record.data), FT_INVALID_HANDLE);
        EXPECT_EQ(FT_EE_Program(handle, &record.data), FT_INVALID_HANDLE);
        EXPECT_EQ(FT_Close(handle), FT_INVALID_HANDLE);
    }
}

// "COMN" is /dev/ttyUSBN while the kernel lists that tty, and has no path
// while the chip is away.
TEST_F(FtdiBackendTest, ComPortsAreKernelSerialDevices) {
    for (const int number : {0, 12}) {
        const QString tty = QStringLiteral("ttyUSB%1").arg(number);
        const QString path = d2xx_port_path(QStringLiteral("COM%1").arg(number));
        // The expected path depends on the machine. If sysfs lists the tty, the path must be that
        // tty under /dev; otherwise it must be empty.
        if (QFileInfo::exists(QStringLiteral("/sys/class/tty/") + tty))
            EXPECT_EQ(path, QStringLiteral("/dev/") + tty);
        else
            EXPECT_TRUE(path.isEmpty()) << path.toStdString();
    }
    // Names that do not have the form COM followed by a number pass through unchanged. This
    // includes a negative number, a lowercase prefix and a plain device path.
    for (const char* other : {"/dev/ttyS0", "COMX", "COM-1", "com3"})
        EXPECT_EQ(d2xx_port_path(QString::fromLatin1(other)), QString::fromLatin1(other));
}

// Away from the window thread a failure goes to standard error in place of
// a box; once switched off, nothing is reported.
TEST(D2xxErrorReports, FailuresAreReportedUntilSwitchedOff) {
    d2xx_use_backend(&d2xx_ftdi_backend());
    // The close runs on a new thread, which is not the window thread, so its failure is written to
    // standard error. Joining keeps the whole call inside the capture.
    const auto failingClose = [] { std::thread([] { FT_Close(nullptr); }).join(); };
    d2xx_set_error_boxes(true);
    testing::internal::CaptureStderr();
    failingClose();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("FT_Close"), std::string::npos);
    d2xx_set_error_boxes(false);
    testing::internal::CaptureStderr();
    failingClose();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    d2xx_use_backend(nullptr);
}

// With no back end forced, D2XX_SIM decides the choice. If it is unset, the libftdi back end is
// used. If it holds any value, another back end is used, even when the socket does not exist.
TEST(D2xxBackendChoice, EnvironmentSelectsTheSimulatorClient) {
    d2xx_use_backend(nullptr);
    qunsetenv("D2XX_SIM");
    EXPECT_EQ(&d2xx_backend(), &d2xx_ftdi_backend());
    qputenv("D2XX_SIM", "/nonexistent/ticsim.sock");
    EXPECT_NE(&d2xx_backend(), &d2xx_ftdi_backend());
    qunsetenv("D2XX_SIM");
}

// Text form, then record, then text again must give the same text. The description's trailing
// space and the serial number's '=', '%' and byte above 0x7F must all survive unchanged.
TEST(RecordText, RoundTripKeepsEveryFieldAndText) {
    ChipRecord record;
    record.data.VendorId = 0x0403;
    record.data.MaxPower = 90;
    record.data.USBVersion5 = 0x0200;
    record.data.Cbus4 = 3;
    record.data.RIsD2XX = 1;
    record.manufacturer = "Velmarquetonix";
    record.manufacturerId = "1";
    record.description = "Interface USB -> Compteur ";
    record.serialNumber = "a=b%c\xE9";
    ChipRecord back;
    ASSERT_TRUE(record_from_text(record_to_text(record), back));
    EXPECT_EQ(record_to_text(back), record_to_text(record));
    EXPECT_EQ(back.description, record.description);
    EXPECT_EQ(back.serialNumber, record.serialNumber);
    EXPECT_EQ(back.data.USBVersion5, 0x0200);
    EXPECT_EQ(back.data.RIsD2XX, 1);

    // Parsing must fail on each of these: a value that is not a number, a field name it does not
    // know, and a line without '='.
    EXPECT_FALSE(record_from_text("Cbus0=ten", back));
    EXPECT_FALSE(record_from_text("Unknown=1", back));
    EXPECT_FALSE(record_from_text("Cbus0", back));
}

} // namespace
