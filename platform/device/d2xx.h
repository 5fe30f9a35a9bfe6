#pragma once

// The driver calls the programs make on the interface's FT232R chip, with the
// names, arguments and status convention of the vendor's D2XX library: every
// function answers FT_OK (0) on success and another status on failure.
//
// Two back ends serve them: libftdi1 for real chips, and the interface
// simulator, chosen when the environment variable D2XX_SIM holds the path of
// a running simulator's socket (or installed in-process, d2xx_backend.h).

#include <cstdint>

using FT_HANDLE = void*;
using FT_STATUS = uint32_t;

enum : FT_STATUS {
    FT_OK = 0,
    FT_INVALID_HANDLE = 1,
    FT_DEVICE_NOT_FOUND = 2,
    FT_DEVICE_NOT_OPENED = 3,
    FT_IO_ERROR = 4,
    FT_INSUFFICIENT_RESOURCES = 5,
    FT_INVALID_PARAMETER = 6,
    FT_INVALID_BAUD_RATE = 7,
    FT_DEVICE_NOT_OPENED_FOR_ERASE = 8,
    FT_DEVICE_NOT_OPENED_FOR_WRITE = 9,
    FT_FAILED_TO_WRITE_DEVICE = 10,
    FT_EEPROM_READ_FAILED = 11,
    FT_EEPROM_WRITE_FAILED = 12,
    FT_EEPROM_ERASE_FAILED = 13,
    FT_EEPROM_NOT_PRESENT = 14,
    FT_EEPROM_NOT_PROGRAMMED = 15,
    FT_INVALID_ARGS = 16,
    FT_NOT_SUPPORTED = 17,
    FT_OTHER_ERROR = 18,
};

// Flags of FT_ListDevices and FT_OpenEx.
constexpr uint32_t FT_OPEN_BY_SERIAL_NUMBER = 1;
constexpr uint32_t FT_OPEN_BY_DESCRIPTION = 2;
constexpr uint32_t FT_LIST_NUMBER_ONLY = 0x80000000;
constexpr uint32_t FT_LIST_BY_INDEX = 0x40000000;

// Modes of FT_SetBitMode.
constexpr uint8_t FT_BITMODE_RESET = 0x00;
constexpr uint8_t FT_BITMODE_CBUS_BITBANG = 0x20;

// Sizes of the string buffers that FT_ListDevices and FT_EE_Read fill.
constexpr int FT_DESCRIPTION_SIZE = 64;
constexpr int FT_MANUFACTURER_SIZE = 64;
constexpr int FT_MANUFACTURER_ID_SIZE = 16;
constexpr int FT_SERIAL_NUMBER_SIZE = 16;

// FT232R CBUS pin functions (Cbus0 .. Cbus4 of the configuration record).
enum : uint8_t {
    FT_232R_CBUS_TXDEN = 0,
    FT_232R_CBUS_PWRON = 1,
    FT_232R_CBUS_RXLED = 2,
    FT_232R_CBUS_TXLED = 3,
    FT_232R_CBUS_TXRXLED = 4,
    FT_232R_CBUS_SLEEP = 5,
    FT_232R_CBUS_CLK48 = 6,
    FT_232R_CBUS_CLK24 = 7,
    FT_232R_CBUS_CLK12 = 8,
    FT_232R_CBUS_CLK6 = 9,
    FT_232R_CBUS_IOMODE = 10,
    FT_232R_CBUS_BITBANG_WR = 11,
    FT_232R_CBUS_BITBANG_RD = 12,
};

