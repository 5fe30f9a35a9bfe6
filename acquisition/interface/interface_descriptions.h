#pragma once

// The USB descriptions stored in the meter interfaces' chips, by which both
// programs find them (compared exactly, case-sensitive).
inline constexpr char description_usb[] = "Interface USB -> Compteur";
inline constexpr char description_xbee[] = "Interface XBEE -> Compteur";
inline constexpr char description_usb_1_tic[] = "Interface USB 1 TIC";
