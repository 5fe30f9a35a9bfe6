// The configuration record in the FT232R's memory image, built and decoded
// by libftdi in memory, without a chip.

#include "platform/device/ft232r_eeprom.h"

#include "sim/chip_records.h"

#include <ftdi.h>

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

constexpr size_t image_size = 0x80; // the FT232R's internal memory
constexpr size_t libftdi_image_capacity = 256;
using Image = std::array<unsigned char, libftdi_image_capacity>;

// A type-R context without a chip. libftdi's EEPROM functions only check
// that a device is open, so the context holds a stand-in device handle
// that no call uses; it is taken back before the context is freed.
class ImageContext {
public:
    ImageContext() : chip_(ftdi_new()) {
        chip_->type = TYPE_R;
        chip_->usb_dev = reinterpret_cast<libusb_device_handle*>(&standIn_);
    }
    ~ImageContext() {
        chip_->usb_dev = nullptr;
        ftdi_free(chip_);
    }
    ImageContext(const ImageContext&) = delete;
    ImageContext& operator=(const ImageContext&) = delete;
    ftdi_context* get() const { return chip_; }

private:
    ftdi_context* chip_;
    int standIn_ = 0;
};

bool build(const ChipRecord& record, Image& image) {
    ImageContext chip;
    image.fill(0);
    return build_ft232r_eeprom(chip.get(), record) &&
           ftdi_get_eeprom_buf(chip.get(), image.data(), int(image.size())) == 0;
}

// Decodes the image as the back end decodes one read from the chip, in a
// context whose own fields hold other values.
bool decode(const Image& image, ChipRecord& record) {
    ImageContext chip;
    char other[] = "autre";
    ftdi_eeprom_initdefaults(chip.get(), other, other, other);
    return ftdi_set_eeprom_buf(chip.get(), image.data(), int(image_size)) == 0 &&
           decode_ft232r_eeprom(chip.get(), record);
}

// The chip's checksum: from 0xAAAA, each 16-bit word before the last XORed
// in, then the sum rotated left by one.
uint16_t chip_checksum(const Image& image) {
    uint16_t sum = 0xAAAA;
    for (size_t i = 0; i + 2 < image_size; i += 2) {
        sum ^= uint16_t(image[i] | image[i + 1] << 8);
        sum = uint16_t(sum << 1 | sum >> 15);
    }
    return sum;
}

// The fields the chip keeps, one "name=value" line each.
std::string kept_fields(const ChipRecord& r) {
    const FT_PROGRAM_DATA& d = r.data;
    std::string text = "manufacturer=" + r.manufacturer + "\ndescription=" + r.description +
                       "\nserial=" + r.serialNumber + '\n';
    const std::pair<const char*, int> fields[] = {
        {"VendorId", d.VendorId},
        {"ProductId", d.ProductId},
        {"MaxPower", d.MaxPower},
        {"SelfPowered", d.SelfPowered},
        {"RemoteWakeup", d.RemoteWakeup},
        {"UseExtOsc", d.UseExtOsc},
        {"HighDriveIOs", d.HighDriveIOs},
        {"PullDownEnableR", d.PullDownEnableR},
        {"SerNumEnableR", d.SerNumEnableR},
        {"InvertTXD", d.InvertTXD},
        {"InvertRXD", d.InvertRXD},
        {"InvertRTS", d.InvertRTS},
        {"InvertCTS", d.InvertCTS},
        {"InvertDTR", d.InvertDTR},
        {"InvertDSR", d.InvertDSR},
        {"InvertDCD", d.InvertDCD},
        {"InvertRI", d.InvertRI},
        {"Cbus0", d.Cbus0},
        {"Cbus1", d.Cbus1},
        {"Cbus2", d.Cbus2},
        {"Cbus3", d.Cbus3},
        {"Cbus4", d.Cbus4},
        {"RIsD2XX", d.RIsD2XX},
    };
    for (const auto& [name, value] : fields)
        text += std::string(name) + '=' + std::to_string(value) + '\n';
    return text;
}

