// Records of the multi-SSID family: the security of an additional SSID
// (SSID index 1 to 7) in the detail record the callers exchange for the
// primary SSID too, and the summary code the device reports for it.
//
// The additional SSIDs of a radio are the rows of its table (radio row 1:
// dot11Mss1Table, row 2: dot11Mss2Table), the row being the SSID index.
// WEP keys are the radio's own four keys.
#pragma once

#include <vector>

#include "platform/aphelp/binding.h"
#include "platform/aphelp/include/KAV7420apHelp.h"
#include "platform/aphelp/local_copy.h"

namespace kav::aphelp {

// The columns of the additional SSIDs of one radio.
struct SsidColumns {
  const char* state;
  const char* ssid;
  const char* hidden;
  const char* wmm;
  const char* priority;
  const char* authentication;
  const char* cipher;
  const char* groupKeyInterval;
  const char* passphrase;
  const char* radiusServer;
  const char* radiusPort;
  const char* radiusSecret;
  const char* wepKeyIndex;
  const char* rekeyInterval;
  const char* keyRenewal;
  const char* renewalDay;
  const char* renewalTime;
  const char* renewalInterval;
  const char* keyInForce;
};
// The columns of radio row 1 or 2; null for any other row.
const SsidColumns* ssidColumns(uint32_t radioRow);

// Fills detail from the values of additional SSID `ssid` of the radio in
// radioRow (every block); returns the authentication code, *summary the
// summary code.
int32_t fillSsidSecurity(const LocalCopy& values, uint32_t radioRow, uint32_t ssid, AP_SECURITY_DETAIL* detail,
                         int32_t* summary);
// Takes the block of authentication (1 to 6) as changes of that SSID, as
// takeSecurity does for the primary; a WEP key goes to the radio's key of
// the block's key index.
int takeSsidSecurity(LocalCopy& values, uint32_t radioRow, uint32_t ssid, int authentication, const void* block);
// Open system without encryption (the "WDS with AP" rule).
void openSsid(LocalCopy& values, uint32_t radioRow, uint32_t ssid);

}  // namespace kav::aphelp
