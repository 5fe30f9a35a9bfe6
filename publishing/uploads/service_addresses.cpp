/*
 * Resolves each service address from its environment variable and falls back to a built-in
 * address.
 */
#include "publishing/uploads/service_addresses.h"

namespace service_addresses {
namespace {

QString address(const char* variable, QStringView builtIn) {
    const QString value = qEnvironmentVariable(variable);
    // An unset variable reads as empty, so an unset variable and one set to empty both give the
    // built-in address.
    return value.isEmpty() ? builtIn.toString() : value;
}

constexpr QStringView kCosmApi = u"https://api.cosm.com";
constexpr QStringView kCosmSite = u"https://cosm.com";
// The same host serves the service and its site.
constexpr QStringView kBdpv = u"http://www.bdpv.fr";

} // namespace

QString cosmApi() {
    return address("DORVANEL_COSM_API", kCosmApi);
}

QString cosmSite() {
    return address("DORVANEL_COSM_SITE", kCosmSite);
}

QString bdpvHost() {
    return address("DORVANEL_BDPV_HOST", kBdpv);
}

QString bdpvSite() {
    return address("DORVANEL_BDPV_SITE", kBdpv);
}

} // namespace service_addresses
