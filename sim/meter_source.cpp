/*
 * Turns one meter spec into a byte stream: nothing for "none", a file's bytes replayed in a loop,
 * or frames from a MeterModel. create settles the kind and the baud rate once. take then hands out
 * exactly the number of bytes asked for, refilling its buffer from the model or the file whenever
 * the last chunk is used up, so a frame may be split across calls.
 */
#include "sim/meter_source.h"

#include "sim/tic_frames.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>

namespace {

// Standard frames separate a group's fields with HT, historic and
// yellow-tariff ones with SP.
int first_frame_baud_rate(const std::string& bytes) {
    // Only the first frame is examined. The search runs from the first STX, or from the start when
    // there is none, up to the next ETX or the end of the bytes. An HT inside that span means a
    // standard frame.
    const size_t stx = bytes.find(tic::STX);
    const size_t start = stx == std::string::npos ? 0 : stx;
    const size_t end = std::min(bytes.find(tic::ETX, start), bytes.size());
    const bool standard = bytes.find(tic::HT, start) < end;
    return tic_baud_rate(standard ? TicMode::Standard : TicMode::Historic);
}

} // namespace

std::unique_ptr<MeterSource> MeterSource::create(const std::string& spec,
                                                 const std::string& address, std::string& error) {
    std::unique_ptr<MeterSource> source(new MeterSource);
    source->spec_ = spec;
    if (spec == "none")
        return source;
    if (spec.rfind("file:", 0) == 0) {
        std::string path = spec.substr(5);
        std::optional<int> givenBaud;
        // The last '@' counts as a separator only when everything after it is a positive integer;
        // otherwise it stays in the path, e.g. "file:a@b" opens "a@b".
        if (const size_t at = path.rfind('@'); at != std::string::npos) {
            int baud = 0;
            const char* end = path.data() + path.size();
            const auto [stop, failure] = std::from_chars(path.data() + at + 1, end, baud);
            if (failure == std::errc() && stop == end && baud > 0) {
                givenBaud = baud;
                path.resize(at);
            }
        }
        std::ifstream file(path, std::ios::binary);
        source->loop_.assign(std::istreambuf_iterator<char>(file), {});
        if (source->loop_.empty()) {
            error = "cannot read " + path + " (or it is empty)";
            return nullptr;
        }
        source->baudRate_ = givenBaud.value_or(first_frame_baud_rate(source->loop_));
        return source;
    }
    const std::optional<MeterProfile> profile = parse_meter_profile(spec);
    if (!profile) {
        error = "unknown meter source: " + spec;
        return nullptr;
    }
    source->baudRate_ = tic_baud_rate(profile->mode);
    source->model_.emplace(*profile, address);
    return source;
}

std::string MeterSource::take(size_t count) {
    std::string out;
    if (silent())
        return out;
    while (out.size() < count) {
        if (position_ >= buffer_.size()) {
            buffer_ = model_ ? model_->nextFrame() : loop_;
            position_ = 0;
        }
        const size_t part = std::min(count - out.size(), buffer_.size() - position_);
        out.append(buffer_, position_, part);
        position_ += part;
    }
    return out;
}
