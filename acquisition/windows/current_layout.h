#pragma once

#include "acquisition/decoder/meter_fields.h"

#include <cstdint>

// Lays out one meter's current displays from its phase setting: 1 shows the
// three phases, any other value the single current. Field texts stay as they
// are in the three-phase layout; the single-current layout empties all six.
void affiche_I_compteur(const MeterFields& f, int32_t mode_mono_tri);
