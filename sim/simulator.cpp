/*
 * Simulates a set of USB serial interface chips, each with one or two meter inputs, behind the
 * D2XX-style calls and the control requests. Every method that reads or changes devices takes
 * mutex_. A background thread wakes every tick under the same lock to replace returning or
 * unusable ports and to feed meter bytes into each device's pseudo-terminal at the meters' baud
 * rates, scaled by speed_. Each handle maps to a device place and that device's generation, so
 * handles opened before an unplug fail afterwards. The active record is what the chip shows now;
 * the stored one, changed by programming, becomes active at replug.
 */
#include "sim/simulator.h"

#include "platform/device/d2xx_record_text.h"
#include "sim/chip_records.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace {

// The chip hands what its serial input received to USB when its latency
// timer runs out, every 16 ms by default.
constexpr auto tick = std::chrono::milliseconds(16);
// At 1200 baud a meter therefore sends 120 characters a second, 1.92 in one 16 ms tick.
constexpr int bits_per_character = 10; // start, 7 data, parity, stop

// The chip's memory holds the three texts in 48 characters at most.
constexpr size_t texts_capacity = 48;

// Values here are bytes, so "0x" and two digits always fit in the buffer.
std::string hex(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value);
    return text;
}

std::string quoted(const std::string& text) {
    return '"' + text + '"';
}

// pin must be 0 to 4. The callers shown pass pins 0 to 3 or a meter index of 0 or 1.
uint8_t cbus_function(const ChipRecord& record, int pin) {
    const FT_PROGRAM_DATA& d = record.data;
    const uint8_t functions[] = {d.Cbus0, d.Cbus1, d.Cbus2, d.Cbus3, d.Cbus4};
    return functions[pin];
}

// Bytes heard by a port set to another baud rate than the meter's.
std::string garbled(std::string bytes) {
    // Each byte maps to another 7-bit value by a fixed formula, so a mismatched port sees steady
    // but wrong characters.
    for (char& c : bytes)
        c = char(((static_cast<unsigned char>(c) * 7) ^ 0x55) & 0x7F);
    return bytes;
}

// " prefix.Name=value" for each field of the record.
std::string prefixed_record(const ChipRecord& record, const std::string& prefix) {
    // Each whitespace-separated word of record_to_text is re-emitted with the prefix and a leading
    // blank.
    std::istringstream pairs(record_to_text(record));
    std::string out, pair;
    while (pairs >> pair)
        out += ' ' + prefix + pair;
    return out;
}

// A fixed prefix, then the place modulo 1000 in three digits and the meter in two. For example,
// place 1234 and meter 2 end in "23402", so places 1000 apart share addresses.
std::string meter_address(size_t place, int meter) {
    char text[32];
    std::snprintf(text, sizeof text, "0217620%03zu%02d", place % 1000, meter);
    return text;
}

} // namespace

// Meter 2 must be "none" here, since addDevice refuses a second meter on a one-input interface.
DeviceSpec one_tic_spec(const std::string& serialNumber, const std::string& meter1) {
    DeviceSpec spec;
    spec.record = one_tic_record(serialNumber);
    spec.meter1 = meter1;
    spec.meter2 = "none";
    spec.meterInputs = 1;
    return spec;
}

std::string LogEntry::text() const {
    return function + '(' + arguments + ") = " + std::to_string(status);
}

// Meter fields are listed only for the inputs the device has, numbered from 1, and both records
// follow with every field prefixed.
std::string DeviceState::text() const {
    std::string out = "plugged=" + std::to_string(plugged) + " com=" + std::to_string(comNumber) +
                      " port=" + percent_encode(portPath) +
                      " description=" + percent_encode(active.description) +
                      " serial=" + percent_encode(active.serialNumber) +
                      " open=" + std::to_string(open) + " bitbang=" + std::to_string(bitBang) +
                      " mask=" + std::to_string(bitMask) + " pins=" + std::to_string(pins);
    for (int m = 0; m < meterInputs; ++m) {
        const std::string n = std::to_string(m + 1);
        out += " line" + n + '=' + std::to_string(line[m]) + " meter" + n + '=' +
               percent_encode(source[m]) + " silenced" + n + '=' + std::to_string(silenced[m]);
    }
    return out + prefixed_record(active, "active.") + prefixed_record(stored, "stored.");
}

