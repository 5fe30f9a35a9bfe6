#pragma once

// A version 2 configuration record with the text buffers the programs give it.

#include "platform/device/d2xx.h"

struct RecordBuffers {
    char manufacturer[FT_MANUFACTURER_SIZE];
    char manufacturerId[FT_MANUFACTURER_ID_SIZE];
    char description[FT_DESCRIPTION_SIZE];
    char serialNumber[FT_SERIAL_NUMBER_SIZE];
    FT_PROGRAM_DATA data{};

    RecordBuffers() {
        data.Signature1 = 0x00000000;
        data.Signature2 = 0xFFFFFFFF;
        data.Version = 2;
        data.Manufacturer = manufacturer;
        data.ManufacturerId = manufacturerId;
        data.Description = description;
        data.SerialNumber = serialNumber;
    }
};
