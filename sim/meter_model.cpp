/*
 * Simulates an electricity meter sending teleinfo frames in the historic, standard or yellow
 * format. A profile parsed from a dash-separated spec picks the mode, tariff option, phases and
 * whether the option label is left out, and option_texts supplies each option's labels. Each
 * nextFrame builds the groups for the mode and wraps them with tic::frame. It then adds the energy
 * drawn during transmission to the active register, or to the injected total for a producer, and
 * advances the frame count that drives the apparent power's wave. The group builders only read
 * state.
 */
#include "sim/meter_model.h"

#include "sim/tic_frames.h"

#include <cstdio>
#include <ctime>
#include <sstream>

namespace {

// Zero-pads to a minimum width; a longer value is written in full, so digits(1234567, 3) gives
// "1234567".
std::string digits(long long value, int width) {
    char text[32];
    std::snprintf(text, sizeof text, "%0*lld", width, value);
    return text;
}

// resize pads with spaces or cuts, so the label always fills exactly width characters.
std::string padded(std::string text, size_t width) {
    text.resize(width, ' ');
    return text;
}

// Standard frames' time stamp: season letter (E summer, H winter) and
// YYMMDDhhmmss, local time.
std::string time_stamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    // A tm_isdst above zero gives E, while zero or a negative (unknown) value gives H. tm_year %
    // 100 gives the two-digit year.
    std::snprintf(text, sizeof text, "%c%02d%02d%02d%02d%02d%02d", local.tm_isdst > 0 ? 'E' : 'H',
                  local.tm_year % 100, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                  local.tm_sec);
    return text;
}

// registers says how many of the historic labels and registersWh_ entries are used. active is the
// register index nextFrame adds energy to, so it stays below registers.
struct OptionTexts {
    const char* optarif;     // historic OPTARIF data
    const char* ptec;        // historic current period
    const char* ngtf;        // standard calendar name
    const char* ltarf;       // standard current tariff name
    const char* historic[6]; // historic index labels
    int registers;           // index registers in use
    int active;              // register counting now
};

// Base is also the fallback for any value outside the listed cases.
const OptionTexts& option_texts(TariffOption option) {
    static const OptionTexts base{"BASE", "TH..", "BASE", "BASE", {"BASE"}, 1, 0};
    static const OptionTexts offPeak{
        "HC..", "HP..", "H PLEINE/CREUSE", "HEURE  PLEINE", {"HCHC", "HCHP"}, 2, 1};
    static const OptionTexts ejp{"EJP.", "HN..", "EJP", "HEURE NORMALE", {"EJPHN", "EJPHPM"}, 2, 0};
    static const OptionTexts tempo{
        "BBR(",
        "HPJB",
        "TEMPO",
        "HP  BLEU",
        {"BBRHCJB", "BBRHPJB", "BBRHCJW", "BBRHPJW", "BBRHCJR", "BBRHPJR"},
        6,
        1};
    // Producer reuses base's historic texts; parse_meter_profile accepts prod only in standard
    // mode.
    static const OptionTexts producer{"BASE", "TH..", "PRODUCTEUR", "INDEX NON CONSO", {"BASE"},
                                      1,      0};
    switch (option) {
    case TariffOption::OffPeak:
        return offPeak;
    case TariffOption::Ejp:
        return ejp;
    case TariffOption::Tempo:
        return tempo;
    case TariffOption::Producer:
        return producer;
    case TariffOption::Base:
        break;
    }
    return base;
}

} // namespace

// The spec is a mode then option words, joined by '-'. For example, "standard-tempo-tri" gives
// standard, Tempo and three-phase. An unknown word, or any word after "jaune", gives nullopt, and
// a later option word replaces an earlier one.
std::optional<MeterProfile> parse_meter_profile(std::string_view spec) {
    std::istringstream parts{std::string(spec)};
    std::string part;
    // An empty spec reads an empty first part, which matches no mode.
    std::getline(parts, part, '-');
    MeterProfile profile;
    if (part == "historic")
        profile.mode = TicMode::Historic;
    else if (part == "standard")
        profile.mode = TicMode::Standard;
    else if (part == "jaune")
        profile.mode = TicMode::Yellow;
    else
        return std::nullopt;
    while (std::getline(parts, part, '-')) {
        if (profile.mode == TicMode::Yellow)
            return std::nullopt;
        if (part == "base")
            profile.option = TariffOption::Base;
        else if (part == "hc")
            profile.option = TariffOption::OffPeak;
        else if (part == "ejp")
            profile.option = TariffOption::Ejp;
        else if (part == "tempo")
            profile.option = TariffOption::Tempo;
        else if (part == "prod" && profile.mode == TicMode::Standard)
            profile.option = TariffOption::Producer;
        else if (part == "tri")
            profile.threePhase = true;
        else if (part == "inactive")
            profile.inactive = true;
        else
            return std::nullopt;
    }
    return profile;
}