// A speed of zero or less falls back to 1. The tick thread starts at once and picks up devices
// added later on its next pass.
Simulator::Simulator(double speed) : speed_(speed > 0 ? speed : 1) {
    thread_ = std::thread([this] { run(); });
}

// stopping_ is set under the lock so the waiting thread cannot miss it between checking the
// predicate and waiting.
Simulator::~Simulator() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

// Both meter sources are built even for a one-input device, whose meter 2 is "none". Any bad spec
// returns before the device is added. place is the index the new device gets, and it is used in
// the meter addresses.
int Simulator::addDevice(const DeviceSpec& spec, std::string* error) {
    std::lock_guard lock(mutex_);
    const auto failed = [error](const std::string& why) {
        if (error)
            *error = why;
        return -1;
    };
    if (spec.meterInputs != 1 && spec.meterInputs != 2)
        return failed("an interface takes one or two meters");
    if (spec.meterInputs == 1 && spec.meter2 != "none")
        return failed("the one-meter interface has no meter 2");
    auto device = std::make_unique<Device>();
    const size_t place = devices_.size();
    device->meterInputs = spec.meterInputs;
    for (int m = 0; m < 2; ++m) {
        std::string why;
        device->meters[m].source = MeterSource::create(m == 0 ? spec.meter1 : spec.meter2,
                                                       meter_address(place, m + 1), why);
        if (!device->meters[m].source)
            return failed(why);
    }
    device->stored = device->active = spec.record;
    device->comNumber = spec.comNumber;
    // With no number given, the device takes one more than the highest COM number so far. The
    // first device gets 1, and after devices with 1 and 3 the next gets 4.
    if (device->comNumber <= 0) {
        for (const auto& other : devices_)
            device->comNumber = std::max(device->comNumber, other->comNumber);
        ++device->comNumber;
    }
    device->port = std::make_unique<PtyPort>();
    devices_.push_back(std::move(device));
    return int(place);
}

int Simulator::placeCount() const {
    std::lock_guard lock(mutex_);
    return int(devices_.size());
}

Simulator::Device* Simulator::deviceAt(int place) {
    return place >= 0 && size_t(place) < devices_.size() ? devices_[size_t(place)].get() : nullptr;
}

const Simulator::Device* Simulator::deviceAt(int place) const {
    return place >= 0 && size_t(place) < devices_.size() ? devices_[size_t(place)].get() : nullptr;
}

// index counts plugged devices only. With place 0 unplugged, for example, index 0 is place 1.
Simulator::Device* Simulator::pluggedByIndex(uint32_t index) {
    for (const auto& device : devices_) {
        if (device->plugged && index-- == 0)
            return device.get();
    }
    return nullptr;
}

// An unknown handle gives FT_INVALID_HANDLE. A known one whose device is unplugged now, or was
// unplugged since the open, gives FT_IO_ERROR. failure is left alone on success, so callers start
// it at FT_OK.
Simulator::Device* Simulator::deviceOf(FT_HANDLE handle, FT_STATUS& failure) {
    const auto found = handles_.find(reinterpret_cast<uintptr_t>(handle));
    if (found == handles_.end()) {
        failure = FT_INVALID_HANDLE;
        return nullptr;
    }
    Device& device = *devices_[found->second.place];
    if (!device.plugged || device.generation != found->second.generation) {
        failure = FT_IO_ERROR;
        return nullptr;
    }
    return &device;
}

