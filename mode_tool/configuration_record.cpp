/*
 * Builds and reads the chip's configuration record. prepare empties the record and points its four
 * text pointers at the struct's own buffers, est_mode_2_compteurs reads the mode back from the
 * CBUS0 and CBUS1 functions, and remplit_configuration writes the fixed identity, power and pin
 * settings just before programming. The four tables below each hold one set of five CBUS pin
 * functions, one per interface kind and mode.
 */
#include "mode_tool/configuration_record.h"

#include "acquisition/interface/interface_descriptions.h"

#include <QByteArray>

namespace quilbrane {
namespace {

constexpr uint16_t vendor_id = 0x0403;
constexpr uint16_t product_id = 0x6001;
constexpr uint16_t max_power_ma = 90;
constexpr char manufacturer[] = "Velmarquetonix";
constexpr char manufacturer_id[] = "1";

// Functions of CBUS pins 0 to 4, in that order, copied field by field into the record.
struct FonctionsCbus {
    uint8_t Cbus0, Cbus1, Cbus2, Cbus3, Cbus4;
};

// One-meter mode: CBUS0 follows SLEEP#, so meter line 1 is on while the
// chip is powered and its USB link active.
constexpr FonctionsCbus filaire_1cpt{FT_232R_CBUS_SLEEP, FT_232R_CBUS_IOMODE, FT_232R_CBUS_TXDEN,
                                     FT_232R_CBUS_TXDEN, FT_232R_CBUS_TXLED};
// Both meter-line pins in I/O mode, which is exactly what est_mode_2_compteurs tests for; CBUS4
// drives the receive LED here instead of the transmit LED.
constexpr FonctionsCbus filaire_2cpt{FT_232R_CBUS_IOMODE, FT_232R_CBUS_IOMODE, FT_232R_CBUS_TXDEN,
                                     FT_232R_CBUS_TXDEN, FT_232R_CBUS_RXLED};
// The XBee sets keep CBUS2 in I/O mode as well and put the two LEDs on CBUS3 and CBUS4.
constexpr FonctionsCbus xbee_1cpt{FT_232R_CBUS_SLEEP, FT_232R_CBUS_IOMODE, FT_232R_CBUS_IOMODE,
                                  FT_232R_CBUS_TXLED, FT_232R_CBUS_RXLED};
constexpr FonctionsCbus xbee_2cpt{FT_232R_CBUS_IOMODE, FT_232R_CBUS_IOMODE, FT_232R_CBUS_IOMODE,
                                  FT_232R_CBUS_TXLED, FT_232R_CBUS_RXLED};

// qstrncpy copies at most N - 1 characters and ends the buffer with a zero, so a longer text is
// cut rather than overrunning the buffer.
template <size_t N> void copie_texte(char (&tampon)[N], const char* texte) {
    qstrncpy(tampon, texte, N);
}

} // namespace

ConfigurationInterface::ConfigurationInterface() {
    prepare();
}

void ConfigurationInterface::prepare() {
    donnees = FT_PROGRAM_DATA{};
    donnees.Signature1 = 0x00000000;
    donnees.Signature2 = 0xFFFFFFFF;
    donnees.Version = 2;
    // Emptied so that a failed read leaves no text from an earlier one.
    for (char* tampon : {Manufacturer, ManufacturerId, Description, SerialNumber})
        tampon[0] = '\0';
    // The record holds only pointers, and they point into this object; this is why copying is
    // deleted, since a copy's pointers would still point at the original's buffers.
    donnees.Manufacturer = Manufacturer;
    donnees.ManufacturerId = ManufacturerId;
    donnees.Description = Description;
    donnees.SerialNumber = SerialNumber;
}

bool est_mode_2_compteurs(const FT_PROGRAM_DATA& donnees) {
    return donnees.Cbus0 == FT_232R_CBUS_IOMODE && donnees.Cbus1 == FT_232R_CBUS_IOMODE;
}

void remplit_configuration(ConfigurationInterface& configuration, int32_t type_interface,
                           bool deux_compteurs) {
    // Any type other than 1, including 0, gets the XBee settings.
    const bool filaire = type_interface == 1;
    FT_PROGRAM_DATA& d = configuration.donnees;
    d.Signature1 = 0x00000000;
    d.Signature2 = 0xFFFFFFFF;
    d.Version = 2;
    d.VendorId = vendor_id;
    d.ProductId = product_id;
    copie_texte(configuration.Manufacturer, manufacturer);
    copie_texte(configuration.ManufacturerId, manufacturer_id);
    // Only the description depends on the kind; it must match what cherche_interface compares
    // against, or the tool would not find the chip after it is plugged in again.
    copie_texte(configuration.Description, filaire ? description_usb : description_xbee);
    d.MaxPower = max_power_ma;
    d.PnP = d.SelfPowered = d.RemoteWakeup = 0;
    d.Rev4 = d.IsoIn = d.IsoOut = d.PullDownEnable = d.SerNumEnable = d.USBVersionEnable = 0;
    d.USBVersion = 0;
    d.UseExtOsc = 0;
    d.HighDriveIOs = 1;
    d.EndpointSize = 0;
    d.PullDownEnableR = 1;
    d.SerNumEnableR = 1;
    d.InvertTXD = 0;
    // Only the wired interface inverts its receive line.
    d.InvertRXD = filaire ? 1 : 0;
    d.InvertRTS = d.InvertCTS = d.InvertDTR = d.InvertDSR = d.InvertDCD = d.InvertRI = 0;
    // Example: type 2 with deux_compteurs false picks xbee_1cpt, whose CBUS0 is SLEEP, so
    // est_mode_2_compteurs reads the record back as one-meter mode.
    const FonctionsCbus& cbus = filaire ? (deux_compteurs ? filaire_2cpt : filaire_1cpt)
                                        : (deux_compteurs ? xbee_2cpt : xbee_1cpt);
    d.Cbus0 = cbus.Cbus0;
    d.Cbus1 = cbus.Cbus1;
    d.Cbus2 = cbus.Cbus2;
    d.Cbus3 = cbus.Cbus3;
    d.Cbus4 = cbus.Cbus4;
    d.RIsD2XX = 0;
}

} // namespace quilbrane