// Every field the chip keeps away from libftdi's defaults.
ChipRecord unusual_record() {
    ChipRecord r = new_chip_record("A1B2C3D4");
    FT_PROGRAM_DATA& d = r.data;
    d.VendorId = 0x1234;
    d.ProductId = 0x5678;
    d.MaxPower = 500;
    d.SelfPowered = d.RemoteWakeup = d.UseExtOsc = d.HighDriveIOs = 1;
    d.PullDownEnableR = 1;
    d.SerNumEnableR = 0;
    d.InvertTXD = d.InvertRXD = d.InvertRTS = d.InvertCTS = 1;
    d.InvertDTR = d.InvertDSR = d.InvertDCD = d.InvertRI = 1;
    d.Cbus0 = FT_232R_CBUS_CLK48;
    d.Cbus1 = FT_232R_CBUS_BITBANG_RD;
    d.Cbus2 = FT_232R_CBUS_PWRON;
    d.Cbus3 = FT_232R_CBUS_CLK6;
    d.Cbus4 = FT_232R_CBUS_TXRXLED;
    d.RIsD2XX = 1;
    return r;
}

TEST(Ft232rEeprom, RecordsDecodeBackFromTheirImage) {
    const ChipRecord records[] = {
        interface_record(InterfaceKind::Wired, false, "VX000001"),
        interface_record(InterfaceKind::Wired, true, "VX000001"),
        interface_record(InterfaceKind::Xbee, false, "VX000002"),
        interface_record(InterfaceKind::Xbee, true, "VX000002"),
        unusual_record(),
    };
    for (const ChipRecord& record : records) {
        SCOPED_TRACE(record.description + " Cbus0=" + std::to_string(record.data.Cbus0));
        Image image;
        ASSERT_TRUE(build(record, image));
        const FT_PROGRAM_DATA& d = record.data;
        // The published FT232R layout.
        EXPECT_EQ(int(image[0x14]), d.Cbus0 | d.Cbus1 << 4);
        EXPECT_EQ(int(image[0x15]), d.Cbus2 | d.Cbus3 << 4);
        EXPECT_EQ(int(image[0x16]), d.Cbus4);
        EXPECT_EQ(int(image[0x0B]), d.InvertTXD | d.InvertRXD << 1 | d.InvertRTS << 2 |
                                        d.InvertCTS << 3 | d.InvertDTR << 4 | d.InvertDSR << 5 |
                                        d.InvertDCD << 6 | d.InvertRI << 7);
        EXPECT_EQ(int(image[0x09]), d.MaxPower / 2);
        EXPECT_EQ(image[0x00] & 0x08, d.RIsD2XX ? 0x08 : 0); // set: D2XX, clear: COM port
        EXPECT_EQ(image[0x0C] | image[0x0D] << 8, 0x0200);   // USB 2.0
        EXPECT_EQ(image[image_size - 2] | image[image_size - 1] << 8, chip_checksum(image));

        ChipRecord back;
        ASSERT_TRUE(decode(image, back));
        EXPECT_EQ(kept_fields(back), kept_fields(record));
        EXPECT_EQ(back.data.EndpointSize, 64);
    }
}

TEST(Ft232rEeprom, TextsBeyondTheChipsMemoryAreRefused) {
    ChipRecord record = interface_record(InterfaceKind::Xbee, true, "VX000002");
    Image image;
    EXPECT_TRUE(build(record, image)); // 48 characters fill it
    record.serialNumber += '3';
    EXPECT_FALSE(build(record, image));
}

TEST(Ft232rEeprom, DamagedImageIsNotDecoded) {
    Image image;
    ASSERT_TRUE(build(interface_record(InterfaceKind::Wired, true, "VX000001"), image));
    image[0x14] ^= 0x01;
    ChipRecord back;
    EXPECT_FALSE(decode(image, back));
}

} // namespace