// Bumping generation makes every earlier handle fail. Dropping the port closes its
// pseudo-terminal, and clearing portReturn stops a pending reset from bringing a port back while
// the device is unplugged.
bool Simulator::unplug(int place) {
    std::lock_guard lock(mutex_);
    Device* device = deviceAt(place);
    if (!device || !device->plugged)
        return false;
    device->plugged = false;
    device->open = false;
    ++device->generation;
    device->bitBang = false;
    device->bitMask = 0;
    device->port.reset();
    device->portReturn.reset();
    return true;
}

// generation is left alone because handles already failed at unplug. The new pseudo-terminal may
// have a different path from the old one.
bool Simulator::replug(int place) {
    std::lock_guard lock(mutex_);
    Device* device = deviceAt(place);
    if (!device || device->plugged)
        return false;
    device->plugged = true;
    device->active = device->stored; // the chip reads its memory at power-up
    device->port = std::make_unique<PtyPort>();
    return true;
}

void Simulator::setResetAbsence(std::chrono::milliseconds absence) {
    std::lock_guard lock(mutex_);
    resetAbsence_ = absence;
}

bool Simulator::setSilenced(int place, int meter, bool silenced) {
    std::lock_guard lock(mutex_);
    Device* device = deviceAt(place);
    if (!device || meter < 1 || meter > device->meterInputs)
        return false;
    device->meters[meter - 1].silenced = silenced;
    return true;
}

// The new source is built before the old one is replaced, so a bad spec leaves the meter as it
// was. owed is cleared so the new source inherits no fraction of a byte; due keeps counting.
bool Simulator::setSource(int place, int meter, const std::string& spec, std::string& error) {
    std::lock_guard lock(mutex_);
    Device* device = deviceAt(place);
    if (!device || meter < 1 || meter > device->meterInputs) {
        error = "no such device or meter";
        return false;
    }
    auto source = MeterSource::create(spec, meter_address(size_t(place), meter), error);
    if (!source)
        return false;
    device->meters[meter - 1].source = std::move(source);
    device->meters[meter - 1].owed = 0;
    return true;
}

// portPath is empty while the device has no port, that is, while unplugged or between a reset and
// the port's return. Both meters are reported even for a one-input device.
std::optional<DeviceState> Simulator::state(int place) const {
    std::lock_guard lock(mutex_);
    const Device* device = deviceAt(place);
    if (!device)
        return std::nullopt;
    DeviceState state;
    state.plugged = device->plugged;
    state.comNumber = device->comNumber;
    state.portPath = device->port ? device->port->path() : std::string();
    state.active = device->active;
    state.stored = device->stored;
    state.bitBang = device->bitBang;
    state.bitMask = device->bitMask;
    state.pins = pinStates(*device);
    state.open = device->open;
    state.meterInputs = device->meterInputs;
    for (int m = 0; m < 2; ++m) {
        state.line[m] = pinLevel(*device, m);
        state.source[m] = device->meters[m].source->spec();
        state.silenced[m] = device->meters[m].silenced;
        state.due[m] = device->meters[m].due;
    }
    return state;
}

std::vector<LogEntry> Simulator::log() const {
    std::lock_guard lock(mutex_);
    return log_;
}

void Simulator::clearLog() {
    std::lock_guard lock(mutex_);
    log_.clear();
}

// The caller already holds mutex_. Entries accumulate until clearLog.
void Simulator::logCall(std::string function, std::string arguments, FT_STATUS status) {
    log_.push_back({std::move(function), std::move(arguments), status});
}

// A pin in I/O mode follows the bit-bang byte when it is an output; as an
// input the interface's board holds it low. SLEEP# is high while the chip
// is plugged and awake; the LED outputs are high (off) while idle.
bool Simulator::pinLevel(const Device& device, int pin) {
    // In I/O mode the high nibble of bitMask marks outputs and the low nibble gives their levels.
    // For pin 0, mask 0x11 reads high and 0x10 reads low; only pins 0 to 3 can be driven, and
    // other functions read low.
    switch (cbus_function(device.active, pin)) {
    case FT_232R_CBUS_IOMODE:
        return pin < 4 && device.bitBang && (device.bitMask >> (4 + pin) & 1) &&
               (device.bitMask >> pin & 1);
    case FT_232R_CBUS_SLEEP:
        return device.plugged;
    case FT_232R_CBUS_RXLED:
    case FT_232R_CBUS_TXLED:
    case FT_232R_CBUS_TXRXLED:
        return device.plugged;
    default:
        return false;
    }
}