// Yellow uses the historic rate.
int tic_baud_rate(TicMode mode) {
    return mode == TicMode::Standard ? 9600 : 1200;
}

MeterModel::MeterModel(MeterProfile profile, std::string address)
    : profile_(profile), address_(std::move(address)) {
    // Register i starts at (i+1) million plus 234567 Wh: 1234567, 2234567 and so on, so each
    // register is recognisable in frames.
    for (size_t i = 0; i < registersWh_.size(); ++i)
        registersWh_[i] = double(i + 1) * 1000000 + 234567;
    injectedWh_ = 32781;
}

int MeterModel::apparentPower() const {
    // A triangle wave over 40 frames. Phase 0 gives 600 VA and phase 20 gives 1800; phase 25 gives
    // 600+60*15 = 1500.
    const int phase = int(frames_ % 40);
    return 600 + 60 * (phase < 20 ? phase : 40 - phase);
}

int MeterModel::activeRegister() const {
    return option_texts(profile_.option).active;
}

std::string MeterModel::nextFrame() {
    std::string groups;
    switch (profile_.mode) {
    case TicMode::Historic:
        groups = historicGroups();
        break;
    case TicMode::Standard:
        groups = standardGroups();
        break;
    case TicMode::Yellow:
        groups = yellowGroups();
        break;
    }
    const std::string frame = tic::frame(groups);
    // Energy drawn while the frame is sent: 10 bit times per character.
    const double seconds = double(frame.size()) * 10 / tic_baud_rate(profile_.mode);
    // For example, a 300-character frame at 1200 baud takes 2.5 s, and at 600 VA it adds
    // 600*2.5/3600 ≈ 0.42 Wh.
    const double wh = apparentPower() * seconds / 3600;
    if (profile_.option == TariffOption::Producer)
        injectedWh_ += wh;
    else
        registersWh_[size_t(activeRegister())] += wh;
    // Incremented last, so the power used for the energy is the one written into this frame.
    ++frames_;
    return frame;
}

std::string MeterModel::historicGroups() const {
    using tic::historic_group;
    const OptionTexts& texts = option_texts(profile_.option);
    const int power = apparentPower();
    std::string groups = historic_group("ADCO", address_);
    // inactive drops only OPTARIF; ISOUSC and the other groups still go out.
    if (!profile_.inactive)
        groups += historic_group("OPTARIF", texts.optarif);
    groups += historic_group("ISOUSC", profile_.threePhase ? "20" : "30");
    // Indexes are truncated to whole Wh on nine digits.
    for (int i = 0; i < texts.registers; ++i)
        groups += historic_group(texts.historic[i], digits((long long)registersWh_[i], 9));
    groups += historic_group("PTEC", texts.ptec);
    if (profile_.option == TariffOption::Tempo)
        groups += historic_group("DEMAIN", "BLEU");
    if (profile_.threePhase) {
        // A third of the power divided by 230, rounded up. At 1800 VA, (600+229)/230 = 3 A, and
        // the phases then show 3, 4 and 5 because each adds phase-1.
        const int current = (power / 3 + 229) / 230;
        for (int phase = 1; phase <= 3; ++phase)
            groups +=
                historic_group("IINST" + std::to_string(phase), digits(current + phase - 2 + 1, 3));
        for (int phase = 1; phase <= 3; ++phase)
            groups += historic_group("IMAX" + std::to_string(phase), "060");
        groups += historic_group("PMAX", "07500");
    } else {
        // Rounded up as well: 1800 VA gives (1800+229)/230 = 8 A.
        groups += historic_group("IINST", digits((power + 229) / 230, 3));
        groups += historic_group("IMAX", "090");
    }
    groups += historic_group("PAPP", digits(power, 5));
    groups += historic_group("HHPHC", profile_.option == TariffOption::Tempo ? "Y" : "A");
    groups += historic_group("MOTDETAT", "000000");
    if (profile_.threePhase)
        groups += historic_group("PPOT", "00");
    return groups;
}

