#pragma once

// A configuration record as one line of text, "Name=value" pairs separated
// by blanks, the texts percent-encoded: the simulator's wire form and log.

#include "platform/device/d2xx_backend.h"

#include <string>
#include <string_view>

std::string record_to_text(const ChipRecord& record);
// Fields absent from the text keep their value; false on a malformed pair.
bool record_from_text(std::string_view text, ChipRecord& record);

std::string percent_encode(std::string_view text);
std::string percent_decode(std::string_view text);