// Bit n holds the level of pin n, for pins 0 to 3.
uint8_t Simulator::pinStates(const Device& device) {
    uint8_t pins = 0;
    for (int pin = 0; pin < 4; ++pin)
        pins |= uint8_t(pinLevel(device, pin) << pin);
    return pins;
}

// Only plugged devices count, matching the indexes pluggedByIndex uses.
FT_STATUS Simulator::deviceCount(uint32_t& count) {
    std::lock_guard lock(mutex_);
    count = 0;
    for (const auto& device : devices_)
        count += device->plugged ? 1 : 0;
    logCall("FT_ListDevices", "FT_LIST_NUMBER_ONLY -> " + std::to_string(count), FT_OK);
    return FT_OK;
}

FT_STATUS Simulator::deviceText(uint32_t index, DeviceText which, std::string& text) {
    std::lock_guard lock(mutex_);
    const Device* device = pluggedByIndex(index);
    const FT_STATUS status = device ? FT_OK : FT_DEVICE_NOT_FOUND;
    if (device)
        text = which == DeviceText::Description ? device->active.description
                                                : device->active.serialNumber;
    logCall("FT_ListDevices",
            std::to_string(index) +
                (which == DeviceText::Description ? ", description" : ", serial") +
                (device ? " -> " + quoted(text) : std::string()),
            status);
    return status;
}

// Only the first plugged device whose chosen text matches is tried. If it is already open, the
// call fails without looking further. Handle values come from an incrementing counter, so each
// open gets a new value.
FT_STATUS Simulator::open(const std::string& text, DeviceText by, FT_HANDLE& handle) {
    std::lock_guard lock(mutex_);
    FT_STATUS status = FT_DEVICE_NOT_FOUND;
    for (size_t place = 0; place < devices_.size(); ++place) {
        Device& device = *devices_[place];
        const std::string& name =
            by == DeviceText::Description ? device.active.description : device.active.serialNumber;
        if (!device.plugged || name != text)
            continue;
        if (device.open) {
            status = FT_DEVICE_NOT_OPENED; // the driver opens a device once
            break;
        }
        device.open = true;
        const uintptr_t id = nextHandle_++;
        handles_[id] = {place, device.generation};
        handle = reinterpret_cast<FT_HANDLE>(id);
        status = FT_OK;
        break;
    }
    logCall("FT_OpenEx",
            quoted(text) +
                (by == DeviceText::Description ? ", FT_OPEN_BY_DESCRIPTION"
                                               : ", FT_OPEN_BY_SERIAL_NUMBER") +
                (status == FT_OK ? " -> " + std::to_string(reinterpret_cast<uintptr_t>(handle))
                                 : std::string()),
            status);
    return status;
}

// A handle from before an unplug is still accepted and erased. Because its generation differs, it
// does not clear open, which may belong to a later open of the same device.
FT_STATUS Simulator::close(FT_HANDLE handle) {
    std::lock_guard lock(mutex_);
    const auto found = handles_.find(reinterpret_cast<uintptr_t>(handle));
    FT_STATUS status = FT_INVALID_HANDLE;
    if (found != handles_.end()) {
        Device& device = *devices_[found->second.place];
        if (device.generation == found->second.generation)
            device.open = false;
        handles_.erase(found);
        status = FT_OK;
    }
    logCall("FT_Close", std::to_string(reinterpret_cast<uintptr_t>(handle)), status);
    return status;
}

