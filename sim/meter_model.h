#pragma once

// A small electricity meter that builds the tele-information frames of its
// mode and tariff option, with correct check characters. Its indexes grow
// with the power drawn; the power rises and falls over 40 frames.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class TicMode { Historic, Standard, Yellow };
enum class TariffOption { Base, OffPeak, Ejp, Tempo, Producer };

struct MeterProfile {
    TicMode mode = TicMode::Historic;
    TariffOption option = TariffOption::Base;
    bool threePhase = false;
    bool inactive = false; // tele-information output not activated: no option group
};

// "historic", "standard" or "jaune", then for the first two an option
// ("-base", "-hc", "-ejp", "-tempo", "-prod" standard only), "-tri" and
// "-inactive", e.g. "historic-tempo-tri".
std::optional<MeterProfile> parse_meter_profile(std::string_view spec);

// 1200 baud for historic and yellow-tariff frames, 9600 for standard ones.
int tic_baud_rate(TicMode mode);

class MeterModel {
public:
    MeterModel(MeterProfile profile, std::string address);

    std::string nextFrame();

private:
    std::string historicGroups() const;
    std::string standardGroups() const;
    std::string yellowGroups() const;
    int apparentPower() const;
    int activeRegister() const;

    MeterProfile profile_;
    std::string address_;
    uint64_t frames_ = 0;
    std::array<double, 6> registersWh_{};
    double injectedWh_ = 0;
};
