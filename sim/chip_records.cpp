/*
 * Builds the configuration records held by simulated FT232R chips: a factory-fresh chip and the
 * interface variants. blank_record sets the signatures, version, IDs, power and endpoint size
 * shared by every record. Each builder starts from it and overrides the strings and pin options.
 * one_tic_record starts from the wired one-meter interface record and changes only its
 * description.
 */
#include "sim/chip_records.h"

namespace {

ChipRecord blank_record(const std::string& serialNumber) {
    ChipRecord record;
    record.data.Signature1 = 0x00000000;
    record.data.Signature2 = 0xFFFFFFFF;
    record.data.Version = 2;
    record.data.VendorId = 0x0403;
    record.data.ProductId = 0x6001;
    record.data.MaxPower = 90;
    record.data.EndpointSize = 64;
    record.serialNumber = serialNumber;
    return record;
}

} // namespace

ChipRecord new_chip_record(const std::string& serialNumber) {
    ChipRecord record = blank_record(serialNumber);
    record.manufacturer = "FTDI";
    record.manufacturerId = "FT";
    record.description = "FT232R USB UART";
    record.data.PnP = 1;
    record.data.USBVersion = 0x0200;
    record.data.SerNumEnableR = 1;
    record.data.Cbus0 = FT_232R_CBUS_TXLED;
    record.data.Cbus1 = FT_232R_CBUS_RXLED;
    record.data.Cbus2 = FT_232R_CBUS_TXDEN;
    record.data.Cbus3 = FT_232R_CBUS_PWRON;
    record.data.Cbus4 = FT_232R_CBUS_SLEEP;
    return record;
}

ChipRecord interface_record(InterfaceKind kind, bool twoMeters, const std::string& serialNumber) {
    const bool wired = kind == InterfaceKind::Wired;
    ChipRecord record = blank_record(serialNumber);
    record.manufacturer = "Velmarquetonix";
    record.manufacturerId = "1";
    record.description = wired ? wired_description : xbee_description;
    record.data.HighDriveIOs = 1;
    record.data.PullDownEnableR = 1;
    record.data.SerNumEnableR = 1;
    // Only the wired interface inverts the received data line.
    record.data.InvertRXD = wired ? 1 : 0;
    // CBUS0 is the one pin set by meter count alone: an I/O pin with two meters, the sleep output
    // with one.
    record.data.Cbus0 = twoMeters ? FT_232R_CBUS_IOMODE : FT_232R_CBUS_SLEEP;
    record.data.Cbus1 = FT_232R_CBUS_IOMODE;
    record.data.Cbus2 = wired ? FT_232R_CBUS_TXDEN : FT_232R_CBUS_IOMODE;
    record.data.Cbus3 = wired ? FT_232R_CBUS_TXDEN : FT_232R_CBUS_TXLED;
    // CBUS4 is the TX LED only for a wired one-meter interface; Xbee or two-meter records get the
    // RX LED.
    record.data.Cbus4 = wired && !twoMeters ? FT_232R_CBUS_TXLED : FT_232R_CBUS_RXLED;
    return record;
}

ChipRecord one_tic_record(const std::string& serialNumber) {
    ChipRecord record = interface_record(InterfaceKind::Wired, false, serialNumber);
    record.description = one_tic_description;
    return record;
}
