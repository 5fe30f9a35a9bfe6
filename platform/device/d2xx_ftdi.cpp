// D2XX back end for real FT232R chips, on libftdi1.
//
// A handle names a device found by its USB description; the chip is opened
// through libusb only when an operation needs it, with the kernel serial
// driver detached for that time and re-attached at FT_Close, so that the
// chip's /dev/ttyUSBN comes back. The COM port number is the N of that
// /dev/ttyUSBN, looked up in sysfs before the driver is detached.

#include "platform/device/d2xx_backend.h"
#include "platform/device/ft232r_eeprom.h"

#include <ftdi.h>
#include <libusb.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// find_devices passes this vendor and product pair to ftdi_usb_find_all, so only devices reporting
// both are listed, counted or opened.
constexpr int vendor_id = 0x0403;
constexpr int product_id = 0x6001;
// Bounds the port path read by libusb_get_port_numbers; when the path is deeper, libusb answers a
// negative number and bus_position keeps only the bus number.
constexpr int max_ports_depth = 8;

// Lets a unique_ptr release the libftdi context with ftdi_free.
struct ContextDeleter {
    void operator()(ftdi_context* context) const { ftdi_free(context); }
};
using Context = std::unique_ptr<ftdi_context, ContextDeleter>;

// Drops the libusb reference that find_devices takes for each device.
struct DeviceDeleter {
    void operator()(libusb_device* device) const { libusb_unref_device(device); }
};
using Device = std::unique_ptr<libusb_device, DeviceDeleter>;

// What an FT_HANDLE of this back end points to: it owns a libftdi context and a device reference,
// keeps the tty number found at open, and records whether withChip has opened the chip through
// USB, so that close knows whether ftdi_usb_close is needed.
struct OpenDevice {
    Context context;
    Device device;
    int ttyNumber = -1;
    bool usbOpen = false;
};

// Builds a sort key of the bus number followed by the port path: a chip on bus 1 behind hub port
// 2, then port 3, gives {1, 2, 3}, and comparing vectors orders chips by bus, then by port path.
std::vector<uint8_t> bus_position(libusb_device* device) {
    std::array<uint8_t, max_ports_depth> ports{};
    const int depth = libusb_get_port_numbers(device, ports.data(), int(ports.size()));
    // A failed port lookup gives a negative depth; max(depth, 0) then leaves the key as the bus
    // number alone.
    std::vector<uint8_t> position(size_t(std::max(depth, 0)) + 1);
    position[0] = libusb_get_bus_number(device);
    std::copy_n(ports.begin(), position.size() - 1, position.begin() + 1);
    return position;
}

// The attached FT232R devices in bus order (bus, then port path).
std::vector<Device> find_devices(ftdi_context* context) {
    // A failed search answers an empty list, which deviceCount reports as zero devices with FT_OK.
    ftdi_device_list* list = nullptr;
    std::vector<Device> devices;
    if (ftdi_usb_find_all(context, &list, vendor_id, product_id) < 0)
        return devices;
    for (ftdi_device_list* item = list; item; item = item->next)
        devices.emplace_back(libusb_ref_device(item->dev));
    ftdi_list_free(&list);
    // The sort makes an index mean the same chip from one call to the next as long as the set of
    // attached chips is unchanged.
    std::stable_sort(devices.begin(), devices.end(), [](const Device& a, const Device& b) {
        return bus_position(a.get()) < bus_position(b.get());
    });
    return devices;
}

// Reads both strings into 64-byte buffers although one is asked for; a failure answers false,
// which deviceText turns into FT_DEVICE_NOT_OPENED and open treats as a device to skip.
bool read_text(ftdi_context* context, libusb_device* device, DeviceText which, std::string& text) {
    char description[FT_DESCRIPTION_SIZE] = {};
    char serial[FT_DESCRIPTION_SIZE] = {};
    if (ftdi_usb_get_strings(context, device, nullptr, 0, description, sizeof description, serial,
                             sizeof serial) < 0)
        return false;
    text = which == DeviceText::Description ? description : serial;
    return true;
}

