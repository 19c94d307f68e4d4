/*
 * Maps the security detail record of an additional SSID onto the multi-SSID columns of one of two
 * radios. There is one column-name set per radio, and each record block has one binding array per
 * radio, built as variable templates over the radio index. Fill and take pick both by radio row:
 * index 1 for row 2, index 0 for any other row. The authentication, WPA mode, cipher, encryption
 * and WEP key are worked out in code, and the WEP key comes from the radio's own keys rather than
 * the SSID row. Every write goes through change, so only values that differ become pending writes.
 */
#include "platform/aphelp/multissid_records.h"

#include <cstddef>
#include <cstring>

#include "device/families/security.h"
#include "platform/aphelp/binding.h"
#include "platform/aphelp/wireless_records.h"

namespace kav::aphelp {

namespace {

using enum FieldKind;

// Aggregate initialisation, so each name must sit in the same order as the SsidColumns fields.
// Entry 0 serves radio row 1.
constexpr SsidColumns kColumns[] = {
    {"dot11Mss1State", "dot11Mss1Ssid", "dot11Mss1SsidHidden", "dot11Mss1Wmm", "dot11Mss1Priority",
     "dot11Mss1Authentication", "dot11Mss1CipherMode", "dot11Mss1GroupKeyInterval", "dot11Mss1Passphrase",
     "dot11Mss1RadiusServer", "dot11Mss1RadiusPort", "dot11Mss1RadiusSecret", "dot11Mss1WepKeyIndex",
     "dot11Mss1WepRekeyInterval", "dot11Mss1KeyRenewal", "dot11Mss1KeyRenewalDay", "dot11Mss1KeyRenewalTime",
     "dot11Mss1KeyRenewalInterval", "dot11Mss1KeyInForce"},
    {"dot11Mss2State", "dot11Mss2Ssid", "dot11Mss2SsidHidden", "dot11Mss2Wmm", "dot11Mss2Priority",
     "dot11Mss2Authentication", "dot11Mss2CipherMode", "dot11Mss2GroupKeyInterval", "dot11Mss2Passphrase",
     "dot11Mss2RadiusServer", "dot11Mss2RadiusPort", "dot11Mss2RadiusSecret", "dot11Mss2WepKeyIndex",
     "dot11Mss2WepRekeyInterval", "dot11Mss2KeyRenewal", "dot11Mss2KeyRenewalDay", "dot11Mss2KeyRenewalTime",
     "dot11Mss2KeyRenewalInterval", "dot11Mss2KeyInForce"},
};

// Gives the offset and width pair of a record member for a Binding.
#define FIELD(type, member) offsetof(type, member), sizeof(type::member)

// The blocks of the detail record, as for the primary SSID (the
// authentication, WPA mode, cipher, encryption and the WEP key itself are
// worked out in code).  R: 0 for radio row 1, 1 for radio row 2.
template <int R>
constexpr Binding kWep[] = {
    {kColumns[R].wepKeyIndex, 0, FIELD(AP_WEP_SETTINGS, keyIndex), Int32, true},
};
template <int R>
constexpr Binding kWpaPersonal[] = {
    {kColumns[R].groupKeyInterval, 0, FIELD(AP_WPA_PERSONAL_SETTINGS, groupKeyInterval), Int32, true},
    {kColumns[R].passphrase, 0, FIELD(AP_WPA_PERSONAL_SETTINGS, passphrase), Text, true},
};
// The key in force is bound without the writable flag, unlike the renewal switch beside it.
template <int R>
constexpr Binding kKeyRenewal[] = {
    {kColumns[R].keyRenewal, 0, FIELD(AP_WPA_PERSONAL_SETTINGS, keyRenewal), Int32, true},
    {kColumns[R].keyInForce, 0, FIELD(AP_WPA_PERSONAL_SETTINGS, currentKey), Text},
};
template <int R>
constexpr Binding kRenewalSchedule[] = {
    {kColumns[R].renewalDay, 0, FIELD(AP_WPA_PERSONAL_SETTINGS, renewalDay), Int32, true},
    {kColumns[R].renewalTime, 0, FIELD(AP_WPA_PERSONAL_SETTINGS, renewalTime), Text, true},
    {kColumns[R].renewalInterval, 0, FIELD(AP_WPA_PERSONAL_SETTINGS, renewalHours), Int32, true},
};
// For WPA-Enterprise, the record's group key interval goes to the group key column, and the rekey
// column is bound only to the read-only keyInterval field.
template <int R>
constexpr Binding kRadius[] = {
    {kColumns[R].groupKeyInterval, 0, FIELD(AP_RADIUS_SETTINGS, groupKeyInterval), Int32, true},
    {kColumns[R].rekeyInterval, 0, FIELD(AP_RADIUS_SETTINGS, keyInterval), Int32},
    {kColumns[R].radiusServer, 0, FIELD(AP_RADIUS_SETTINGS, server), Text, true},
    {kColumns[R].radiusPort, 0, FIELD(AP_RADIUS_SETTINGS, port), Int32, true},
    {kColumns[R].radiusSecret, 0, FIELD(AP_RADIUS_SETTINGS, secret), Text, true},
};
// For 802.1x, the same groupKeyInterval field of the record is bound to the rekey interval column
// instead, since that block's interval is its key update interval.
template <int R>
constexpr Binding kDot1x[] = {
    {kColumns[R].rekeyInterval, 0, FIELD(AP_RADIUS_SETTINGS, groupKeyInterval), Int32, true},
    {kColumns[R].radiusServer, 0, FIELD(AP_RADIUS_SETTINGS, server), Text, true},
    {kColumns[R].radiusPort, 0, FIELD(AP_RADIUS_SETTINGS, port), Int32, true},
    {kColumns[R].radiusSecret, 0, FIELD(AP_RADIUS_SETTINGS, secret), Text, true},
};

#undef FIELD

struct Blocks {
  std::span<const Binding> wep, wpaPersonal, keyRenewal, renewalSchedule, radius, dot1x;
};
// Indexed like kColumns, so one radio index selects both the names and the blocks.
const Blocks kBlocks[] = {
    {kWep<0>, kWpaPersonal<0>, kKeyRenewal<0>, kRenewalSchedule<0>, kRadius<0>, kDot1x<0>},
    {kWep<1>, kWpaPersonal<1>, kKeyRenewal<1>, kRenewalSchedule<1>, kRadius<1>, kDot1x<1>},
};

}  // namespace

// Only rows 1 and 2 exist; for example, row 3 gives null, and row 2 gives &kColumns[1].
const SsidColumns* ssidColumns(uint32_t radioRow) {
  return radioRow == 1 || radioRow == 2 ? &kColumns[radioRow - 1] : nullptr;
}

int32_t fillSsidSecurity(const LocalCopy& v, uint32_t radioRow, uint32_t ssid, AP_SECURITY_DETAIL* d,
                         int32_t* summary) {
  const SsidColumns& c = kColumns[radioRow == 2 ? 1 : 0];
  const Blocks& b = kBlocks[radioRow == 2 ? 1 : 0];
  // An SSID with no authentication value reads -1, which authenticationOf maps to code 0.
  const int64_t auth = v.number(c.authentication, ssid, -1);
  // A missing cipher reads 0, so the WEP encryption flag comes out off.
  const int64_t cipher = v.number(c.cipher, ssid, 0);
  fill(b.wep, v, &d->wep, sizeof d->wep, ssid);
  fill(b.wpaPersonal, v, &d->wpaPersonal, sizeof d->wpaPersonal, ssid);
  // The key renewal and schedule blocks fill other fields of the same wpaPersonal struct, so one
  // fill does not overwrite another.
  fill(b.keyRenewal, v, &d->wpaPersonal, sizeof d->wpaPersonal, ssid);
  fill(b.renewalSchedule, v, &d->wpaPersonal, sizeof d->wpaPersonal, ssid);
  fill(b.radius, v, &d->radius, sizeof d->radius, ssid);
  // Only device cipher 1 counts as WEP encryption on.
  d->wep.encryption = cipher == 1 ? 1 : 0;
  // The radio's key that the SSID uses.
  const WepKeyObjects key = wepKeyObjects(v.number(c.wepKeyIndex, ssid, 1));
  copyField(d->wep.key, sizeof d->wep.key, v.text(key.text, radioRow));
  d->wep.keyType = static_cast<int32_t>(v.number(key.format, radioRow, 0));
  d->wep.keySize = static_cast<int32_t>(v.number(key.length, radioRow, 0));
  // Both the personal and the RADIUS block get the mode and cipher, so a caller reading either
  // block sees them.
  d->wpaPersonal.wpaMode = d->radius.wpaMode = wpaModeOf(auth);
  d->wpaPersonal.cipher = d->radius.cipher = cipherOf(cipher);
  // The summary is optional; a null pointer skips it.
  if (summary) *summary = device::security::summaryOf(auth, cipher);
  return authenticationOf(auth);
}

int takeSsidSecurity(LocalCopy& v, uint32_t radioRow, uint32_t ssid, int authentication, const void* block) {
  const SsidColumns& c = kColumns[radioRow == 2 ? 1 : 0];
  const Blocks& b = kBlocks[radioRow == 2 ? 1 : 0];
  int32_t wpaMode = 0;
  // Only for codes 4 and 5 is wpaMode read, and memcpy takes it from the head that both block
  // types share.
  if (block && (authentication == 4 || authentication == 5)) {
    const auto* s = static_cast<const AP_WPA_PERSONAL_SETTINGS*>(block);  // same head as AP_RADIUS_SETTINGS
    std::memcpy(&wpaMode, &s->wpaMode, sizeof wpaMode);
  }
  const int64_t auth = deviceAuthenticationOf(authentication, wpaMode);
  // An unsupported code makes the device code negative (for example 0 or 7), and the call returns
  // before anything is recorded.
  if (auth < 0) return AP_E_ARGUMENT;
  if (block && authentication <= 3) {
    const auto* s = static_cast<const AP_WEP_SETTINGS*>(block);
    // The key index is checked before the first change, so a bad index, for example 5, leaves the
    // local copy as it was.
    if (s->keyIndex < 1 || s->keyIndex > 4) return AP_E_ARGUMENT;  // nothing changed
  }
  v.change(c.authentication, ssid, auth);
  // With no block, only the authentication changes.
  if (!block) return AP_OK;
  if (authentication <= 3) {
    const auto* s = static_cast<const AP_WEP_SETTINGS*>(block);
    v.change(c.cipher, ssid, s->encryption ? 1 : 0);
    // The WEP block binds only the key index to the SSID row; the key goes to the radio row below.
    take(b.wep, v, s, sizeof *s, ssid, true);
    // Only a key in use is the SSID's to change: with encryption off the
    // boxes may be empty, and the radio's key serves other SSIDs.
    if (s->encryption) {
      const WepKeyObjects key = wepKeyObjects(s->keyIndex);
      v.change(key.text, radioRow, fieldText(s->key, sizeof s->key));
      // A key type other than 1 or 2, or a size of 0 or less, leaves the radio's held value as it
      // was.
      if (s->keyType == 1 || s->keyType == 2) v.change(key.format, radioRow, s->keyType);
      if (s->keySize > 0) v.change(key.length, radioRow, s->keySize);
    }
  } else if (authentication == 4) {
    const auto* s = static_cast<const AP_WPA_PERSONAL_SETTINGS*>(block);
    v.change(c.cipher, ssid, deviceCipherOf(s->cipher));
    take(b.wpaPersonal, v, s, sizeof *s, ssid, true);
    // Key renewal is taken only when opMode is 0, and its schedule only when renewal is on as
    // well.
    if (s->opMode == 0) take(b.keyRenewal, v, s, sizeof *s, ssid, true);
    if (s->opMode == 0 && s->keyRenewal == 1) take(b.renewalSchedule, v, s, sizeof *s, ssid, true);
  } else if (authentication == 5) {
    const auto* s = static_cast<const AP_RADIUS_SETTINGS*>(block);
    v.change(c.cipher, ssid, deviceCipherOf(s->cipher));
    take(b.radius, v, s, sizeof *s, ssid, true);
  } else {
    const auto* s = static_cast<const AP_RADIUS_SETTINGS*>(block);
    take(b.dot1x, v, s, sizeof *s, ssid, true);
  }
  return AP_OK;
}

void openSsid(LocalCopy& v, uint32_t radioRow, uint32_t ssid) {
  const SsidColumns& c = kColumns[radioRow == 2 ? 1 : 0];
  // Going through change means an SSID that is already open with cipher 0 gets no pending write.
  v.change(c.authentication, ssid, deviceAuthenticationOf(1, 0));
  v.change(c.cipher, ssid, 0);
}

namespace {

// Each block and radio has its own name and record size, so a failing check names the exact array.
const BindingTable kTables[] = {
    {"AP_WEP_SETTINGS SSID radio 1", kWep<0>, sizeof(AP_WEP_SETTINGS)},
    {"AP_WEP_SETTINGS SSID radio 2", kWep<1>, sizeof(AP_WEP_SETTINGS)},
    {"AP_WPA_PERSONAL_SETTINGS SSID radio 1", kWpaPersonal<0>, sizeof(AP_WPA_PERSONAL_SETTINGS)},
    {"AP_WPA_PERSONAL_SETTINGS SSID radio 2", kWpaPersonal<1>, sizeof(AP_WPA_PERSONAL_SETTINGS)},
    {"AP_WPA_PERSONAL_SETTINGS SSID renewal radio 1", kKeyRenewal<0>, sizeof(AP_WPA_PERSONAL_SETTINGS)},
    {"AP_WPA_PERSONAL_SETTINGS SSID renewal radio 2", kKeyRenewal<1>, sizeof(AP_WPA_PERSONAL_SETTINGS)},
    {"AP_WPA_PERSONAL_SETTINGS SSID renewal schedule radio 1", kRenewalSchedule<0>,
     sizeof(AP_WPA_PERSONAL_SETTINGS)},
    {"AP_WPA_PERSONAL_SETTINGS SSID renewal schedule radio 2", kRenewalSchedule<1>,
     sizeof(AP_WPA_PERSONAL_SETTINGS)},
    {"AP_RADIUS_SETTINGS SSID radio 1", kRadius<0>, sizeof(AP_RADIUS_SETTINGS)},
    {"AP_RADIUS_SETTINGS SSID radio 2", kRadius<1>, sizeof(AP_RADIUS_SETTINGS)},
    {"AP_RADIUS_SETTINGS SSID 802.1x radio 1", kDot1x<0>, sizeof(AP_RADIUS_SETTINGS)},
    {"AP_RADIUS_SETTINGS SSID 802.1x radio 2", kDot1x<1>, sizeof(AP_RADIUS_SETTINGS)},
};

}  // namespace

// extern gives the namespace-scope const external linkage.
extern const std::span<const BindingTable> kMultiSsidBindings = kTables;

}  // namespace kav::aphelp
