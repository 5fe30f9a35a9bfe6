/*
 * Holds the fixed table of tariff option codes, with their index columns and record-file labels,
 * and looks a code up in it. Each Colonne pairs meter 1's and meter 2's labels with the
 * MeterReadings member that holds its reading.
 */
#include "recording/records/option_labels.h"

#include <algorithm>
#include <array>

namespace {

using M = MeterReadings;

constexpr Colonne kHc[] = {{u"HP", u"HP2", &M::hchp}, {u"HC", u"HC2", &M::hchc}};
constexpr Colonne kBase[] = {{u"BASE", u"BASE2", &M::base}};
constexpr Colonne kEjp[] = {{u"EJPHN", u"EJPHN2", &M::ejphn}, {u"EJPHPM", u"EJPHPM2", &M::ejphpm}};
constexpr Colonne kTempo[] = {
    {u"BBRHCJB", u"BBRHCJB2", &M::bbrhcjb}, {u"BBRHPJB", u"BBRHPJB2", &M::bbrhpjb},
    {u"BBRHCJW", u"BBRHCJW2", &M::bbrhcjw}, {u"BBRHPJW", u"BBRHPJW2", &M::bbrhpjw},
    {u"BBRHCJR", u"BBRHCJR2", &M::bbrhcjr}, {u"BBRHPJR", u"BBRHPJR2", &M::bbrhpjr}};
// The producer column has the same label for both meters.
constexpr Colonne kProducteur[] = {{u"PROD", u"PROD", &M::eait}};
constexpr Colonne kJaune[] = {{u"HPH(PM)", u"HPH2(PM)", &M::hph},
                              {u"HCH(HH)", u"HCH2(HH)", &M::hch},
                              {u"HPE", u"HPE2", &M::hpe},
                              {u"HCE", u"HCE2", &M::hce}};

constexpr std::array<OptionLabels, 7> kLabels{{
    {option_code::hc, kHc, u"Heures Creuses", u"HC.,", u",HC."},
    {option_code::base, kBase, u"Base", u"BAS,", u",BAS"},
    {option_code::ejp, kEjp, u"EJP", u"EJP,", u",EJP"},
    {option_code::tempo, kTempo, u"TEMPO", u"BBR,", u",BBR"},
    {option_code::producteur, kProducteur, u"Production", u"PROD,", u",PROD"},
    {option_code::jaune, kJaune, u"", QStringView(), u",HPH(PM),HCH(HH),HPE,HCE"},
    {option_code::inconnu, {}, u"", QStringView(), u""},
}};

} // namespace

const OptionLabels& etiquettes_option(int32_t code) {
    const auto found = std::find_if(kLabels.begin(), kLabels.end(),
                                    [code](const OptionLabels& l) { return l.code == code; });
    // find_if returns the first entry with the code, and any other code gets the last entry.
    return found != kLabels.end() ? *found : kLabels.back();
}
