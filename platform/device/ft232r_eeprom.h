#pragma once

// The configuration record in the FT232R's configuration memory, as libftdi
// builds and decodes its image. The chip keeps the record's common fields
// and its FT232R extension; the FT232B and FT2232 fields and the
// manufacturer id have no place in it.

#include "platform/device/d2xx_backend.h"

struct ftdi_context;

// Lays the record out in the context's EEPROM image: libftdi's FT232R
// layout first, then every field the chip keeps, taken from the record.
// The context is of type R and opened on a device. False when libftdi
// refuses a value or the three texts do not fit in the chip's memory.
bool build_ft232r_eeprom(ftdi_context* chip, const ChipRecord& record);

// Decodes the context's EEPROM image (read from the chip) into the record's
// fields kept by the chip; the others are left as they are. False when the
// image's checksum is wrong.
bool decode_ft232r_eeprom(ftdi_context* chip, ChipRecord& record);
