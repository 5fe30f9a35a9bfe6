#pragma once

// The D2XX back end that talks to a running simulator over its socket
// (d2xx_sim_protocol.h). A simulator that cannot be reached answers like a
// machine without any device.

#include "platform/device/d2xx_backend.h"

#include <mutex>
#include <optional>
#include <string>
#include <vector>

class D2xxSimClient final : public D2xxBackend {
public:
    explicit D2xxSimClient(std::string socketPath);
    ~D2xxSimClient() override;
    D2xxSimClient(const D2xxSimClient&) = delete;
    D2xxSimClient& operator=(const D2xxSimClient&) = delete;

    const std::string& socketPath() const { return socketPath_; }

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

    // Sends one request and answers its reply line, or nothing when the
    // simulator cannot be reached. Lines that follow a multi-line reply are
    // appended to `more`.
    std::optional<std::string> request(const std::string& line,
                                       std::vector<std::string>* more = nullptr);

private:
    struct Reply {
        FT_STATUS status;
        std::string value;
    };
    Reply call(const std::string& line);
    // A call whose reply value is a number.
    template <class Number> FT_STATUS callForNumber(const std::string& line, Number& number);
    bool connectSocket();
    void disconnect();
    bool readLine(std::string& line);

    std::string socketPath_;
    std::mutex mutex_;
    int fd_ = -1;
    std::string pending_;
};