// The chip's configuration record, version 2. The four texts point at
// buffers owned by the caller (64, 16, 64 and 16 characters); FT_EE_Read
// fills them, FT_EE_Program reads them.
struct FT_PROGRAM_DATA {
    uint32_t Signature1; // 0x00000000
    uint32_t Signature2; // 0xFFFFFFFF
    uint32_t Version;    // 2
    uint16_t VendorId;
    uint16_t ProductId;
    char* Manufacturer;
    char* ManufacturerId;
    char* Description;
    char* SerialNumber;
    uint16_t MaxPower; // mA
    uint16_t PnP;
    uint16_t SelfPowered;
    uint16_t RemoteWakeup;
    // FT232B
    uint8_t Rev4;
    uint8_t IsoIn;
    uint8_t IsoOut;
    uint8_t PullDownEnable;
    uint8_t SerNumEnable;
    uint8_t USBVersionEnable;
    uint16_t USBVersion;
    // FT2232 extension, kept as read on an FT232R
    uint8_t Rev5;
    uint8_t IsoInA;
    uint8_t IsoInB;
    uint8_t IsoOutA;
    uint8_t IsoOutB;
    uint8_t PullDownEnable5;
    uint8_t SerNumEnable5;
    uint8_t USBVersionEnable5;
    uint16_t USBVersion5;
    uint8_t AIsHighCurrent;
    uint8_t BIsHighCurrent;
    uint8_t IFAIsFifo;
    uint8_t IFAIsFifoTar;
    uint8_t IFAIsFastSer;
    uint8_t AIsVCP;
    uint8_t IFBIsFifo;
    uint8_t IFBIsFifoTar;
    uint8_t IFBIsFastSer;
    uint8_t BIsVCP;
    // FT232R extension (version 2)
    uint8_t UseExtOsc;
    uint8_t HighDriveIOs;
    uint8_t EndpointSize;
    uint8_t PullDownEnableR;
    uint8_t SerNumEnableR;
    uint8_t InvertTXD;
    uint8_t InvertRXD;
    uint8_t InvertRTS;
    uint8_t InvertCTS;
    uint8_t InvertDTR;
    uint8_t InvertDSR;
    uint8_t InvertDCD;
    uint8_t InvertRI;
    uint8_t Cbus0;
    uint8_t Cbus1;
    uint8_t Cbus2;
    uint8_t Cbus3;
    uint8_t Cbus4;
    uint8_t RIsD2XX;
};

// FT_LIST_NUMBER_ONLY: arg1 is a uint32_t* that receives the device count.
// FT_LIST_BY_INDEX | FT_OPEN_BY_DESCRIPTION (or _SERIAL_NUMBER): arg1 is the
// index cast to a pointer, arg2 a 64-byte buffer that receives the text.
FT_STATUS FT_ListDevices(void* arg1, void* arg2, uint32_t flags);
// Opens the first device whose description (or serial number) is exactly the
// NUL-ended text arg1.
FT_STATUS FT_OpenEx(void* arg1, uint32_t flags, FT_HANDLE* handle);
FT_STATUS FT_Close(FT_HANDLE handle);
FT_STATUS FT_GetQueueStatus(FT_HANDLE handle, uint32_t* rxBytes);
FT_STATUS FT_SetLatencyTimer(FT_HANDLE handle, uint8_t milliseconds);
// In CBUS bit-bang mode, mask = direction nibble * 16 + value nibble.
FT_STATUS FT_SetBitMode(FT_HANDLE handle, uint8_t mask, uint8_t mode);
// The instantaneous pin states; bit n is CBUS pin n.
FT_STATUS FT_GetBitMode(FT_HANDLE handle, uint8_t* pins);
FT_STATUS FT_GetComPortNumber(FT_HANDLE handle, int32_t* comPortNumber);
FT_STATUS FT_ResetPort(FT_HANDLE handle);
FT_STATUS FT_EE_Read(FT_HANDLE handle, FT_PROGRAM_DATA* data);
FT_STATUS FT_EE_Program(FT_HANDLE handle, FT_PROGRAM_DATA* data);

// The layer reports every failing call in a message box (on standard error
// when no widget application runs) until this switch turns it off.
void d2xx_set_error_boxes(bool enabled);
