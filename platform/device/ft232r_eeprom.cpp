/*
 * Translates between a ChipRecord and libftdi's EEPROM image for an FT232R, in both directions.
 * Building starts from libftdi's defaults with the three texts, sets every plain field through
 * visit_plain_fields, packs the eight inversion flags into one mask, sets the driver and fixed USB
 * values, and builds the image. Decoding walks the same visitor the other way, spreads the mask
 * back over the flags through invert_bits, and reads the texts last. Because both directions share
 * one field list and one bit table, a field added to either is handled both ways.
 */
#include "platform/device/ft232r_eeprom.h"

#include <ftdi.h>

#include <array>
#include <string>
#include <type_traits>

namespace {

// The FT232R's fixed values for what the record keeps in FT232B fields.
constexpr int usb_version_2_0 = 0x0200;
// Only decoding writes this into the record; building never reads EndpointSize.
constexpr uint8_t endpoint_size = 64;

// Pairs a pointer to one of the record's inversion flags with libftdi's bit for that line in the
// INVERT value.
struct InvertBit {
    uint8_t FT_PROGRAM_DATA::*field;
    int bit;
};
constexpr std::array invert_bits{
    InvertBit{&FT_PROGRAM_DATA::InvertTXD, INVERT_TXD},
    InvertBit{&FT_PROGRAM_DATA::InvertRXD, INVERT_RXD},
    InvertBit{&FT_PROGRAM_DATA::InvertRTS, INVERT_RTS},
    InvertBit{&FT_PROGRAM_DATA::InvertCTS, INVERT_CTS},
    InvertBit{&FT_PROGRAM_DATA::InvertDTR, INVERT_DTR},
    InvertBit{&FT_PROGRAM_DATA::InvertDSR, INVERT_DSR},
    InvertBit{&FT_PROGRAM_DATA::InvertDCD, INVERT_DCD},
    InvertBit{&FT_PROGRAM_DATA::InvertRI, INVERT_RI},
};

// Calls visit(libftdi value, record field) for each field that the chip
// keeps as it is.
template <class Record, class Visit> void visit_plain_fields(Record& d, Visit&& visit) {
    visit(VENDOR_ID, d.VendorId);
    visit(PRODUCT_ID, d.ProductId);
    visit(MAX_POWER, d.MaxPower);
    visit(SELF_POWERED, d.SelfPowered);
    visit(REMOTE_WAKEUP, d.RemoteWakeup);
    visit(SUSPEND_PULL_DOWNS, d.PullDownEnableR);
    visit(USE_SERIAL, d.SerNumEnableR);
    visit(EXTERNAL_OSCILLATOR, d.UseExtOsc);
    visit(CBUS_FUNCTION_0, d.Cbus0);
    visit(CBUS_FUNCTION_1, d.Cbus1);
    visit(CBUS_FUNCTION_2, d.Cbus2);
    visit(CBUS_FUNCTION_3, d.Cbus3);
    visit(CBUS_FUNCTION_4, d.Cbus4);
}

// Any nonzero flag sets its bit: with only InvertTXD and InvertRI set, the mask is INVERT_TXD |
// INVERT_RI.
int invert_mask(const FT_PROGRAM_DATA& d) {
    int mask = 0;
    for (const InvertBit& invert : invert_bits)
        mask |= d.*invert.field ? invert.bit : 0;
    return mask;
}

// The status of ftdi_get_eeprom_value is not checked, so a value libftdi does not give reads as 0.
int eeprom_value(ftdi_context* chip, ftdi_eeprom_value name) {
    int value = 0;
    ftdi_get_eeprom_value(chip, name, &value);
    return value;
}

} // namespace

bool build_ft232r_eeprom(ftdi_context* chip, const ChipRecord& record) {
    // Copied because ftdi_eeprom_initdefaults takes non-const char pointers.
    std::string manufacturer = record.manufacturer;
    std::string description = record.description;
    std::string serial = record.serialNumber;
    if (ftdi_eeprom_initdefaults(chip, manufacturer.data(), description.data(), serial.data()) < 0)
        return false;
    const FT_PROGRAM_DATA& d = record.data;
    bool set = true;
    // After the first refused value, set stays false and the short-circuit skips every later
    // ftdi_set_eeprom_value call.
    auto assign = [&](ftdi_eeprom_value name, int value) {
        set = set && ftdi_set_eeprom_value(chip, name, value) >= 0;
    };
    visit_plain_fields(d, [&](ftdi_eeprom_value name, auto field) { assign(name, int(field)); });
    // Any nonzero HighDriveIOs becomes HIGH_CURRENT_DRIVE_R.
    assign(HIGH_CURRENT, d.HighDriveIOs ? HIGH_CURRENT_DRIVE_R : 0);
    assign(INVERT, invert_mask(d));
    // Cleared bit 3 of the first byte: the chip loads the virtual COM port.
    assign(CHANNEL_A_DRIVER, d.RIsD2XX ? 0 : DRIVER_VCP);
    assign(USB_VERSION, usb_version_2_0);
    assign(USE_USB_VERSION, 0);
    assign(IN_IS_ISOCHRONOUS, 0);
    assign(OUT_IS_ISOCHRONOUS, 0);
    // The image is built only when every value was accepted.
    return set && ftdi_eeprom_build(chip) >= 0;
}

bool decode_ft232r_eeprom(ftdi_context* chip, ChipRecord& record) {
    // The second argument of ftdi_eeprom_decode is its verbose flag, here off.
    if (ftdi_eeprom_decode(chip, 0) < 0)
        return false;
    FT_PROGRAM_DATA& d = record.data;
    visit_plain_fields(d, [&](ftdi_eeprom_value name, auto& field) {
        // Each value is cast to the field's own type, so a value wider than the field is cut down
        // to it.
        field = static_cast<std::remove_reference_t<decltype(field)>>(eeprom_value(chip, name));
    });
    d.HighDriveIOs = eeprom_value(chip, HIGH_CURRENT) ? 1 : 0;
    const int invert = eeprom_value(chip, INVERT);
    for (const InvertBit& bit : invert_bits)
        d.*bit.field = (invert & bit.bit) ? 1 : 0;
    // The reverse of the build: any nonzero driver value means the virtual COM port, so RIsD2XX is
    // 1 only for 0.
    d.RIsD2XX = eeprom_value(chip, CHANNEL_A_DRIVER) ? 0 : 1;
    d.EndpointSize = endpoint_size;
    char manufacturer[FT_MANUFACTURER_SIZE] = {};
    char description[FT_DESCRIPTION_SIZE] = {};
    char serial[FT_SERIAL_NUMBER_SIZE] = {};
    if (ftdi_eeprom_get_strings(chip, manufacturer, sizeof manufacturer, description,
                                sizeof description, serial, sizeof serial) < 0)
        return false;
    // Reached only after the strings were read; on an earlier failure the numeric fields are
    // already overwritten but the texts are left as they were.
    record.manufacturer = manufacturer;
    record.description = description;
    record.serialNumber = serial;
    return true;
}
