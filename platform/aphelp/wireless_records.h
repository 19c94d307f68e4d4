// Records of the wireless family: the security of a radio's primary SSID
// in the detail record callers exchange, and the codes the callers use for
// what the device keeps in its own numbering.
#pragma once

#include <vector>

#include "platform/aphelp/binding.h"
#include "platform/aphelp/include/KAV7420apHelp.h"
#include "platform/aphelp/local_copy.h"

namespace kav::aphelp {

// Caller's authentication code (0 none .. 6 802.1x) of the device's
// authentication number; 0 for a number outside the device's set.
int32_t authenticationOf(int64_t deviceAuthentication);
// WPA mode (0 WPA or WPA2, 1 WPA2 only, 2 WPA only) of the device's
// authentication number; 0 for one that is not WPA.
int32_t wpaModeOf(int64_t deviceAuthentication);
// Cipher code (1 TKIP or AES, 2 AES, 3 TKIP) of the device's encryption.
int32_t cipherOf(int64_t deviceCipherMode);

// Fills detail from the security values of the radio in row: every block,
// whatever the authentication.  Returns the authentication code.
int32_t fillSecurity(const LocalCopy& values, uint32_t row, AP_SECURITY_DETAIL* detail);
// Takes the block of authentication (1 to 6) as changes of row: block
// points at the block of that authentication (wep, wpaPersonal, radius) or
// is null to change the authentication alone.  AP_E_ARGUMENT for an
// authentication outside 1 to 6.
int takeSecurity(LocalCopy& values, uint32_t row, int authentication, const void* block);

// The survey tables of the basic wireless page (monitor kinds 3, 4, 8):
// the rows of the last read as records, in row order.
std::vector<AP_CLIENT_SURVEY> clientSurvey(const LocalCopy& values);
std::vector<AP_WDS_SURVEY> wdsSurvey(const LocalCopy& values);
std::vector<AP_MAC_SCAN> macScan(const LocalCopy& values);

// What the additional SSIDs' security shares with the primary SSID's.
// The device's authentication number of a caller's code (1 to 6) and WPA
// mode; -1 for a code outside 1 to 6.
int64_t deviceAuthenticationOf(int authentication, int32_t wpaMode);
// The device's encryption of a cipher code (1 TKIP or AES, 2 AES, 3 TKIP).
int64_t deviceCipherOf(int32_t cipher);
// The objects of the radio's WEP key a key index names (the first for an
// index outside 1 to 4).
struct WepKeyObjects {
  const char* text;
  const char* format;
  const char* length;
};
WepKeyObjects wepKeyObjects(int64_t index);

}  // namespace kav::aphelp
