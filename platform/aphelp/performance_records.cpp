/*
 * Converts between a radio row in the local copy and the fixed-layout AP_PERFORMANCE record. A
 * binding table moves the fields that copy straight across, and hand-written code handles the
 * operating mode, radio switch, 802.11 mode and data rate. fillPerformance fills the table fields
 * first and then sets bandCount and the translated fields. takePerformance checks the whole record
 * before any change, then writes the table fields and the three translated values.
 */
#include "platform/aphelp/performance_records.h"

#include <cstddef>
#include <cstring>
#include <iterator>
#include <string>
#include <strings.h>

#include "device/families/performance.h"
#include "platform/aphelp/binding.h"

namespace kav::aphelp {

// The bindings rely on these offsets; a field moved in the header fails the build here instead of
// shifting what fill and take read and write.
static_assert(offsetof(AP_PERFORMANCE, bandCount) == 0 && offsetof(AP_PERFORMANCE, opMode) == 4);
static_assert(offsetof(AP_PERFORMANCE, beaconInterval) == 12 && offsetof(AP_PERFORMANCE, dtimInterval) == 16);
static_assert(offsetof(AP_PERFORMANCE, txPower) == 28 && offsetof(AP_PERFORMANCE, ackTimeout) == 32);
static_assert(offsetof(AP_PERFORMANCE, radio) == 36 && offsetof(AP_PERFORMANCE, wirelessMode) == 40);
static_assert(offsetof(AP_PERFORMANCE, shortGi) == 44 && offsetof(AP_PERFORMANCE, wmm) == 48);
static_assert(offsetof(AP_PERFORMANCE, igmpSnooping) == 52 && offsetof(AP_PERFORMANCE, connectionLimit) == 56);
static_assert(offsetof(AP_PERFORMANCE, userLimit) == 60 && offsetof(AP_PERFORMANCE, utilization) == 64);
static_assert(offsetof(AP_PERFORMANCE, dataRate) == 68 && offsetof(AP_PERFORMANCE, multicastRate) == 78);
static_assert(sizeof(AP_PERFORMANCE) == 92);

namespace {

namespace perf = device::performance;
using enum FieldKind;

// Expands to the offset and size pair that each Binding entry expects for one record member.
#define FIELD(member) offsetof(AP_PERFORMANCE, member), sizeof(AP_PERFORMANCE::member)

// Used in both directions for the switch fields, so any nonzero value, such as 7, travels as 1.
int64_t onOff(int64_t n) { return n != 0 ? 1 : 0; }

// The fields that travel as they are (switches as 0 or 1); the radio, the
// 802.11 mode and the data rate are translated below.
const Binding kPerformance[] = {
    {"dot11BeaconInterval", 0, FIELD(beaconInterval), Int32, true},
    {"dot11DtimPeriod", 0, FIELD(dtimInterval), Int32, true},
    {"dot11TxPower", 0, FIELD(txPower), Int32, true},
    {"dot11AckTimeout", 0, FIELD(ackTimeout), Int32, true},
    {"dot11ShortGi", 0, FIELD(shortGi), Int32, true, 0, {onOff, onOff}},
    {"dot11Wmm", 0, FIELD(wmm), Int32, true, 0, {onOff, onOff}},
    {"dot11IgmpSnooping", 0, FIELD(igmpSnooping), Int32, true, 0, {onOff, onOff}},
    {"dot11ConnectionLimit", 0, FIELD(connectionLimit), Int32, true, 0, {onOff, onOff}},
    {"dot11UserLimit", 0, FIELD(userLimit), Int32, true},
    {"dot11Utilization", 0, FIELD(utilization), Int32, true},
    {"dot11MulticastRate", 0, FIELD(multicastRate), Text, true},
};

#undef FIELD

// Any band other than AP_BAND_5GHZ gets the 2.4 GHz list.
std::span<const int> modesOf(int band) {
  return band == AP_BAND_5GHZ ? std::span<const int>(perf::kModes5) : std::span<const int>(perf::kModes24);
}
std::span<const char* const> ratesOf(int band) {
  return band == AP_BAND_5GHZ ? std::span<const char* const>(perf::kRates5)
                              : std::span<const char* const>(perf::kRates24);
}

// The index of a code in the band's 802.11 modes, -1 when it is none of them.
int modeIndex(int band, int64_t code) {
  const auto modes = modesOf(band);
  for (size_t i = 0; i < modes.size(); ++i)
    if (modes[i] == code) return static_cast<int>(i);
  return -1;
}

// The device code a record's 802.11 mode asks for, -1 when the band has no
// such mode.  A dual-band device reports 1 to 3 and takes them back.
int64_t deviceMode(int band, int bandCount, int32_t mode) {
  if (modeIndex(band, mode) >= 0) return mode;
  // Turns a dual-band position into the band's own code: mode 2 picks modesOf(band)[1]. A
  // single-band device gets no such translation, so there 1 to 3 must be codes of the band itself.
  if (bandCount == 2 && mode >= 1 && mode <= 3) return modesOf(band)[static_cast<size_t>(mode - 1)];
  return -1;
}

// The device's rate code of a data rate text: "Auto" 31, a rate of the
// band by its number; -1 for any other text.
int64_t rateCode(int band, const std::string& text) {
  // Case is ignored only for Auto; other rate texts must match an entry of the band's list
  // exactly, and that entry's position becomes the code.
  if (strcasecmp(text.c_str(), "Auto") == 0) return perf::kRateAuto;
  const auto rates = ratesOf(band);
  for (size_t i = 0; i < rates.size(); ++i)
    if (text == rates[i]) return static_cast<int64_t>(i);
  return -1;
}

bool printable(const std::string& s) {
  for (unsigned char c : s)
    if (c < 0x20 || c > 0x7E) return false;
  return true;
}

}  // namespace

void fillPerformance(const LocalCopy& v, uint32_t row, int band, AP_PERFORMANCE* r) {
  // Any band count other than 2, including the default of 1 when none is stored, is treated as a
  // single radio.
  const int bandCount = v.number("devBandCount", 0, 1) == 2 ? 2 : 1;
  fill(kPerformance, v, r, sizeof *r, row);
  r->bandCount = bandCount;
  const int64_t opMode = v.number("dot11ApMode", row, 0);
  r->opMode = static_cast<int32_t>(opMode >= 0 && opMode <= 4 ? opMode : 0);
  r->radio = v.number("dot11RadioEnable", row, 0) != 0 ? 1 : 0;
  const int64_t mode = v.number("dot11WirelessMode", row, 0);
  const int index = modeIndex(band, mode);
  // A dual-band device numbers its modes 1 to 3; a single-band one reports
  // the band's own codes.
  r->wirelessMode = static_cast<int32_t>(bandCount == 2 && index >= 0 ? index + 1 : mode);
  const int64_t rate = v.number("dot11FixedRate", row, perf::kRateAuto);
  const auto rates = ratesOf(band);
  const std::string rateText =
      rate >= 0 && static_cast<size_t>(rate) < rates.size() ? rates[static_cast<size_t>(rate)] : "Auto";
  copyField(r->dataRate, sizeof r->dataRate, rateText);
}

int takePerformance(LocalCopy& v, uint32_t row, int band, const AP_PERFORMANCE& r) {
  const int bandCount = v.number("devBandCount", 0, 1) == 2 ? 2 : 1;
  const int64_t mode = deviceMode(band, bandCount, r.wirelessMode);
  const int64_t rate = rateCode(band, fieldText(r.dataRate, sizeof r.dataRate));
  const std::string multicast = fieldText(r.multicastRate, sizeof r.multicastRate);
  // The lower ACK time-out bound depends on the band: 25 for 5 GHz, 48 otherwise.
  const int ackMin = band == AP_BAND_5GHZ ? 25 : 48;
  // Every check runs before any write, so a refused record leaves the local copy untouched. The
  // multicast text must fit with its terminator, so its length must stay below the field size.
  const bool sound = r.beaconInterval >= 25 && r.beaconInterval <= 500 && r.dtimInterval >= 1 &&
                     r.dtimInterval <= 15 && r.txPower >= 1 && r.txPower <= 4 && r.ackTimeout >= ackMin &&
                     r.ackTimeout <= 200 && r.userLimit >= 0 && r.userLimit <= 64 && r.utilization >= 0 &&
                     r.utilization <= 10 && r.utilization % 2 == 0 && mode >= 0 && rate >= 0 &&
                     !multicast.empty() && multicast.size() < sizeof r.multicastRate && printable(multicast);
  if (!sound) return AP_E_ARGUMENT;
  take(kPerformance, v, &r, sizeof r, row, true);
  // These three are written after the table fields, each as the device's own code rather than the
  // record's form.
  v.change("dot11RadioEnable", row, r.radio != 0 ? 1 : 0);
  v.change("dot11WirelessMode", row, mode);
  v.change("dot11FixedRate", row, rate);
  return AP_OK;
}

namespace {

const BindingTable kTables[] = {
    {"AP_PERFORMANCE", kPerformance, sizeof(AP_PERFORMANCE)},
};

}  // namespace

// Exposes the table list with external linkage under the record's name.
extern const std::span<const BindingTable> kPerformanceBindings = kTables;

}  // namespace kav::aphelp
