#pragma once

// The interface switching component: finds the meter interface among the
// attached FTDI devices by its USB description, and sets or reads the chip's
// CBUS pins, which select the meter line that reaches its serial input.
// Every operation opens the device, acts, closes it again and answers
// success or failure; nothing is shown to the user. Call only while the
// interface's COM port is closed.

#include "platform/device/d2xx.h"

#include <QString>

#include <array>
#include <cstdint>

// The callers' table of descriptions; liste_descriptions fills at most this
// many entries.
constexpr int nb_max_interfaces = 20;
using TableDescriptions = std::array<QString, nb_max_interfaces>;

// The one device handle, shared with the programs' direct driver calls.
extern FT_HANDLE handle_interface;
// 1 while ouvre_interface holds the device open.
extern uint8_t interface_ouverte;

// Fills the table from its first entry with the descriptions of the devices
// in driver order, skipping a device whose description cannot be read;
// later entries keep what they held. A failed count leaves the table as is.
void liste_descriptions(TableDescriptions& descriptions);

// Opens the first device whose description equals the text exactly.
bool ouvre_interface(const QString& description);
void ferme_interface();
// ouvre_interface, then latency timer 16 ms; true when both succeed. When
// only the open succeeded the device stays open for the caller to close.
bool ouvre_interface_latence(const QString& description);

// CBUS bit-bang byte (direction AND 15) * 16 + (valeur AND 15).
bool ecrit_cbus(uint8_t direction, uint8_t valeur, const QString& description);
// The instantaneous pin states; `octet` is left as it was on failure.
bool lit_cbus(uint8_t& octet, const QString& description);

// The meter line that the chip has on: 1 or 2, 0 for none or both, 3 when
// the pins cannot be read.
int lecture_cpt_actif(const QString& nom_interface);
