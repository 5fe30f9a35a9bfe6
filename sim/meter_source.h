#pragma once

// What one meter sends on its tele-information output: frames of a meter
// model, or the exact bytes of a file played in a loop, at the meter's baud
// rate.

#include "sim/meter_model.h"

#include <memory>
#include <optional>
#include <string>

class MeterSource {
public:
    // "none", a meter model profile (parse_meter_profile), or
    // "file:PATH[@BAUD]" (when not given, 9600 baud if the file's first frame
    // is a standard one, else 1200). Nothing on a bad spec or an unreadable
    // or empty file; `error` then says why.
    static std::unique_ptr<MeterSource> create(const std::string& spec, const std::string& address,
                                               std::string& error);

    const std::string& spec() const { return spec_; }
    int baudRate() const { return baudRate_; }
    bool silent() const { return !model_ && loop_.empty(); }

    // The next `count` bytes of the meter's output.
    std::string take(size_t count);

private:
    MeterSource() = default;

    std::string spec_;
    int baudRate_ = 1200;
    std::optional<MeterModel> model_;
    std::string loop_;   // file content
    std::string buffer_; // model frame being sent
    size_t position_ = 0;
};
