#include "recording/records/option_labels.h"

#include "state/readings.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<OptionLabels, 7> kLabels{{
    {option_code::hc, u"HP,HC,", u"HP2,HC2", u"Heures Creuses", u"HC.,", u",HC."},
    {option_code::base, u"BASE,", u"BASE2", u"Base", u"BAS,", u",BAS"},
    {option_code::ejp, u"EJPHN,EJPHPM,", u"EJPHN2,EJPHPM2", u"EJP", u"EJP,", u",EJP"},
    {option_code::tempo, u"BBRHCJB,BBRHPJB,BBRHCJW,BBRHPJW,BBRHCJR,BBRHPJR,",
     u"BBRHCJB2,BBRHPJB2,BBRHCJW2,BBRHPJW2,BBRHCJR2,BBRHPJR2", u"TEMPO", u"BBR,", u",BBR"},
    {option_code::producteur, u"PROD,", u"PROD", u"Production", u"PROD,", u",PROD"},
    {option_code::jaune, u"HPH(PM),HCH(HH),HPE,HCE", u"HPH2(PM),HCH2(HH),HPE2,HCE2", u"",
     QStringView(), u",HPH(PM),HCH(HH),HPE,HCE"},
    {option_code::inconnu, u"", u"", u"", QStringView(), u""},
}};

} // namespace

const OptionLabels& etiquettes_option(int32_t code) {
    const auto found = std::find_if(kLabels.begin(), kLabels.end(),
                                    [code](const OptionLabels& l) { return l.code == code; });
    return found != kLabels.end() ? *found : kLabels.back();
}
