#pragma once

// What a back end of the D2XX layer provides. The D2XX functions of d2xx.h
// check their arguments, convert them and call the back end in use.

#include "platform/device/d2xx.h"

#include <QString>

#include <string>

// The configuration record with its texts held by value.
struct ChipRecord {
    FT_PROGRAM_DATA data{}; // the four text pointers are unused here
    std::string manufacturer;
    std::string manufacturerId;
    std::string description;
    std::string serialNumber;
};

enum class DeviceText { Description, SerialNumber };

class D2xxBackend {
public:
    virtual ~D2xxBackend() = default;

    virtual FT_STATUS deviceCount(uint32_t& count) = 0;
    virtual FT_STATUS deviceText(uint32_t index, DeviceText which, std::string& text) = 0;
    virtual FT_STATUS open(const std::string& text, DeviceText by, FT_HANDLE& handle) = 0;
    virtual FT_STATUS close(FT_HANDLE handle) = 0;
    virtual FT_STATUS queueStatus(FT_HANDLE handle, uint32_t& rxBytes) = 0;
    virtual FT_STATUS setLatencyTimer(FT_HANDLE handle, uint8_t milliseconds) = 0;
    virtual FT_STATUS setBitMode(FT_HANDLE handle, uint8_t mask, uint8_t mode) = 0;
    virtual FT_STATUS getBitMode(FT_HANDLE handle, uint8_t& pins) = 0;
    virtual FT_STATUS comPortNumber(FT_HANDLE handle, int32_t& number) = 0;
    virtual FT_STATUS resetPort(FT_HANDLE handle) = 0;
    virtual FT_STATUS eeRead(FT_HANDLE handle, ChipRecord& record) = 0;
    virtual FT_STATUS eeProgram(FT_HANDLE handle, const ChipRecord& record) = 0;

    // Device path of the serial port numbered N ("COMN"); empty when unknown
    // or absent now.
    virtual std::string portPath(int comNumber) = 0;
};

// The back end the D2XX functions call: the one installed by
// d2xx_use_backend, else the simulator client when D2XX_SIM is set, else
// libftdi1.
D2xxBackend& d2xx_backend();
// Installs a back end (an in-process simulator in tests); nullptr goes back
// to the environment's choice. The back end must outlive its use.
void d2xx_use_backend(D2xxBackend* backend);

// The libftdi1 back end, always available.
D2xxBackend& d2xx_ftdi_backend();

// Maps a port name "COMN" to the device path of that serial port through the
// back end in use; other names are returned as they are.
QString d2xx_port_path(const QString& portName);
