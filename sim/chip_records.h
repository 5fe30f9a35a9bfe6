#pragma once

// Configuration records of simulated FT232R chips.

#include "platform/device/d2xx_backend.h"

#include <string>

// A new FT232R as it leaves the factory.
ChipRecord new_chip_record(const std::string& serialNumber);

enum class InterfaceKind { Wired, Xbee };

// The record that the mode tool writes into a two-meter interface for one-
// or two-meter mode.
ChipRecord interface_record(InterfaceKind kind, bool twoMeters, const std::string& serialNumber);

// The one-meter interface: meter line 1 held on by the chip.
ChipRecord one_tic_record(const std::string& serialNumber);

// The descriptions the programs know.
inline constexpr const char* wired_description = "Interface USB -> Compteur";
inline constexpr const char* xbee_description = "Interface XBEE -> Compteur";
inline constexpr const char* one_tic_description = "Interface USB 1 TIC";
