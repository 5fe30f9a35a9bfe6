/*
 * Wraps a Simulator as a D2xxBackend for tests. Each override forwards to the same call on the
 * simulator unless the test has listed that call's name in `failing`, or, for descriptions, the
 * device index in `unreadableIndexes`. In that case it returns an error status and never reaches
 * the simulator. Both sets are public and read on every call, so a test can fill them between
 * calls and make a device break part-way through a sequence. close, comPortNumber, resetPort,
 * eeProgram and portPath always forward.
 */
#pragma once

#include "sim/simulator.h"

#include <cstdint>
#include <set>
#include <string>

// Passes every call to the simulator, except the ones a test makes fail, as
// a chip that stops answering half-way would.
class FailingBackend final : public D2xxBackend {
public:
    explicit FailingBackend(Simulator& sim) : sim_(sim) {}

    // Only the names tested by fails() have an effect: "count", "open", "queue", "latency",
    // "setbitmode", "getbitmode" and "eeread". Any other name is ignored.
    std::set<std::string> failing;        // names of the calls that answer a failure
    std::set<uint32_t> unreadableIndexes; // descriptions that cannot be read

    FT_STATUS deviceCount(uint32_t& n) override {
        return fails("count") ? FT_IO_ERROR : sim_.deviceCount(n);
    }
    // This is keyed by device index rather than by call name, so one device among several can be
    // unreadable while the others still list.
    FT_STATUS deviceText(uint32_t i, DeviceText w, std::string& t) override {
        return unreadableIndexes.count(i) ? FT_IO_ERROR : sim_.deviceText(i, w, t);
    }
    FT_STATUS open(const std::string& t, DeviceText b, FT_HANDLE& h) override {
        return fails("open") ? FT_IO_ERROR : sim_.open(t, b, h);
    }
    FT_STATUS close(FT_HANDLE h) override { return sim_.close(h); }
    FT_STATUS queueStatus(FT_HANDLE h, uint32_t& n) override {
        return fails("queue") ? FT_IO_ERROR : sim_.queueStatus(h, n);
    }
    FT_STATUS setLatencyTimer(FT_HANDLE h, uint8_t ms) override {
        return fails("latency") ? FT_IO_ERROR : sim_.setLatencyTimer(h, ms);
    }
    FT_STATUS setBitMode(FT_HANDLE h, uint8_t m, uint8_t mode) override {
        return fails("setbitmode") ? FT_IO_ERROR : sim_.setBitMode(h, m, mode);
    }
    FT_STATUS getBitMode(FT_HANDLE h, uint8_t& p) override {
        return fails("getbitmode") ? FT_IO_ERROR : sim_.getBitMode(h, p);
    }
    FT_STATUS comPortNumber(FT_HANDLE h, int32_t& n) override { return sim_.comPortNumber(h, n); }
    FT_STATUS resetPort(FT_HANDLE h) override { return sim_.resetPort(h); }
    // This is the one override whose failure is FT_EEPROM_READ_FAILED instead of FT_IO_ERROR.
    FT_STATUS eeRead(FT_HANDLE h, ChipRecord& r) override {
        return fails("eeread") ? FT_EEPROM_READ_FAILED : sim_.eeRead(h, r);
    }
    FT_STATUS eeProgram(FT_HANDLE h, const ChipRecord& r) override { return sim_.eeProgram(h, r); }
    std::string portPath(int n) override { return sim_.portPath(n); }

private:
    bool fails(const char* name) const { return failing.count(name) > 0; }
    Simulator& sim_;
};