// N of the ttyUSBN that the kernel serial driver made for the chip, -1 if none.
int tty_number(libusb_device* device) {
    // Names the chip's first interface in sysfs: bus 1, ports 2 then 3 give "1-2.3:1.0". Both that
    // folder and its tty subfolder are searched for an entry "ttyUSB<digits>", so "ttyUSB12"
    // answers 12; errors, a missing folder or a chip without a port path answer -1.
    const std::vector<uint8_t> position = bus_position(device);
    if (position.size() < 2)
        return -1;
    std::string name = std::to_string(position[0]) + '-';
    for (size_t i = 1; i < position.size(); ++i)
        name += (i > 1 ? "." : "") + std::to_string(position[i]);
    const std::filesystem::path interface = "/sys/bus/usb/devices/" + name + ":1.0";
    std::error_code error;
    for (const auto& folder : {interface, interface / "tty"}) {
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            const std::string entryName = entry.path().filename().string();
            if (entryName.rfind("ttyUSB", 0) != 0)
                continue;
            int number = -1;
            // Skips the six letters of "ttyUSB"; an entry with anything other than digits after
            // them is passed over.
            const char* digits = entryName.data() + 6;
            const auto [end, failure] =
                std::from_chars(digits, entryName.data() + entryName.size(), number);
            if (failure == std::errc() && end == entryName.data() + entryName.size())
                return number;
        }
    }
    return -1;
}

class FtdiBackend final : public D2xxBackend {
public:
    // Each call searches with a fresh context, so the count covers the chips attached at that
    // moment.
    FT_STATUS deviceCount(uint32_t& count) override {
        Context context(ftdi_new());
        if (!context)
            return FT_OTHER_ERROR;
        count = uint32_t(find_devices(context.get()).size());
        return FT_OK;
    }

    FT_STATUS deviceText(uint32_t index, DeviceText which, std::string& text) override {
        Context context(ftdi_new());
        if (!context)
            return FT_OTHER_ERROR;
        const std::vector<Device> devices = find_devices(context.get());
        if (index >= devices.size())
            return FT_DEVICE_NOT_FOUND;
        return read_text(context.get(), devices[index].get(), which, text) ? FT_OK
                                                                           : FT_DEVICE_NOT_OPENED;
    }

    // Opens the first chip in bus order whose text matches exactly. Its context moves into the new
    // OpenDevice, so each handle has a context of its own; the tty number is read now, while the
    // kernel driver still holds the chip, and the detach mode makes libftdi detach that driver
    // when withChip opens the chip and re-attach it at ftdi_usb_close. The set open_ owns the
    // handle until close.
    FT_STATUS open(const std::string& text, DeviceText by, FT_HANDLE& handle) override {
        Context context(ftdi_new());
        if (!context)
            return FT_OTHER_ERROR;
        for (Device& device : find_devices(context.get())) {
            std::string deviceText;
            if (!read_text(context.get(), device.get(), by, deviceText) || deviceText != text)
                continue;
            auto open = std::make_unique<OpenDevice>();
            open->ttyNumber = tty_number(device.get());
            open->device = std::move(device);
            open->context = std::move(context);
            open->context->module_detach_mode = AUTO_DETACH_REATACH_SIO_MODULE;
            handle = open.get();
            open_.insert(open.release());
            return FT_OK;
        }
        return FT_DEVICE_NOT_FOUND;
    }

    // A handle that is unknown or already closed is refused by find; ftdi_usb_close is only called
    // when withChip opened the chip.
    FT_STATUS close(FT_HANDLE handle) override {
        OpenDevice* open = find(handle);
        if (!open)
            return FT_INVALID_HANDLE;
        if (open->usbOpen)
            ftdi_usb_close(open->context.get());
        open_.erase(open);
        delete open;
        return FT_OK;
    }

    FT_STATUS queueStatus(FT_HANDLE handle, uint32_t& rxBytes) override {
        OpenDevice* open = find(handle);
        if (!open)
            return FT_INVALID_HANDLE;
        rxBytes = 0; // the serial data goes to the kernel driver's port
        return FT_OK;
    }

    // Goes through withChip, so the first operation on a handle opens the chip and detaches the
    // serial driver.
    FT_STATUS setLatencyTimer(FT_HANDLE handle, uint8_t milliseconds) override {
        return withChip(handle, [&](ftdi_context* chip) {
            return ftdi_set_latency_timer(chip, milliseconds) < 0 ? FT_IO_ERROR : FT_OK;
        });
    }