FT_STATUS Simulator::queueStatus(FT_HANDLE handle, uint32_t& rxBytes) {
    std::lock_guard lock(mutex_);
    FT_STATUS status = FT_OK;
    if (deviceOf(handle, status))
        rxBytes = 0; // the meter's bytes go to the COM port
    logCall("FT_GetQueueStatus", std::to_string(reinterpret_cast<uintptr_t>(handle)), status);
    return status;
}

FT_STATUS Simulator::setLatencyTimer(FT_HANDLE handle, uint8_t milliseconds) {
    std::lock_guard lock(mutex_);
    FT_STATUS status = FT_OK;
    // Only the handle is checked; the timer value is just logged.
    deviceOf(handle, status);
    logCall("FT_SetLatencyTimer",
            std::to_string(reinterpret_cast<uintptr_t>(handle)) + ", " +
                std::to_string(milliseconds),
            status);
    return status;
}

FT_STATUS Simulator::setBitMode(FT_HANDLE handle, uint8_t mask, uint8_t mode) {
    std::lock_guard lock(mutex_);
    FT_STATUS status = FT_OK;
    if (Device* device = deviceOf(handle, status)) {
        // Any other mode leaves the bit-bang state unchanged and still succeeds.
        if (mode == FT_BITMODE_CBUS_BITBANG) {
            device->bitBang = true;
            device->bitMask = mask;
        } else if (mode == FT_BITMODE_RESET) {
            device->bitBang = false;
            device->bitMask = 0;
        }
    }
    logCall("FT_SetBitMode",
            std::to_string(reinterpret_cast<uintptr_t>(handle)) + ", " + hex(mask) + ", " +
                hex(mode),
            status);
    return status;
}

FT_STATUS Simulator::getBitMode(FT_HANDLE handle, uint8_t& pins) {
    std::lock_guard lock(mutex_);
    FT_STATUS status = FT_OK;
    if (const Device* device = deviceOf(handle, status))
        pins = pinStates(*device);
    logCall("FT_GetBitMode",
            std::to_string(reinterpret_cast<uintptr_t>(handle)) +
                (status == FT_OK ? " -> " + hex(pins) : std::string()),
            status);
    return status;
}

FT_STATUS Simulator::comPortNumber(FT_HANDLE handle, int32_t& number) {
    std::lock_guard lock(mutex_);
    FT_STATUS status = FT_OK;
    if (const Device* device = deviceOf(handle, status))
        number = device->comNumber;
    logCall("FT_GetComPortNumber",
            std::to_string(reinterpret_cast<uintptr_t>(handle)) +
                (status == FT_OK ? " -> " + std::to_string(number) : std::string()),
            status);
    return status;
}

FT_STATUS Simulator::resetPort(FT_HANDLE handle) {
    std::lock_guard lock(mutex_);
    FT_STATUS status = FT_OK;
    if (Device* device = deviceOf(handle, status)) {
        // The chip drops off the bus and comes back: the port a program held
        // is gone, a new one appears once the chip is enumerated again, the
        // pins are inputs again.
        device->port.reset();
        // run() creates the new port once the clock passes portReturn. Until then portPath finds
        // no port for this device.
        device->portReturn = std::chrono::steady_clock::now() + resetAbsence_;
        device->bitBang = false;
        device->bitMask = 0;
    }
    logCall("FT_ResetPort", std::to_string(reinterpret_cast<uintptr_t>(handle)), status);
    return status;
}

FT_STATUS Simulator::eeRead(FT_HANDLE handle, ChipRecord& record) {
    std::lock_guard lock(mutex_);
    FT_STATUS status = FT_OK;
    if (const Device* device = deviceOf(handle, status))
        record = device->stored;
    logCall("FT_EE_Read", std::to_string(reinterpret_cast<uintptr_t>(handle)), status);
    return status;
}