std::string MeterModel::standardGroups() const {
    using tic::standard_group;
    const OptionTexts& texts = option_texts(profile_.option);
    const bool producer = profile_.option == TariffOption::Producer;
    // A producer draws nothing, so SINSTS and CCASN show 0 while its currents follow
    // apparentPower.
    const int power = producer ? 0 : apparentPower();
    const std::string stamp = time_stamp();
    const int phases = profile_.threePhase ? 3 : 1;
    std::string groups = standard_group("ADSC", address_);
    groups += standard_group("VTIC", "02");
    // DATE has an empty value and carries the stamp as its time stamp.
    groups += standard_group("DATE", "", stamp);
    if (!profile_.inactive)
        groups += standard_group("NGTF", padded(texts.ngtf, 16));
    groups += standard_group("LTARF", padded(texts.ltarf, 16));
    double total = 0;
    for (int i = 0; i < texts.registers; ++i)
        total += registersWh_[i];
    // EAST is the sum of the used registers; a producer writes zero here, in every EASF and in
    // every EASD.
    groups += standard_group("EAST", digits(producer ? 0 : (long long)total, 9));
    // All ten EASF groups go out, and unused registers show zero.
    for (int i = 0; i < 10; ++i) {
        const bool used = !producer && i < texts.registers;
        groups += standard_group("EASF" + digits(i + 1, 2),
                                 digits(used ? (long long)registersWh_[i] : 0, 9));
    }
    // Only EASD01 carries the total; the other three are zero.
    for (int i = 0; i < 4; ++i)
        groups += standard_group("EASD" + digits(i + 1, 2),
                                 digits(!producer && i == 0 ? (long long)total : 0, 9));
    if (producer)
        groups += standard_group("EAIT", digits((long long)injectedWh_, 9));
    // suffix is empty for single-phase, so SINSTS and SMAXSN keep their bare names, while IRMS,
    // URMS and UMOY always carry the phase number.
    const auto suffix = [&](int phase) { return phases == 1 ? "" : std::to_string(phase); };
    // A producer's current is that of the power it injects.
    const int flowing = producer ? apparentPower() : power;
    for (int phase = 1; phase <= phases; ++phase)
        groups += standard_group("IRMS" + std::to_string(phase),
                                 digits((flowing / phases + 229) / 230, 3));
    for (int phase = 1; phase <= phases; ++phase)
        groups += standard_group("URMS" + std::to_string(phase), digits(230 + phase, 3));
    groups += standard_group("PREF", profile_.threePhase ? "09" : "06");
    groups += standard_group("PCOUP", profile_.threePhase ? "09" : "06");
    groups += standard_group("SINSTS", digits(power, 5));
    // Per-phase SINSTS appears only with three phases, each a truncated third of the power.
    if (phases == 3)
        for (int phase = 1; phase <= 3; ++phase)
            groups += standard_group("SINSTS" + suffix(phase), digits(power / 3, 5));
    for (int phase = 1; phase <= phases; ++phase)
        groups += standard_group("SMAXSN" + suffix(phase), digits(1800 / phases, 5), stamp);
    for (int phase = 1; phase <= phases; ++phase)
        groups += standard_group("SMAXSN" + suffix(phase) + "-1", digits(1750 / phases, 5), stamp);
    if (producer) {
        groups += standard_group("SINSTI", digits(flowing, 5));
        groups += standard_group("SMAXIN", "01800", stamp);
        groups += standard_group("SMAXIN-1", "01750", stamp);
    }
    groups += standard_group("CCASN", digits(power, 5), stamp);
    groups += standard_group("CCASN-1", digits(power, 5), stamp);
    for (int phase = 1; phase <= phases; ++phase)
        groups += standard_group("UMOY" + std::to_string(phase), digits(230 + phase, 3), stamp);
    const int tariff = activeRegister(); // NTARF - 1, bits 10 to 13 of STGE
    char stge[16];
    // The active register shifted left by 10 is ORed into a fixed base; active 1 gives 003A0400.
    std::snprintf(stge, sizeof stge, "%08X", 0x003A0000u | unsigned(tariff) << 10);
    groups += standard_group("STGE", stge);
    groups += standard_group("MSG1", padded("PAS DE", 16) + padded("MESSAGE", 16));
    // PRM is a fixed prefix followed by up to ten characters of the address, starting at its
    // third.
    groups += standard_group("PRM", "2145" + address_.substr(2, 10));
    groups += standard_group("RELAIS", "000");
    groups += standard_group("NTARF", digits(tariff + 1, 2));
    groups += standard_group("NJOURF", "00");
    groups += standard_group("NJOURF+1", "00");
    // PJOURF+1 is one fixed day entry followed by ten NONUTILE fields.
    std::string days = "00008001";
    for (int i = 0; i < 10; ++i)
        days += " NONUTILE";
    groups += standard_group("PJOURF+1", days);
    return groups;
}

std::string MeterModel::yellowGroups() const {
    // The yellow frame reads local time itself rather than through time_stamp.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // hh:mn:jj:mm:pt:dp:abcde:kp, power in tens of VA; pt = summer, peak hours.
    const std::string jaune = digits(local.tm_hour, 2) + ':' + digits(local.tm_min, 2) + ':' +
                              digits(local.tm_mday, 2) + ':' + digits(local.tm_mon + 1, 2) +
                              ":11:  :" + digits(apparentPower() / 10, 5) + ":00";
    std::string energ;
    // Lists the first four registers in kWh, truncated, six digits each and colon-separated;
    // 1234567 Wh gives 001234.
    for (int i = 0; i < 4; ++i)
        energ += (i ? ":" : "") + digits((long long)(registersWh_[size_t(i)] / 1000), 6);
    // A yellow frame has only these two groups, built in the historic group format.
    return tic::historic_group("JAUNE", jaune) + tic::historic_group("ENERG", energ);
}