    FT_STATUS setBitMode(FT_HANDLE handle, uint8_t mask, uint8_t mode) override {
        return withChip(handle, [&](ftdi_context* chip) {
            return ftdi_set_bitmode(chip, mask, mode) < 0 ? FT_IO_ERROR : FT_OK;
        });
    }

    FT_STATUS getBitMode(FT_HANDLE handle, uint8_t& pins) override {
        return withChip(handle, [&](ftdi_context* chip) {
            unsigned char read = 0;
            if (ftdi_read_pins(chip, &read) < 0)
                return FT_IO_ERROR;
            pins = read & 0x0F; // CBUS0..CBUS3
            return FT_OK;
        });
    }

    // Answers the number stored at open without touching the chip: a chip seen as /dev/ttyUSB0
    // answers 0; without a tty the call fails with FT_IO_ERROR.
    FT_STATUS comPortNumber(FT_HANDLE handle, int32_t& number) override {
        OpenDevice* open = find(handle);
        if (!open)
            return FT_INVALID_HANDLE;
        if (open->ttyNumber < 0)
            return FT_IO_ERROR;
        number = open->ttyNumber;
        return FT_OK;
    }

    FT_STATUS resetPort(FT_HANDLE handle) override {
        return withChip(handle, [&](ftdi_context* chip) {
            const int result = libusb_reset_device(chip->usb_dev);
            // NOT_FOUND: the chip came back as a new device, the reset worked.
            return result == 0 || result == LIBUSB_ERROR_NOT_FOUND ? FT_OK : FT_IO_ERROR;
        });
    }

    // Either a failed read or a failed decode into the record answers FT_EEPROM_READ_FAILED.
    FT_STATUS eeRead(FT_HANDLE handle, ChipRecord& record) override {
        return withChip(handle, [&](ftdi_context* chip) {
            return ftdi_read_eeprom(chip) >= 0 && decode_ft232r_eeprom(chip, record)
                       ? FT_OK
                       : FT_EEPROM_READ_FAILED;
        });
    }

    // The record is built into the context first; nothing is written when that step fails.
    FT_STATUS eeProgram(FT_HANDLE handle, const ChipRecord& record) override {
        return withChip(handle, [&](ftdi_context* chip) {
            return build_ft232r_eeprom(chip, record) && ftdi_write_eeprom(chip) >= 0
                       ? FT_OK
                       : FT_EEPROM_WRITE_FAILED;
        });
    }

    // While the chip is away (a reset, an operation with the driver
    // detached), its tty is gone from sysfs.
    std::string portPath(int comNumber) override {
        // For comNumber 3, the answer is "/dev/ttyUSB3" while /sys/class/tty/ttyUSB3 exists, and
        // empty otherwise.
        const std::string name = "ttyUSB" + std::to_string(comNumber);
        std::error_code error;
        if (!std::filesystem::exists("/sys/class/tty/" + name, error))
            return {};
        return "/dev/" + name;
    }

private:
    // The pointer is only compared against the live handles, so a foreign or stale value answers
    // nullptr without being dereferenced.
    OpenDevice* find(FT_HANDLE handle) const {
        auto* open = static_cast<OpenDevice*>(handle);
        return open_.count(open) ? open : nullptr;
    }

    // Runs an operation on the chip itself, opening it through libusb first.
    template <class Operation> FT_STATUS withChip(FT_HANDLE handle, Operation&& operation) {
        // Opens the chip once per handle; usbOpen then stays true until close. A failed open
        // answers FT_DEVICE_NOT_OPENED and is tried again on the next call.
        OpenDevice* open = find(handle);
        if (!open)
            return FT_INVALID_HANDLE;
        if (!open->usbOpen) {
            if (ftdi_usb_open_dev(open->context.get(), open->device.get()) < 0)
                return FT_DEVICE_NOT_OPENED;
            open->usbOpen = true;
        }
        return operation(open->context.get());
    }

    // Every live handle, each allocated in open and deleted in close.
    std::set<OpenDevice*> open_;
};

} // namespace

D2xxBackend& d2xx_ftdi_backend() {
    static FtdiBackend backend;
    return backend;
}