FT_STATUS Simulator::eeProgram(FT_HANDLE handle, const ChipRecord& record) {
    std::lock_guard lock(mutex_);
    FT_STATUS status = FT_OK;
    if (Device* device = deviceOf(handle, status)) {
        // The three texts together may hold at most texts_capacity characters. For example, 10 +
        // 20 + 19 = 49 fails, and the stored record is then left as it was.
        const size_t texts =
            record.manufacturer.size() + record.description.size() + record.serialNumber.size();
        if (texts > texts_capacity)
            status = FT_EEPROM_WRITE_FAILED;
        else
            device->stored = record; // in effect at the next plug-in
    }
    logCall("FT_EE_Program",
            std::to_string(reinterpret_cast<uintptr_t>(handle)) + ", " + record_to_text(record),
            status);
    return status;
}

// Looks up by COM number, not place. Unplugged devices, and devices between a reset and the port's
// return, give an empty path.
std::string Simulator::portPath(int comNumber) {
    std::lock_guard lock(mutex_);
    for (const auto& device : devices_) {
        if (device->plugged && device->comNumber == comNumber && device->port)
            return device->port->path();
    }
    return {};
}

// The wait returns true only once stopping_ is set; otherwise it times out every tick. The pass
// then runs with the lock held. seconds is measured, so a late pass delivers proportionally more
// bytes.
void Simulator::run() {
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    std::unique_lock lock(mutex_);
    while (!wake_.wait_for(lock, tick, [this] { return stopping_; })) {
        const auto now = clock::now();
        const double seconds = std::chrono::duration<double>(now - last).count();
        last = now;
        for (const auto& device : devices_) {
            // A reset's port returns when its time comes. A port left unusable by a program that
            // was killed is replaced by a fresh one, whose path may differ.
            const bool portBack = device->portReturn && now >= *device->portReturn;
            if (portBack)
                device->portReturn.reset();
            if (portBack || (device->port && device->port->leftUnusable()))
                device->port = std::make_unique<PtyPort>();
            streamTo(*device, seconds);
        }
    }
}

// The meters send all the time; what the chip's serial input hears is the
// meter whose line is on, both mixed, or nothing.
void Simulator::streamTo(Device& device, double seconds) {
    // owed carries fractions of a byte between passes. At 1200 baud and speed 1, a 16 ms pass owes
    // 1.92, sends 1 and carries 0.92. due counts every byte the meter sent, heard or not.
    std::string heard[2];
    const int portBaud = device.port ? device.port->baudRate() : 0;
    for (int m = 0; m < device.meterInputs; ++m) {
        Meter& meter = device.meters[m];
        const int baud = meter.source->baudRate();
        meter.owed += seconds * baud / bits_per_character * speed_;
        const double whole = std::floor(meter.owed);
        meter.owed -= whole;
        meter.due += uint64_t(whole);
        // A silenced meter's source does not advance, so it resumes where it stopped. An unplugged
        // device or a low line still uses up the bytes, so the meter keeps running unheard.
        if (meter.silenced)
            continue;
        std::string bytes = meter.source->take(size_t(whole));
        if (!device.plugged || !pinLevel(device, m))
            continue;
        for (char& c : bytes)
            c &= 0x7F; // 7 data bits
        // A port set to another rate than the meter's hears garbled bytes; a port whose rate is
        // unknown hears them as sent.
        heard[m] = portBaud != 0 && portBaud != baud ? garbled(bytes) : bytes;
    }
    if (!device.port)
        return;
    std::string out;
    // With both lines on, bytes are interleaved one from each meter, meter 1 first, and the longer
    // tail follows. For example, "AB" and "xyz" give "AxByz".
    if (!heard[0].empty() && !heard[1].empty()) {
        for (size_t i = 0; i < std::max(heard[0].size(), heard[1].size()); ++i) {
            for (const std::string& bytes : heard)
                if (i < bytes.size())
                    out += bytes[i];
        }
    } else {
        out = heard[0] + heard[1];
    }
    device.port->write(out);
    // What the program wrote toward the chip is thrown away every tick, so it never builds up in
    // the terminal.
    device.port->drain();
}
