// Wireless: what each radio reports beside its settings (band, channel and
// rate in use, operation mode, MAC addresses, whether it is full, the lists
// of channels and rates it offers), the site surveys and the MAC scan, and
// what the device changes by itself when a radio's band or operation mode
// is written.
#include "sim/families/family.h"

#include <algorithm>
#include <string>

namespace kav::sim {
namespace {

using device::ObjectDef;

// The texts the configuration window shows as the operation mode (its ARP rule
// looks for "client" and "repeater" in them).
const char* const kModeText[] = {"Access Point", "WDS with AP", "WDS", "Wireless client", "Wireless repeater"};

const char* const kRate24[] = {"1 Mbps",  "2 Mbps",  "5.5 Mbps", "11 Mbps", "6 Mbps",  "9 Mbps",
                               "12 Mbps", "18 Mbps", "24 Mbps",  "36 Mbps", "48 Mbps", "54 Mbps"};
const char* const kRate5[] = {"6 Mbps", "9 Mbps", "12 Mbps", "18 Mbps", "24 Mbps", "36 Mbps", "48 Mbps", "54 Mbps"};

// Channel and rate lists of a radio, by band and country.
const char* channelList(int band, const std::string& country) {
  if (band == 0) return country == "US" || country == "CA" ? "1 2 3 4 5 6 7 8 9 10 11" : "1 2 3 4 5 6 7 8 9 10 11 12 13";
  if (country == "JP") return "36 40 44 48 52 56 60 64 100 104 108 112 116 120 124 128 132 136 140";
  if (country == "US") return "36 40 44 48 149 153 157 161 165";
  return "36 40 44 48 52 56 60 64 100 104 108 112 116 120 124 128 132 136 140";
}

// The WDS modes keep to channels without radar detection on 5 GHz.
const char* wdsChannelList(int band) { return band == 0 ? "" : "36 40 44 48"; }

size_t clientsOnBand(const DeviceState& d, int band) {
  return static_cast<size_t>(std::count_if(d.clients.begin(), d.clients.end(),
                                           [&](const ClientEntry& c) { return c.band == band; }));
}

// The MAC of additional SSID n of radio row, zeros while that SSID is off.
Value ssidMac(const DeviceState& d, const ObjectDef& def, uint32_t row, uint32_t n) {
  std::string path = "wlan/inf[id=$]/multi/index[id=" + std::to_string(n) + "]/state";
  bool on = d.number(path, row, 0) != 0;
  return textValue(def.syntax, on ? macText(d.radioMac(row) + n) : std::string(12, '0'));
}

Value survey(const std::vector<SurveyEntry>& rows, const ObjectDef& def, uint32_t row,
                              int column) {
  if (row < 1 || row > rows.size()) return textValue(def.syntax, "");
  const SurveyEntry& e = rows[row - 1];
  switch (column) {
    case 0: return intValue(def.syntax, e.band);
    case 1: return intValue(def.syntax, e.channel);
    case 2: return intValue(def.syntax, e.signal);
    case 3: return textValue(def.syntax, e.bssid);
    case 4: return textValue(def.syntax, e.security);
    default: return textValue(def.syntax, e.ssid);
  }
}

const ValueSource kRuntime[] = {
    {"survey.band", [](const DeviceState& d, const ObjectDef& o, uint32_t r) { return survey(d.settings().surveys, o, r, 0); }},
    {"survey.channel", [](const DeviceState& d, const ObjectDef& o, uint32_t r) { return survey(d.settings().surveys, o, r, 1); }},
    {"survey.signal", [](const DeviceState& d, const ObjectDef& o, uint32_t r) { return survey(d.settings().surveys, o, r, 2); }},
    {"survey.bssid", [](const DeviceState& d, const ObjectDef& o, uint32_t r) { return survey(d.settings().surveys, o, r, 3); }},
    {"survey.security", [](const DeviceState& d, const ObjectDef& o, uint32_t r) { return survey(d.settings().surveys, o, r, 4); }},
    {"survey.ssid", [](const DeviceState& d, const ObjectDef& o, uint32_t r) { return survey(d.settings().surveys, o, r, 5); }},
    {"wds_survey.band", [](const DeviceState& d, const ObjectDef& o, uint32_t r) { return survey(d.settings().wdsSurveys, o, r, 0); }},
    {"wds_survey.channel", [](const DeviceState& d, const ObjectDef& o, uint32_t r) { return survey(d.settings().wdsSurveys, o, r, 1); }},
    {"wds_survey.signal", [](const DeviceState& d, const ObjectDef& o, uint32_t r) { return survey(d.settings().wdsSurveys, o, r, 2); }},
    {"wds_survey.bssid", [](const DeviceState& d, const ObjectDef& o, uint32_t r) { return survey(d.settings().wdsSurveys, o, r, 3); }},
    {"wds_survey.security", [](const DeviceState& d, const ObjectDef& o, uint32_t r) { return survey(d.settings().wdsSurveys, o, r, 4); }},
    {"wds_survey.ssid", [](const DeviceState& d, const ObjectDef& o, uint32_t r) { return survey(d.settings().wdsSurveys, o, r, 5); }},
    {"mac_scan.mac",
     [](const DeviceState& d, const ObjectDef& o, uint32_t r) {
       return textValue(o.syntax, r >= 1 && r <= d.settings().macScan.size() ? d.settings().macScan[r - 1] : "");
     }},
};

const ValueSource kDerived[] = {
    {"band", [](const DeviceState& d, const ObjectDef& o, uint32_t r) { return intValue(o.syntax, d.radioBand(r)); }},
    {"channel_text",
     [](const DeviceState& d, const ObjectDef& o, uint32_t r) {
       if (d.autoChannel(r)) return textValue(o.syntax, std::to_string(d.pickedChannel(r)));
       return textValue(o.syntax, d.text("wlan/inf[id=$]/channel", r).value_or(""));
     }},
    {"rate_text",
     [](const DeviceState& d, const ObjectDef& o, uint32_t r) {
       long code = d.number("wlan/inf[id=$]/fixedrate", r, 31);
       if (d.radioBand(r)) return textValue(o.syntax, code >= 0 && code < 8 ? kRate5[code] : "Auto");
       return textValue(o.syntax, code >= 0 && code < 12 ? kRate24[code] : "Auto");
     }},
    {"opmode_text",
     [](const DeviceState& d, const ObjectDef& o, uint32_t r) { return textValue(o.syntax, kModeText[d.apMode(r)]); }},
    {"opmode_code",
     [](const DeviceState& d, const ObjectDef& o, uint32_t r) { return intValue(o.syntax, d.apMode(r) + 1); }},
    {"radio_state",
     [](const DeviceState& d, const ObjectDef& o, uint32_t r) {
       return textValue(o.syntax, d.number("wlan/inf[id=$]/enable", r, 0) ? "on" : "off");
     }},
    {"band_state",
     [](const DeviceState& d, const ObjectDef& o, uint32_t r) {
       return textValue(o.syntax, d.number("wlan/inf[id=$]/enable", r, 0) ? "enabled" : "disabled");
     }},
    {"mac_primary",
     [](const DeviceState& d, const ObjectDef& o, uint32_t r) { return textValue(o.syntax, macText(d.radioMac(r))); }},
    {"mac_ssid_first",
     [](const DeviceState& d, const ObjectDef& o, uint32_t r) { return textValue(o.syntax, macText(d.radioMac(r) + 1)); }},
    {"mac_ssid_last",
     [](const DeviceState& d, const ObjectDef& o, uint32_t r) { return textValue(o.syntax, macText(d.radioMac(r) + 7)); }},
    {"mac_ssid1", [](const DeviceState& d, const ObjectDef& o, uint32_t r) { return ssidMac(d, o, r, 1); }},
    {"mac_ssid2", [](const DeviceState& d, const ObjectDef& o, uint32_t r) { return ssidMac(d, o, r, 2); }},
    {"mac_ssid3", [](const DeviceState& d, const ObjectDef& o, uint32_t r) { return ssidMac(d, o, r, 3); }},
    {"association_full",
     [](const DeviceState& d, const ObjectDef& o, uint32_t r) {
       size_t n = clientsOnBand(d, d.radioBand(r));
       return intValue(o.syntax, n >= static_cast<size_t>(d.settings().maxClients) ? 1 : 0);
     }},
    {"channel_list",
     [](const DeviceState& d, const ObjectDef& o, uint32_t r) {
       return textValue(o.syntax, channelList(d.radioBand(r), d.settings().country));
     }},
    {"wds_channel_list",
     [](const DeviceState& d, const ObjectDef& o, uint32_t r) { return textValue(o.syntax, wdsChannelList(d.radioBand(r))); }},
    {"rate_list",
     [](const DeviceState& d, const ObjectDef& o, uint32_t r) {
       return textValue(o.syntax, d.radioBand(r) ? "Auto 6 9 12 18 24 36 48 54" : "Auto 1 2 5.5 11 6 9 12 18 24 36 48 54");
     }},
    // Multicast rates: the legacy rates up to 54, then the 802.11n ones.
    {"rate_list2",
     [](const DeviceState& d, const ObjectDef& o, uint32_t r) {
       return textValue(o.syntax, d.radioBand(r) ? "6 9 12 18 24 36 48 54 6.5 13 19.5 26 39 52 58.5 65"
                                                 : "1 2 5.5 11 6 9 12 18 24 36 48 54 6.5 13 19.5 26 39 52 58.5 65");
     }},
};

const WriteEffect kEffects[] = {
    {"band",
     [](DeviceState& d, Requests&, const ObjectDef&, uint32_t row, const Value& v) {
       // Switching a radio's band picks the mixed mode of the other band and
       // leaves a mode that is already of the asked band alone.
       long mode = d.number("wlan/inf[id=$]/wlmode", row, row == 2 ? 9 : 6);
       if (v.integer == 1 && !is5GHzMode(mode)) d.config().set("wlan/inf[id=$]/wlmode", "9", row);
       if (v.integer == 0 && is5GHzMode(mode)) d.config().set("wlan/inf[id=$]/wlmode", "6", row);
     },
     false},
};

const FollowUp kFollowUps[] = {
    // An operation mode switches off the features it cannot run beside:
    // the AP array outside access point mode, web redirection in the WDS
    // and client modes, VLANs in the client and repeater modes, and the
    // radio's additional SSIDs from WDS on.
    {"wlan/inf[id=$]/ap_mode",
     [](DeviceState& d, uint32_t row, long mode) {
       if (mode > 0) d.config().set("features/aparray", "0");
       if (mode > 1) d.config().set("webredirect/enable", "0");
       if (mode == 3 || mode == 4) d.config().set("vlan/status", "0");
       if (mode > 1) d.config().set("wlan/inf[id=$]/multi/state", "0", row);
     }},
    // Network access protection is one setting for both radios.
    {"wlan/inf[id=$]/nap",
     [](DeviceState& d, uint32_t row, long on) {
       const uint32_t other = row == 1 ? 2 : 1;
       if (d.config().get("wlan/inf[id=$]", other)) d.config().set("wlan/inf[id=$]/nap", on ? "1" : "0", other);
     }},
};

const TableShape kTables[] = {
    {"dot11RadioTable", [](const DeviceState& d) { return static_cast<uint32_t>(d.settings().bandCount); }},
    {"dot11SurveyTable", [](const DeviceState& d) { return static_cast<uint32_t>(d.settings().surveys.size()); }},
    {"dot11WdsSurveyTable", [](const DeviceState& d) { return static_cast<uint32_t>(d.settings().wdsSurveys.size()); }},
    {"dot11MacScanTable", [](const DeviceState& d) { return static_cast<uint32_t>(d.settings().macScan.size()); }},
};

}  // namespace

extern const SimFamily kWirelessFamily = {.name = "wireless",
                                          .runtime = kRuntime,
                                          .derived = kDerived,
                                          .effects = kEffects,
                                          .followUps = kFollowUps,
                                          .tables = kTables};

}  // namespace kav::sim
