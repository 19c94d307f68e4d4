/*
 * Carries a radio's security settings, and the rows of the survey tables, between the device's
 * values and the records callers exchange. Static asserts fix every record layout at the offsets
 * the bindings index into. Plain fields move through binding tables with fill and take. The device
 * folds authentication, WPA mode, cipher and WEP encryption into two values, dot11Authentication
 * and dot11CipherMode, and these are mapped by hand in both directions. fillSecurity fills every
 * block whatever the authentication is, while takeSecurity writes only the block of the
 * authentication it is given.
 */
#include "platform/aphelp/wireless_records.h"

#include <cstddef>
#include <cstring>

#include "platform/aphelp/binding.h"

namespace kav::aphelp {

// Every offset asserted here is one a binding writes to, so a record change that moves a field
// stops the build rather than letting values land in the wrong bytes.
static_assert(sizeof(AP_WEP_SETTINGS) == 76);
static_assert(sizeof(AP_WPA_PERSONAL_SETTINGS) == 304);
static_assert(offsetof(AP_WPA_PERSONAL_SETTINGS, keyRenewal) == 144);
static_assert(offsetof(AP_WPA_PERSONAL_SETTINGS, currentKey) == 168);
static_assert(offsetof(AP_WPA_PERSONAL_SETTINGS, opMode) == 296);
static_assert(offsetof(AP_RADIUS_SETTINGS, server) == 36);
static_assert(offsetof(AP_RADIUS_SETTINGS, port) == 56);
static_assert(offsetof(AP_RADIUS_SETTINGS, secret) == 60);
// wpaPersonal starts right after the 76-byte WEP block, and radius at 76 + 304 = 380.
static_assert(offsetof(AP_SECURITY_DETAIL, wpaPersonal) == 76);
static_assert(offsetof(AP_SECURITY_DETAIL, radius) == 380);
static_assert(sizeof(AP_SECURITY_DETAIL) == AP_SECURITY_DETAIL_SIZE);
static_assert(offsetof(AP_WEP_SETTINGS, encryption) == 4 && offsetof(AP_WEP_SETTINGS, keyType) == 8);
static_assert(offsetof(AP_WEP_SETTINGS, keySize) == 12 && offsetof(AP_WEP_SETTINGS, keyIndex) == 16);
static_assert(offsetof(AP_WEP_SETTINGS, key) == 20);
static_assert(offsetof(AP_WPA_PERSONAL_SETTINGS, wpaMode) == 4 && offsetof(AP_WPA_PERSONAL_SETTINGS, cipher) == 8);
static_assert(offsetof(AP_WPA_PERSONAL_SETTINGS, groupKeyInterval) == 12);
static_assert(offsetof(AP_WPA_PERSONAL_SETTINGS, passphrase) == 16);
static_assert(offsetof(AP_WPA_PERSONAL_SETTINGS, renewalDay) == 148);
static_assert(offsetof(AP_WPA_PERSONAL_SETTINGS, renewalTime) == 152);
static_assert(offsetof(AP_WPA_PERSONAL_SETTINGS, renewalHours) == 164);
static_assert(offsetof(AP_RADIUS_SETTINGS, wpaMode) == 4 && offsetof(AP_RADIUS_SETTINGS, cipher) == 8);
static_assert(offsetof(AP_RADIUS_SETTINGS, groupKeyInterval) == 12);
static_assert(offsetof(AP_RADIUS_SETTINGS, keyInterval) == 16 && offsetof(AP_RADIUS_SETTINGS, nap) == 20);
// The request: three 32-bit words on the device's own 32-bit layout; the
// detail pointer is the third field wherever the pointer is wider.
static_assert(offsetof(AP_SECURITY_REQUEST, authentication) == 4);
static_assert(offsetof(AP_SECURITY_REQUEST, detail) == 8);
// Only on a 32-bit build is the whole request pinned to three 4-byte words; with a wider pointer
// only the detail offset is fixed.
static_assert(sizeof(void*) != 4 || sizeof(AP_SECURITY_REQUEST) == 12);

static_assert(offsetof(AP_CLIENT_SURVEY, channel) == 1032 && offsetof(AP_CLIENT_SURVEY, signal) == 1036);
static_assert(offsetof(AP_CLIENT_SURVEY, bssid) == 1040 && offsetof(AP_CLIENT_SURVEY, security) == 1060);
static_assert(offsetof(AP_CLIENT_SURVEY, ssid) == 2084 && sizeof(AP_CLIENT_SURVEY) == 3116);
static_assert(offsetof(AP_WDS_SURVEY, channel) == 8 && offsetof(AP_WDS_SURVEY, signal) == 12);
static_assert(offsetof(AP_WDS_SURVEY, bssid) == 16 && offsetof(AP_WDS_SURVEY, security) == 36);
static_assert(offsetof(AP_WDS_SURVEY, ssid) == 1060 && sizeof(AP_WDS_SURVEY) == 2084);
static_assert(offsetof(AP_MAC_SCAN, mac) == 4 && sizeof(AP_MAC_SCAN) == 24);

namespace {

using enum FieldKind;

// Same expansion as in the WDS records: the member's offset, then its size.
#define FIELD(type, member) offsetof(type, member), sizeof(type::member)

// Plain fields of each block; the authentication, WPA mode, cipher and WEP
// encryption share two device values and are worked out below.
const Binding kWep[] = {
    {"dot11WepKeyIndex", 0, FIELD(AP_WEP_SETTINGS, keyIndex), Int32, true},
};
const Binding kWpaPersonal[] = {
    {"dot11GroupKeyInterval", 0, FIELD(AP_WPA_PERSONAL_SETTINGS, groupKeyInterval), Int32, true},
    {"dot11WpaPassphrase", 0, FIELD(AP_WPA_PERSONAL_SETTINGS, passphrase), Text, true},
};
// Periodical key change; written only in access point mode, its schedule
// only when it is on.  The key in force is the device's own.
const Binding kKeyRenewal[] = {
    {"dot11KeyRenewal", 0, FIELD(AP_WPA_PERSONAL_SETTINGS, keyRenewal), Int32, true},
    {"dot11KeyInForce", 0, FIELD(AP_WPA_PERSONAL_SETTINGS, currentKey), Text},
};
// takeSecurity writes this schedule only when opMode is 0 and keyRenewal is 1; fillSecurity always
// reads it.
const Binding kRenewalSchedule[] = {
    {"dot11KeyRenewalDay", 0, FIELD(AP_WPA_PERSONAL_SETTINGS, renewalDay), Int32, true},
    {"dot11KeyRenewalTime", 0, FIELD(AP_WPA_PERSONAL_SETTINGS, renewalTime), Text, true},
    {"dot11KeyRenewalInterval", 0, FIELD(AP_WPA_PERSONAL_SETTINGS, renewalHours), Int32, true},
};
// WPA-Enterprise (authentication 5).
const Binding kRadius[] = {
    {"dot11GroupKeyInterval", 0, FIELD(AP_RADIUS_SETTINGS, groupKeyInterval), Int32, true},
    {"dot11WepRekeyInterval", 0, FIELD(AP_RADIUS_SETTINGS, keyInterval), Int32},
    {"dot11RadiusServer", 0, FIELD(AP_RADIUS_SETTINGS, server), Text, true},
    {"dot11RadiusPort", 0, FIELD(AP_RADIUS_SETTINGS, port), Int32, true},
    {"dot11RadiusSecret", 0, FIELD(AP_RADIUS_SETTINGS, secret), Text, true},
    {"dot11Nap", 0, FIELD(AP_RADIUS_SETTINGS, nap), Int32, true},
};
// 802.1x (authentication 6): the same block, its interval the key update
// interval.
const Binding kDot1x[] = {
    {"dot11WepRekeyInterval", 0, FIELD(AP_RADIUS_SETTINGS, groupKeyInterval), Int32, true},
    {"dot11RadiusServer", 0, FIELD(AP_RADIUS_SETTINGS, server), Text, true},
    {"dot11RadiusPort", 0, FIELD(AP_RADIUS_SETTINGS, port), Int32, true},
    {"dot11RadiusSecret", 0, FIELD(AP_RADIUS_SETTINGS, secret), Text, true},
};

// Survey tables of the basic wireless page.
const Binding kClientSurvey[] = {
    {"dot11SurveyBand", 0, FIELD(AP_CLIENT_SURVEY, band), Int32},
    {"dot11SurveyChannel", 0, FIELD(AP_CLIENT_SURVEY, channel), Int32},
    {"dot11SurveySignal", 0, FIELD(AP_CLIENT_SURVEY, signal), Int32},
    {"dot11SurveyBssid", 0, FIELD(AP_CLIENT_SURVEY, bssid), Text},
    {"dot11SurveySecurity", 0, FIELD(AP_CLIENT_SURVEY, security), Text},
    {"dot11SurveySsid", 0, FIELD(AP_CLIENT_SURVEY, ssid), Text},
};
// The WDS survey has the same six columns as the client survey, under the dot11WdsSurvey names and
// at AP_WDS_SURVEY's offsets.
const Binding kWdsSurvey[] = {
    {"dot11WdsSurveyBand", 0, FIELD(AP_WDS_SURVEY, band), Int32},
    {"dot11WdsSurveyChannel", 0, FIELD(AP_WDS_SURVEY, channel), Int32},
    {"dot11WdsSurveySignal", 0, FIELD(AP_WDS_SURVEY, signal), Int32},
    {"dot11WdsSurveyBssid", 0, FIELD(AP_WDS_SURVEY, bssid), Text},
    {"dot11WdsSurveySecurity", 0, FIELD(AP_WDS_SURVEY, security), Text},
    {"dot11WdsSurveySsid", 0, FIELD(AP_WDS_SURVEY, ssid), Text},
};
// A row with a null name and the RowIndex kind fills index from the row itself rather than from a
// device object.
const Binding kMacScan[] = {
    {nullptr, 0, FIELD(AP_MAC_SCAN, index), RowIndex},
    {"dot11MacScanAddress", 0, FIELD(AP_MAC_SCAN, mac), Text},
};

#undef FIELD

// The device's authentication numbers by caller's code and WPA mode.
//   device: 0 open, 1 shared, 2 WPA-E, 3 WPA-P, 4 WPA2-E, 5 WPA2-P,
//           6 WPA-Auto-E, 7 WPA-Auto-P, 8 open or shared, 9 802.1x
int64_t deviceAuthentication(int authentication, int32_t wpaMode) {
  // A WPA mode outside 0 to 2 falls back to 0, so the three-entry tables below are never indexed
  // out of range.
  const int mode = wpaMode >= 0 && wpaMode <= 2 ? wpaMode : 0;
  // Indexed by WPA mode (0 WPA or WPA2, 1 WPA2 only, 2 WPA only): code 4 with mode 1 gives 5
  // (WPA2-P), and code 5 with mode 2 gives 2 (WPA-E).
  static const int64_t kPersonal[] = {7, 5, 3};
  static const int64_t kEnterprise[] = {6, 4, 2};
  switch (authentication) {
    case 1: return 0;
    case 2: return 1;
    case 3: return 8;
    case 4: return kPersonal[mode];
    case 5: return kEnterprise[mode];
    case 6: return 9;
    // takeSecurity turns this -1 into AP_E_ARGUMENT before anything is changed.
    default: return -1;
  }
}

// The four WEP keys of a radio: text, format and size of each.
struct WepKey {
  // Names of the device objects holding this key's text, its format and its size.
  const char* text;
  const char* format;
  const char* length;
};
// Ordered so that key index n uses element n-1.
const WepKey kWepKeys[] = {
    {"dot11WepKey1", "dot11WepKeyFormat1", "dot11WepKeyLength1"},
    {"dot11WepKey2", "dot11WepKeyFormat2", "dot11WepKeyLength2"},
    {"dot11WepKey3", "dot11WepKeyFormat3", "dot11WepKeyLength3"},
    {"dot11WepKey4", "dot11WepKeyFormat4", "dot11WepKeyLength4"},
};

// The key a key index names; an index outside 1 to 4 names the first.
const WepKey& wepKey(int64_t index) { return kWepKeys[index >= 1 && index <= 4 ? index - 1 : 0]; }

// Cipher code 2 (AES) becomes device 3 and 3 (TKIP) becomes 2; code 1 and any other value become
// 4, which cipherOf reads back as 1.
int64_t deviceCipher(int32_t cipher) { return cipher == 2 ? 3 : cipher == 3 ? 2 : 4; }

}  // namespace

// Reverses deviceAuthentication: the personal numbers 3, 5 and 7 give 4, the enterprise numbers 2,
// 4 and 6 give 5. For example, 5 gives code 4 here and mode 1 in wpaModeOf, so code 4 with mode 1
// survives the round trip. The -1 that fillSecurity uses for a missing value, like any unknown
// number, gives 0.
int32_t authenticationOf(int64_t a) {
  switch (a) {
    case 0: return 1;
    case 1: return 2;
    case 8: return 3;
    case 3: case 5: case 7: return 4;
    case 2: case 4: case 6: return 5;
    case 9: return 6;
    default: return 0;
  }
}

int32_t wpaModeOf(int64_t a) {
  // 2 and 3 are WPA only (mode 2) and 4 and 5 are WPA2 only (mode 1); 6 and 7 and every number
  // that is not WPA give 0. These match the index of deviceAuthentication's tables.
  if (a == 2 || a == 3) return 2;
  if (a == 4 || a == 5) return 1;
  return 0;
}

// Reverses deviceCipher: device 3 gives AES (2), 2 gives TKIP (3), and anything else gives 1.
int32_t cipherOf(int64_t c) { return c == 3 ? 2 : c == 2 ? 3 : 1; }

int32_t fillSecurity(const LocalCopy& v, uint32_t row, AP_SECURITY_DETAIL* d) {
  // A missing authentication reads as -1, which authenticationOf returns as 0. A missing cipher
  // reads as 0, which leaves WEP encryption off and gives cipher code 1.
  const int64_t auth = v.number("dot11Authentication", row, -1);
  const int64_t cipher = v.number("dot11CipherMode", row, 0);
  // All blocks are filled, whatever the authentication, so one detail record carries the WEP,
  // WPA-Personal and RADIUS values side by side. The three WPA-Personal tables write disjoint
  // fields of the same block. kDot1x is not used here, so radius.groupKeyInterval comes from
  // dot11GroupKeyInterval.
  fill(kWep, v, &d->wep, sizeof d->wep, row);
  fill(kWpaPersonal, v, &d->wpaPersonal, sizeof d->wpaPersonal, row);
  fill(kKeyRenewal, v, &d->wpaPersonal, sizeof d->wpaPersonal, row);
  fill(kRenewalSchedule, v, &d->wpaPersonal, sizeof d->wpaPersonal, row);
  fill(kRadius, v, &d->radius, sizeof d->radius, row);
  // WEP encryption counts as on only for device cipher 1.
  d->wep.encryption = cipher == 1 ? 1 : 0;
  // The key in use: its text, format and size.
  const WepKey& key = wepKey(v.number("dot11WepKeyIndex", row, 1));
  // The key index defaults to 1, so when dot11WepKeyIndex is missing the first key's objects are
  // read; the text is cut to the size of the key field.
  copyField(d->wep.key, sizeof d->wep.key, v.text(key.text, row));
  d->wep.keyType = static_cast<int32_t>(v.number(key.format, row, 0));
  d->wep.keySize = static_cast<int32_t>(v.number(key.length, row, 0));
  // Both WPA blocks get the same mode and cipher, taken from the two shared device values rather
  // than from objects of their own.
  d->wpaPersonal.wpaMode = d->radius.wpaMode = wpaModeOf(auth);
  d->wpaPersonal.cipher = d->radius.cipher = cipherOf(cipher);
  return authenticationOf(auth);
}

int takeSecurity(LocalCopy& v, uint32_t row, int authentication, const void* block) {
  // wpaMode stays 0 unless a block comes with code 4 or 5, so a null block with code 4 writes
  // device 7 (WPA-Auto-P).
  int32_t wpaMode = 0;
  if (block && (authentication == 4 || authentication == 5)) {
    const auto* s = static_cast<const AP_WPA_PERSONAL_SETTINGS*>(block);  // same head as AP_RADIUS_SETTINGS
    // The mode is read through the WPA-Personal view for both codes; by the asserts, both records
    // hold wpaMode at offset 4.
    std::memcpy(&wpaMode, &s->wpaMode, sizeof wpaMode);
  }
  const int64_t auth = deviceAuthentication(authentication, wpaMode);
  // An unknown code is refused before anything is changed.
  if (auth < 0) return AP_E_ARGUMENT;
  if (block && authentication <= 3) {
    const auto* s = static_cast<const AP_WEP_SETTINGS*>(block);
    // This check also comes before the first change, so a key index such as 9 returns
    // AP_E_ARGUMENT and leaves the copy as it was.
    if (s->keyIndex < 1 || s->keyIndex > 4) return AP_E_ARGUMENT;  // nothing changed
  }
  // The authentication is changed before the null-block return, which is what lets a null block
  // change the authentication alone.
  v.change("dot11Authentication", row, auth);
  if (!block) return AP_OK;
  // Codes 1 to 3 (open, shared, open or shared) all take the WEP block.
  if (authentication <= 3) {
    const auto* s = static_cast<const AP_WEP_SETTINGS*>(block);
    v.change("dot11CipherMode", row, s->encryption ? 1 : 0);
    take(kWep, v, s, sizeof *s, row, true);
    const WepKey& key = wepKey(s->keyIndex);
    // Only the key that the index names is written; the other three keys keep their device values.
    v.change(key.text, row, fieldText(s->key, sizeof s->key));
    // A key type other than 1 or 2, or a size of 0 or less, leaves the device's format and length
    // as they are.
    if (s->keyType == 1 || s->keyType == 2) v.change(key.format, row, s->keyType);
    if (s->keySize > 0) v.change(key.length, row, s->keySize);
  } else if (authentication == 4) {
    const auto* s = static_cast<const AP_WPA_PERSONAL_SETTINGS*>(block);
    v.change("dot11CipherMode", row, deviceCipher(s->cipher));
    take(kWpaPersonal, v, s, sizeof *s, row, true);
    // Only with opMode 0 are the renewal switch and its key written, and the schedule only when
    // the switch is 1. Switching to manual (0) therefore keeps the stored schedule, and any other
    // opMode writes none of it.
    if (s->opMode == 0) take(kKeyRenewal, v, s, sizeof *s, row, true);
    if (s->opMode == 0 && s->keyRenewal == 1) take(kRenewalSchedule, v, s, sizeof *s, row, true);
  } else if (authentication == 5) {
    const auto* s = static_cast<const AP_RADIUS_SETTINGS*>(block);
    v.change("dot11CipherMode", row, deviceCipher(s->cipher));
    take(kRadius, v, s, sizeof *s, row, true);
  } else {
    // Code 6 writes no cipher; its groupKeyInterval goes to dot11WepRekeyInterval through kDot1x.
    const auto* s = static_cast<const AP_RADIUS_SETTINGS*>(block);
    take(kDot1x, v, s, sizeof *s, row, true);
  }
  return AP_OK;
}

// Each survey is keyed by its BSSID or address object, giving one record per row of the last read.
std::vector<AP_CLIENT_SURVEY> clientSurvey(const LocalCopy& v) {
  return tableRecords<AP_CLIENT_SURVEY>(kClientSurvey, v, "dot11SurveyBssid");
}
std::vector<AP_WDS_SURVEY> wdsSurvey(const LocalCopy& v) {
  return tableRecords<AP_WDS_SURVEY>(kWdsSurvey, v, "dot11WdsSurveyBssid");
}
std::vector<AP_MAC_SCAN> macScan(const LocalCopy& v) {
  return tableRecords<AP_MAC_SCAN>(kMacScan, v, "dot11MacScanAddress");
}

namespace {

// The suffixed names tell apart the three tables that bind into the same record.
const BindingTable kTables[] = {
    {"AP_WEP_SETTINGS", kWep, sizeof(AP_WEP_SETTINGS)},
    {"AP_WPA_PERSONAL_SETTINGS", kWpaPersonal, sizeof(AP_WPA_PERSONAL_SETTINGS)},
    {"AP_WPA_PERSONAL_SETTINGS renewal", kKeyRenewal, sizeof(AP_WPA_PERSONAL_SETTINGS)},
    {"AP_WPA_PERSONAL_SETTINGS renewal schedule", kRenewalSchedule, sizeof(AP_WPA_PERSONAL_SETTINGS)},
    {"AP_RADIUS_SETTINGS", kRadius, sizeof(AP_RADIUS_SETTINGS)},
    {"AP_RADIUS_SETTINGS 802.1x", kDot1x, sizeof(AP_RADIUS_SETTINGS)},
    {"AP_CLIENT_SURVEY", kClientSurvey, sizeof(AP_CLIENT_SURVEY)},
    {"AP_WDS_SURVEY", kWdsSurvey, sizeof(AP_WDS_SURVEY)},
    {"AP_MAC_SCAN", kMacScan, sizeof(AP_MAC_SCAN)},
};

}  // namespace

extern const std::span<const BindingTable> kWirelessBindings = kTables;

// These wrappers expose the anonymous-namespace helpers to other files and return exactly what
// those helpers return.
int64_t deviceAuthenticationOf(int authentication, int32_t wpaMode) {
  return deviceAuthentication(authentication, wpaMode);
}
int64_t deviceCipherOf(int32_t cipher) { return deviceCipher(cipher); }
// Resolves the index the same way wepKey does, so an index outside 1 to 4 gives key 1's object
// names.
WepKeyObjects wepKeyObjects(int64_t index) {
  const WepKey& key = wepKey(index);
  return {key.text, key.format, key.length};
}

}  // namespace kav::aphelp
