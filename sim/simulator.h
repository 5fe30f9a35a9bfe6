#pragma once

// The interface simulator: a list of simulated FT232R chips, each with its
// configuration record, CBUS pins, a pseudo-terminal as its COM port and two
// meters on meter lines 1 (CBUS0) and 2 (CBUS1). It answers the D2XX calls
// as a back end of the D2XX layer, and streams the selected meter's
// tele-information into the chip's terminal.
//
// Devices keep their place in the simulator's list whether plugged or not;
// the driver order (D2XX indexes) counts the plugged ones only.

#include "platform/device/d2xx_backend.h"
#include "sim/meter_source.h"
#include "sim/pty_port.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct DeviceSpec {
    ChipRecord record; // in the configuration memory and in effect at start
    int comNumber = 0; // 0: the next number after the highest in use
    std::string meter1 = "historic-base";
    // Both historic: what Dorvanel's default settings read.
    std::string meter2 = "historic-hc";
    // Meter inputs of the interface's board: the one-meter interface has
    // only meter 1's, and meter2 is then "none".
    int meterInputs = 2;
};

// The one-meter interface: its chip's record, and meter 1's input only.
DeviceSpec one_tic_spec(const std::string& serialNumber,
                        const std::string& meter1 = "historic-base");

struct LogEntry {
    std::string function;
    std::string arguments;
    FT_STATUS status;
    std::string text() const;
};

struct DeviceState {
    bool plugged = false;
    int comNumber = 0;
    std::string portPath;
    ChipRecord active; // the configuration the chip runs with
    ChipRecord stored; // the configuration memory
    bool bitBang = false;
    uint8_t bitMask = 0;
    uint8_t pins = 0; // CBUS0..CBUS3 levels
    int meterInputs = 2;
    bool line[2] = {false, false};
    std::string source[2];
    bool silenced[2] = {false, false};
    // The characters each meter's time has come for since it was added,
    // whether they were sent, silenced or unheard.
    uint64_t due[2] = {0, 0};
    bool open = false;
    std::string text() const;
};

class Simulator final : public D2xxBackend {
public:
    // `speed` multiplies the meters' output rate.
    explicit Simulator(double speed = 1);
    static constexpr std::chrono::milliseconds default_reset_absence{1000};
    ~Simulator() override;
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    // Adds a plugged device; its place, or -1 with `error` set.
    int addDevice(const DeviceSpec& spec, std::string* error = nullptr);
    int placeCount() const;

    bool unplug(int place);
    bool replug(int place);
    // How long a chip's port stays away after FT_ResetPort, while the chip
    // is enumerated again.
    void setResetAbsence(std::chrono::milliseconds absence);
    bool setSilenced(int place, int meter, bool silenced);
    bool setSource(int place, int meter, const std::string& spec, std::string& error);
    std::optional<DeviceState> state(int place) const;

    std::vector<LogEntry> log() const;
    void clearLog();

    FT_STATUS deviceCount(uint32_t& count) override;
    FT_STATUS deviceText(uint32_t index, DeviceText which, std::string& text) override;
    FT_STATUS open(const std::string& text, DeviceText by, FT_HANDLE& handle) override;
    FT_STATUS close(FT_HANDLE handle) override;
    FT_STATUS queueStatus(FT_HANDLE handle, uint32_t& rxBytes) override;
    FT_STATUS setLatencyTimer(FT_HANDLE handle, uint8_t milliseconds) override;
    FT_STATUS setBitMode(FT_HANDLE handle, uint8_t mask, uint8_t mode) override;
    FT_STATUS getBitMode(FT_HANDLE handle, uint8_t& pins) override;
    FT_STATUS comPortNumber(FT_HANDLE handle, int32_t& number) override;
    FT_STATUS resetPort(FT_HANDLE handle) override;
    FT_STATUS eeRead(FT_HANDLE handle, ChipRecord& record) override;
    FT_STATUS eeProgram(FT_HANDLE handle, const ChipRecord& record) override;
    std::string portPath(int comNumber) override;

private:
    struct Meter {
        std::unique_ptr<MeterSource> source;
        bool silenced = false;
        double owed = 0;  // characters due but not yet sent
        uint64_t due = 0; // characters whose time has come, sent or not
    };
    struct Device {
        ChipRecord stored;
        ChipRecord active;
        int comNumber = 0;
        bool plugged = true;
        unsigned generation = 0;
        bool bitBang = false;
        uint8_t bitMask = 0;
        std::unique_ptr<PtyPort> port;
        // When the port comes back after a reset.
        std::optional<std::chrono::steady_clock::time_point> portReturn;
        Meter meters[2];
        bool open = false;
        int meterInputs = 2;
    };
    struct Handle {
        size_t place;
        unsigned generation;
    };

    Device* deviceAt(int place);
    const Device* deviceAt(int place) const;
    Device* pluggedByIndex(uint32_t index);
    // The device of a handle, null when the handle is unknown or its device
    // was unplugged since it was opened.
    Device* deviceOf(FT_HANDLE handle, FT_STATUS& failure);
    static bool pinLevel(const Device& device, int pin);
    static uint8_t pinStates(const Device& device);
    void logCall(std::string function, std::string arguments, FT_STATUS status);

    void run();
    void streamTo(Device& device, double seconds);

    double speed_;
    std::chrono::milliseconds resetAbsence_ = default_reset_absence;
    mutable std::mutex mutex_;
    std::vector<std::unique_ptr<Device>> devices_;
    std::map<uintptr_t, Handle> handles_;
    uintptr_t nextHandle_ = 1;
    std::vector<LogEntry> log_;

    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};
