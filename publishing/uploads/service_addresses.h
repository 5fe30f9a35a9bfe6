#pragma once

#include <QString>

// The addresses of the two web services, each replaced by its environment
// variable when that is set (tests point them at a local server):
// DORVANEL_COSM_API, DORVANEL_COSM_SITE, DORVANEL_BDPV_HOST and
// DORVANEL_BDPV_SITE. None ends with a "/".
namespace service_addresses {

// The Cosm API endpoint, before "/v2/feeds/...".
QString cosmApi();
// The Cosm web site that "Site Cosm" opens.
QString cosmSite();
// The BDPV host, before "/_service/..."; plain HTTP.
QString bdpvHost();
// The BDPV web site that the dialog shows and its logo opens.
QString bdpvSite();

} // namespace service_addresses
