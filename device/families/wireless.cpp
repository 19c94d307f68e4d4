// Wireless family: one row per radio in dot11RadioTable.
#include "device/families/families.h"
#include "device/families/device_info.h"
#include "device/families/wireless.h"
#include "device/families/statistics.h"
#include "device/families/aparray.h"
#include "device/families/filter.h"
#include "device/families/rows.h"

namespace kav::device {
namespace {

using namespace rows;

// A row may pair several families with their groups: dot11Band lists DI, WL, ST, AA and FI, and
// dot11Ssid sits in both DI's radio group and WL's, so one row carries bits of several groups. Two
// codes give one mode: dot11ApMode runs 0 to 4 and dot11OpModeCode runs 1 to 5 in the same order,
// so an ApMode of 3 (wireless client) reads back as OpModeCode 4. The length limits fit their
// texts. dot11WdsPeers takes four 12-digit addresses and three blanks, which is 51 characters
// within 64. dot11MacCloneAddress takes exactly 12.
const ObjectDef kRows[] = {
// ---- radios ----
    {.name = "dot11Ssid", .uses = {{DI, deviceinfo::kRadios}, {WL, wireless::kBasicDigest | wireless::kRadio}}, .oid = "2.1.3.3.1.1.1.2",
     .table = "dot11RadioTable", .syntax = DisplayString, .access = ReadWrite, .store = Xml,
     .where = "wlan/inf[id=$]/ssid", .maxLength = 32, .description = "Network name of the primary SSID."},
    {.name = "dot11ChannelText", .uses = {{DI, deviceinfo::kRadios}, {WL, wireless::kBasicDigest}}, .oid = "2.1.3.3.1.1.1.3",
     .table = "dot11RadioTable", .syntax = DisplayString, .store = Derived, .where = "channel_text",
     .description = "Channel the radio works on, as text."},
    {.name = "dot11DataRateText", .uses = {{DI, deviceinfo::kRadios}}, .oid = "2.1.3.3.1.1.1.4",
     .table = "dot11RadioTable", .syntax = DisplayString, .store = Derived, .where = "rate_text",
     .description = "Data rate of the radio, as text."},
    {.name = "dot11OpModeText", .uses = {{DI, deviceinfo::kRadios}}, .oid = "2.1.3.3.1.1.1.5",
     .table = "dot11RadioTable", .syntax = DisplayString, .store = Derived, .where = "opmode_text",
     .description = "Operation mode of the radio, as text."},
    {.name = "dot11RadioState", .uses = {{DI, deviceinfo::kRadios}}, .oid = "2.1.3.3.1.1.1.6",
     .table = "dot11RadioTable", .syntax = DisplayString, .store = Derived, .where = "radio_state",
     .description = "on or off."},
    {.name = "dot11SecurityText", .uses = {{DI, deviceinfo::kRadios}}, .oid = "2.1.3.3.1.1.1.7",
     .table = "dot11RadioTable", .syntax = DisplayString, .store = Derived, .where = "security_text",
     .description = "Security of the primary SSID, as text."},
    {.name = "dot11BandState", .uses = {{DI, deviceinfo::kRadios}}, .oid = "2.1.3.3.1.1.1.8",
     .table = "dot11RadioTable", .syntax = DisplayString, .store = Derived, .where = "band_state",
     .description = "enabled or disabled."},
    {.name = "dot11MacPrimary", .uses = {{DI, deviceinfo::kRadios}, {ST, statistics::kTrafficDigest}}, .oid = "2.1.3.3.1.1.1.9",
     .table = "dot11RadioTable", .syntax = DisplayString, .store = Derived, .where = "mac_primary",
     .description = "MAC address of the primary SSID."},
    {.name = "dot11MacFirstSsid", .uses = {{DI, deviceinfo::kRadios}}, .oid = "2.1.3.3.1.1.1.10",
     .table = "dot11RadioTable", .syntax = DisplayString, .store = Derived, .where = "mac_ssid_first",
     .description = "MAC address of the first additional SSID."},
    {.name = "dot11MacLastSsid", .uses = {{DI, deviceinfo::kRadios}}, .oid = "2.1.3.3.1.1.1.11",
     .table = "dot11RadioTable", .syntax = DisplayString, .store = Derived, .where = "mac_ssid_last",
     .description = "MAC address of the last additional SSID."},
    {.name = "dot11MacSsid1", .uses = {{DI, deviceinfo::kRadios}}, .oid = "2.1.3.3.1.1.1.12",
     .table = "dot11RadioTable", .syntax = DisplayString, .store = Derived, .where = "mac_ssid1",
     .description = "MAC address of additional SSID 1; zeros while it is off."},
    {.name = "dot11MacSsid2", .uses = {{DI, deviceinfo::kRadios}}, .oid = "2.1.3.3.1.1.1.13",
     .table = "dot11RadioTable", .syntax = DisplayString, .store = Derived, .where = "mac_ssid2",
     .description = "MAC address of additional SSID 2; zeros while it is off."},
    {.name = "dot11MacSsid3", .uses = {{DI, deviceinfo::kRadios}}, .oid = "2.1.3.3.1.1.1.14",
     .table = "dot11RadioTable", .syntax = DisplayString, .store = Derived, .where = "mac_ssid3",
     .description = "MAC address of additional SSID 3; zeros while it is off."},
    {.name = "dot11SecuritySummary", .uses = {{WL, wireless::kBasicDigest | wireless::kSecurity}}, .oid = "2.1.3.3.1.1.1.15",
     .table = "dot11RadioTable", .store = Derived, .where = "security_summary",
     .description = "Security of the primary SSID: 0 none, 1 open, 2 shared key, 3 both, 4 WPA-Personal, "
                    "5 WPA-Enterprise, 6 WPA2-Personal, 7 WPA2-Enterprise, 8 WPA2-Auto-Personal, "
                    "9 WPA2-Auto-Enterprise, 10 802.1x, 11 WEP."},
    {.name = "dot11OpModeCode", .uses = {{WL, wireless::kBasicDigest}, {AA, aparray::kModes}, {FI, filter::kPartition}}, .oid = "2.1.3.3.1.1.1.16",
     .table = "dot11RadioTable", .store = Derived, .where = "opmode_code",
     .description = "Operation mode: 1 access point, 2 WDS with AP, 3 WDS, 4 wireless client, 5 repeater."},
    {.name = "dot11AssociationFull", .uses = {{WL, wireless::kBasicDigest}}, .oid = "2.1.3.3.1.1.1.17",
     .table = "dot11RadioTable", .store = Derived, .where = "association_full",
     .description = "1 when the radio has as many clients as it accepts, else 0."},
    {.name = "dot11Band", .uses = {{DI, deviceinfo::kRadios | deviceinfo::kIdentity}, {WL, wireless::kBasicDigest | wireless::kRadio}, {ST, statistics::kTrafficDigest},
              {AA, aparray::kModes}, {FI, filter::kPartition}},
     .oid = "2.1.3.3.1.1.1.34", .table = "dot11RadioTable", .access = ReadWrite, .store = Derived,
     .where = "band", .minValue = 0, .maxValue = 1, .description = "Band of the radio: 0 2.4GHz, 1 5GHz."},

    // ---- settings of a radio (the wireless pages) ----
    {.name = "dot11ApMode", .uses = {{WL, wireless::kRadio}}, .oid = "2.1.3.3.1.1.1.18",
     .table = "dot11RadioTable", .access = ReadWrite, .store = Xml, .where = "wlan/inf[id=$]/ap_mode",
     .minValue = 0, .maxValue = 4,
     .description = "Operation mode: 0 access point, 1 WDS with AP, 2 WDS, 3 wireless client, 4 repeater."},
    {.name = "dot11Channel", .uses = {{WL, wireless::kRadio}}, .oid = "2.1.3.3.1.1.1.19",
     .table = "dot11RadioTable", .access = ReadWrite, .store = Xml, .where = "wlan/inf[id=$]/channel",
     .minValue = 0, .maxValue = 196, .description = "Channel set for the radio (used while automatic selection is off)."},
    {.name = "dot11AutoChannel", .uses = {{WL, wireless::kRadio}}, .oid = "2.1.3.3.1.1.1.20",
     .table = "dot11RadioTable", .access = ReadWrite, .store = Xml, .where = "wlan/inf[id=$]/autochannel",
     .minValue = 0, .maxValue = 1, .description = "1: the radio picks its channel itself, 0: it uses dot11Channel."},
    {.name = "dot11ChannelBandwidth", .uses = {{WL, wireless::kRadio}}, .oid = "2.1.3.3.1.1.1.21",
     .table = "dot11RadioTable", .access = ReadWrite, .store = Xml, .where = "wlan/inf[id=$]/cwmmode",
     .minValue = 0, .maxValue = 1, .description = "Channel width: 0 20 MHz, 1 automatic 20/40 MHz."},
    {.name = "dot11ChannelList", .uses = {{WL, wireless::kRadio}}, .oid = "2.1.3.3.1.1.1.22",
     .table = "dot11RadioTable", .syntax = DisplayString, .store = Derived, .where = "channel_list",
     .description = "Channels the radio allows as access point, client or repeater, separated by blanks."},
    {.name = "dot11WdsChannelList", .uses = {{WL, wireless::kRadio}}, .oid = "2.1.3.3.1.1.1.23",
     .table = "dot11RadioTable", .syntax = DisplayString, .store = Derived, .where = "wds_channel_list",
     .description = "Channels allowed in the WDS modes, separated by blanks; empty when they are those of "
                    "dot11ChannelList."},
    {.name = "dot11RateList", .uses = {{WL, wireless::kRadio}}, .oid = "2.1.3.3.1.1.1.24",
     .table = "dot11RadioTable", .syntax = DisplayString, .store = Derived, .where = "rate_list",
     .description = "Data rates of the radio: Auto, then the fixed rates in Mbps, separated by blanks."},
    {.name = "dot11RateList2", .uses = {{WL, wireless::kRadio}}, .oid = "2.1.3.3.1.1.1.25",
     .table = "dot11RadioTable", .syntax = DisplayString, .store = Derived, .where = "rate_list2",
     .description = "Multicast rates of the radio in Mbps: the legacy rates up to 54, then the 802.11n rates, "
                    "separated by blanks."},
    {.name = "dot11SsidCount", .uses = {{WL, wireless::kRadio}}, .oid = "2.1.3.3.1.1.1.26",
     .table = "dot11RadioTable", .store = Runtime, .where = "ssid_count",
     .description = "SSIDs the radio supports, the primary SSID included."},

    // ---- regulatory application ----
    {.name = "wlanApplication", .uses = {{WL, wireless::kRegulatory}}, .oid = "2.1.3.1", .access = ReadWrite,
     .store = Xml, .where = "wlan/application", .minValue = 0, .maxValue = 2,
     .description = "Regulatory application of the 5 GHz radio where the country has a choice: 0 or 1 indoor, "
                    "2 outdoor."},
    {.name = "wlanCountryCode", .uses = {{WL, wireless::kRegulatory}}, .oid = "2.1.3.2", .syntax = DisplayString,
     .store = Runtime, .where = "country", .description = "Country code the device was made for, such as US or JP."},

    // ---- basic wireless page: visibility, WDS peers, MAC clone, feature states ----
    {.name = "dot11SsidHidden", .uses = {{WL, wireless::kRadio}}, .oid = "2.1.3.3.1.1.1.54",
     .table = "dot11RadioTable", .access = ReadWrite, .store = Xml, .where = "wlan/inf[id=$]/ssidhidden",
     .minValue = 0, .maxValue = 1, .description = "1: the primary SSID is not broadcast, 0: it is."},
    {.name = "dot11WdsPeers", .uses = {{WL, wireless::kBasicPage}}, .oid = "2.1.3.3.1.1.1.55",
     .table = "dot11RadioTable", .syntax = DisplayString, .access = ReadWrite, .store = Xml,
     .where = "wlan/inf[id=$]/wds/peers", .maxLength = 64,
     .description = "WDS peers: up to four MAC addresses of 12 hexadecimal digits, separated by blanks."},
    {.name = "dot11MacCloneEnable", .uses = {{WL, wireless::kBasicPage}}, .oid = "2.1.3.3.1.1.1.56",
     .table = "dot11RadioTable", .access = ReadWrite, .store = Xml, .where = "wlan/inf[id=$]/macclone/enable",
     .minValue = 0, .maxValue = 1, .description = "Wireless client MAC clone: 1 on, 0 off."},
    {.name = "dot11MacCloneSource", .uses = {{WL, wireless::kBasicPage}}, .oid = "2.1.3.3.1.1.1.57",
     .table = "dot11RadioTable", .access = ReadWrite, .store = Xml, .where = "wlan/inf[id=$]/macclone/source",
     .minValue = 0, .maxValue = 2, .description = "Where the cloned address comes from: 1 automatic, 2 manual."},
    {.name = "dot11MacCloneAddress", .uses = {{WL, wireless::kBasicPage}}, .oid = "2.1.3.3.1.1.1.58",
     .table = "dot11RadioTable", .syntax = DisplayString, .access = ReadWrite, .store = Xml,
     .where = "wlan/inf[id=$]/macclone/mac", .maxLength = 12,
     .description = "Cloned MAC address, 12 hexadecimal digits."},
    {.name = "wlanVlanState", .uses = {{WL, wireless::kBasicPage}}, .oid = "2.1.3.10", .store = Xml,
     .where = "vlan/status", .description = "VLANs: 1 enabled, 0 disabled (off in client and repeater modes)."},
    {.name = "wlanApArrayState", .uses = {{WL, wireless::kBasicPage}}, .oid = "2.1.3.11", .store = Xml,
     .where = "features/aparray", .description = "AP array: 1 enabled, 0 disabled (off outside access point mode)."},
    {.name = "wlanWebRedirectState", .uses = {{WL, wireless::kBasicPage}}, .oid = "2.1.3.12", .store = Xml,
     .where = "webredirect/enable",
     .description = "Web redirection: 1 enabled, 0 disabled (off in WDS and client modes)."},

    // ---- surveys of the basic wireless page (monitor kinds 3, 4, 8) ----
    {.name = "dot11SurveyBand", .uses = {{MO, wireless::kClientSurvey}}, .oid = "2.1.3.3.6.1.1.2",
     .table = "dot11SurveyTable", .where = "survey.band", .description = "Band: 1 2.4GHz, 2 5GHz."},
    {.name = "dot11SurveyChannel", .uses = {{MO, wireless::kClientSurvey}}, .oid = "2.1.3.3.6.1.1.3",
     .table = "dot11SurveyTable", .where = "survey.channel", .description = "Channel."},
    {.name = "dot11SurveySignal", .uses = {{MO, wireless::kClientSurvey}}, .oid = "2.1.3.3.6.1.1.4",
     .table = "dot11SurveyTable", .where = "survey.signal", .description = "Signal strength, percent."},
    {.name = "dot11SurveyBssid", .uses = {{MO, wireless::kClientSurvey}}, .oid = "2.1.3.3.6.1.1.5",
     .table = "dot11SurveyTable", .syntax = DisplayString, .where = "survey.bssid", .description = "BSSID."},
    {.name = "dot11SurveySecurity", .uses = {{MO, wireless::kClientSurvey}}, .oid = "2.1.3.3.6.1.1.6",
     .table = "dot11SurveyTable", .syntax = DisplayString, .where = "survey.security",
     .description = "Security, as text."},
    {.name = "dot11SurveySsid", .uses = {{MO, wireless::kClientSurvey}}, .oid = "2.1.3.3.6.1.1.7",
     .table = "dot11SurveyTable", .syntax = DisplayString, .where = "survey.ssid", .description = "Network name."},
    {.name = "dot11WdsSurveyBand", .uses = {{MO, wireless::kWdsSurvey}}, .oid = "2.1.3.3.7.1.1.2",
     .table = "dot11WdsSurveyTable", .where = "wds_survey.band", .description = "Band: 1 2.4GHz, 2 5GHz."},
    {.name = "dot11WdsSurveyChannel", .uses = {{MO, wireless::kWdsSurvey}}, .oid = "2.1.3.3.7.1.1.3",
     .table = "dot11WdsSurveyTable", .where = "wds_survey.channel", .description = "Channel."},
    {.name = "dot11WdsSurveySignal", .uses = {{MO, wireless::kWdsSurvey}}, .oid = "2.1.3.3.7.1.1.4",
     .table = "dot11WdsSurveyTable", .where = "wds_survey.signal", .description = "Signal strength, percent."},
    {.name = "dot11WdsSurveyBssid", .uses = {{MO, wireless::kWdsSurvey}}, .oid = "2.1.3.3.7.1.1.5",
     .table = "dot11WdsSurveyTable", .syntax = DisplayString, .where = "wds_survey.bssid", .description = "BSSID."},
    {.name = "dot11WdsSurveySecurity", .uses = {{MO, wireless::kWdsSurvey}}, .oid = "2.1.3.3.7.1.1.6",
     .table = "dot11WdsSurveyTable", .syntax = DisplayString, .where = "wds_survey.security",
     .description = "Security, as text."},
    {.name = "dot11WdsSurveySsid", .uses = {{MO, wireless::kWdsSurvey}}, .oid = "2.1.3.3.7.1.1.7",
     .table = "dot11WdsSurveyTable", .syntax = DisplayString, .where = "wds_survey.ssid",
     .description = "Network name."},
    {.name = "dot11MacScanAddress", .uses = {{MO, wireless::kMacScan}}, .oid = "2.1.3.3.8.1.1.2",
     .table = "dot11MacScanTable", .syntax = DisplayString, .where = "mac_scan.mac",
     .description = "MAC address of a wired station the device saw, 12 hexadecimal digits."},
};

// dot11RadioTable is fixed at 2 rows. Its columns are 2 to 26, 34 and 54 to 58 from this file,
// plus 121 and 122 from the wds family. Its Xml columns carry [id=$] in their paths, while the
// Derived and Runtime columns use bare keys such as channel_text. dot11Band is the one Derived
// column that is also ReadWrite. The three survey tables carry 0, since their rows come from the
// last scan. dot11MacScanTable has a single column, 2, under entry 2.1.3.3.8.1.1.
const TableDef kTables[] = {
    {"dot11RadioTable", "dot11RadioEntry", "dot11RadioIndex", "2.1.3.3.1.1", 2,
     "The radios of the device: one row on a single-band device, two on a dual-band "
     "device (row 1 the 2.4 GHz radio, row 2 the 5 GHz radio)."},
    {"dot11SurveyTable", "dot11SurveyEntry", "dot11SurveyIndex", "2.1.3.3.6.1", 0,
     "Access points a wireless client radio found in its last site survey."},
    {"dot11WdsSurveyTable", "dot11WdsSurveyEntry", "dot11WdsSurveyIndex", "2.1.3.3.7.1", 0,
     "Access points a WDS radio found in its last site survey."},
    {"dot11MacScanTable", "dot11MacScanEntry", "dot11MacScanIndex", "2.1.3.3.8.1", 0,
     "Wired stations whose address a wireless client may clone."},
};

const NodeDef kNodes[] = {
    {"kavWireless", "2.1.3"},
    {"dot11Radio", "2.1.3.3.1"},
    {"dot11Survey", "2.1.3.3.6"},
    {"dot11WdsSurvey", "2.1.3.3.7"},
    {"dot11MacScan", "2.1.3.3.8"},
};

}  // namespace

// extern gives this const object external linkage so other files can name it. kRows and the other
// arrays stay in the unnamed namespace, which is why each family file can reuse those names. No
// notifications are set, so that member keeps its default.
extern const Family kWirelessFamily = {.name = "wireless", .objects = kRows, .tables = kTables, .nodes = kNodes};

}  // namespace kav::device
