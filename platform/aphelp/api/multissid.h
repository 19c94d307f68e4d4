// The additional SSIDs (index 1 to 7) behind the wireless accessors that
// take an SSID index (apWirelessGetSSID, SetSSID, GetSecurity,
// SetSecurity); the results are those of the exported functions.
#pragma once

#include <cstdint>
#include <string>

#include "platform/aphelp/include/KAV7420apHelp.h"

namespace kav::aphelp::api {

int getSsid(AP_HANDLE h, int band, int ssid, char* text, int32_t* visible);
int setSsid(AP_HANDLE h, int band, int ssid, const std::string& text, int visible);
// Returns the summary code, as apWirelessGetSecurity does.
int getSsidSecurity(AP_HANDLE h, int band, int ssid, int32_t* authentication, AP_SECURITY_REQUEST* request);
int setSsidSecurity(AP_HANDLE h, int band, int ssid, int authentication, const AP_SECURITY_REQUEST* request);

}  // namespace kav::aphelp::api
