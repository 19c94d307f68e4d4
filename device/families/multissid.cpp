// Multi-SSID family: two tables of additional SSIDs (dot11Mss1Table for
// radio 1, dot11Mss2Table for radio 2, one row per SSID index 1 to 7) and
// three columns of dot11RadioTable.  The tables' columns are the same for
// both radios; kSsidRows writes them once per radio.
#include "device/families/families.h"
#include "device/families/multissid.h"
#include "device/families/rows.h"

namespace kav::device {
namespace {

using namespace rows;
using multissid::kSsidSecurity;
using multissid::kSsidSettings;

// The columns of the additional SSIDs of radio R, table OID T.
#define MSS_PATH(R, LEAF) "wlan/inf[id=" #R "]/multi/index[id=$]/" LEAF
// Both macros stringize the radio number, and adjacent literals then join. MSS_TABLE(1) gives
// "dot11Mss" "1" "Table", that is "dot11Mss1Table". MSS_PATH(2, "ssid") gives
// "wlan/inf[id=2]/multi/index[id=$]/ssid": the radio is fixed in the path, and $ stands where the
// row's SSID index goes.
#define MSS_TABLE(R) "dot11Mss" #R "Table"
// Expands to 19 ObjectDef entries, columns 2 to 20 of table OID T. T must be a string literal,
// because T ".1.2" relies on literal joining; KAV_SSID_ROWS(1, "2.1.3.3.10.1") makes
// dot11Mss1State with OID "2.1.3.3.10.1.1.2". The last entry has no trailing comma, so each use in
// kRows supplies it. Only State carries both bits. Ssid to Priority use kSsidSettings, and
// Authentication to KeyInForce use kSsidSecurity. KeyInForce alone sets no .access.
// KeyRenewalInterval allows 0, which means not set, beside 1 to 168.
#define KAV_SSID_ROWS(R, T)                                                                                        \
  {.name = "dot11Mss" #R "State", .uses = {{WL, kSsidSecurity | kSsidSettings}}, .oid = T ".1.2",                  \
   .table = MSS_TABLE(R), .access = ReadWrite, .store = Xml, .where = MSS_PATH(R, "state"), .minValue = 0,          \
   .maxValue = 1, .description = "1: the additional SSID is in use, 0: it is not."},                               \
  {.name = "dot11Mss" #R "Ssid", .uses = {{WL, kSsidSettings}}, .oid = T ".1.3", .table = MSS_TABLE(R),             \
   .syntax = DisplayString, .access = ReadWrite, .store = Xml, .where = MSS_PATH(R, "ssid"), .maxLength = 32,       \
   .description = "Network name of the additional SSID."},                                                          \
  {.name = "dot11Mss" #R "SsidHidden", .uses = {{WL, kSsidSettings}}, .oid = T ".1.4", .table = MSS_TABLE(R),       \
   .access = ReadWrite, .store = Xml, .where = MSS_PATH(R, "ssid_hidden"), .minValue = 0, .maxValue = 1,            \
   .description = "1: the additional SSID is not broadcast, 0: it is."},                                            \
  {.name = "dot11Mss" #R "Wmm", .uses = {{WL, kSsidSettings}}, .oid = T ".1.5", .table = MSS_TABLE(R),              \
   .access = ReadWrite, .store = Xml, .where = MSS_PATH(R, "wmm/enable"), .minValue = 0, .maxValue = 1,             \
   .description = "WMM (Wi-Fi Multimedia) of the additional SSID: 1 on, 0 off."},                                   \
  {.name = "dot11Mss" #R "Priority", .uses = {{WL, kSsidSettings}}, .oid = T ".1.6", .table = MSS_TABLE(R),         \
   .access = ReadWrite, .store = Xml, .where = MSS_PATH(R, "priority"), .minValue = 0, .maxValue = 7,               \
   .description = "Priority of the additional SSID's traffic, 0 to 7 (used while dot11MultiSsidPriority is 1)."},  \
  {.name = "dot11Mss" #R "Authentication", .uses = {{WL, kSsidSecurity}}, .oid = T ".1.7", .table = MSS_TABLE(R),   \
   .access = ReadWrite, .store = Xml, .where = MSS_PATH(R, "auth"), .minValue = 0, .maxValue = 9,                   \
   .description = "Authentication, numbered as dot11Authentication."},                                              \
  {.name = "dot11Mss" #R "CipherMode", .uses = {{WL, kSsidSecurity}}, .oid = T ".1.8", .table = MSS_TABLE(R),       \
   .access = ReadWrite, .store = Xml, .where = MSS_PATH(R, "cipher"), .minValue = 0, .maxValue = 4,                 \
   .description = "Encryption: 0 none, 1 WEP, 2 TKIP, 3 AES, 4 TKIP or AES."},                                       \
  {.name = "dot11Mss" #R "GroupKeyInterval", .uses = {{WL, kSsidSecurity}}, .oid = T ".1.9",                         \
   .table = MSS_TABLE(R), .access = ReadWrite, .store = Xml, .where = MSS_PATH(R, "interval"), .minValue = 0,       \
   .maxValue = 9999999, .description = "Group key update interval, seconds."},                                      \
  {.name = "dot11Mss" #R "Passphrase", .uses = {{WL, kSsidSecurity}}, .oid = T ".1.10", .table = MSS_TABLE(R),      \
   .syntax = DisplayString, .access = ReadWrite, .store = Xml, .where = MSS_PATH(R, "passphrase"), .maxLength = 64, \
   .description = "WPA pass phrase."},                                                                               \
  {.name = "dot11Mss" #R "RadiusServer", .uses = {{WL, kSsidSecurity}}, .oid = T ".1.11", .table = MSS_TABLE(R),    \
   .syntax = DisplayString, .access = ReadWrite, .store = Xml, .where = MSS_PATH(R, "radius_server"),              \
   .maxLength = 15, .check = Check::Ipv4, .description = "RADIUS server, dotted; 0.0.0.0 for none."},              \
  {.name = "dot11Mss" #R "RadiusPort", .uses = {{WL, kSsidSecurity}}, .oid = T ".1.12", .table = MSS_TABLE(R),      \
   .access = ReadWrite, .store = Xml, .where = MSS_PATH(R, "radius_port"), .minValue = 1, .maxValue = 65535,        \
   .description = "RADIUS port."},                                                                                   \
  {.name = "dot11Mss" #R "RadiusSecret", .uses = {{WL, kSsidSecurity}}, .oid = T ".1.13", .table = MSS_TABLE(R),    \
   .syntax = DisplayString, .access = ReadWrite, .store = Xml, .where = MSS_PATH(R, "radius_secret"),              \
   .maxLength = 64, .description = "RADIUS shared secret."},                                                        \
  {.name = "dot11Mss" #R "WepKeyIndex", .uses = {{WL, kSsidSecurity}}, .oid = T ".1.14", .table = MSS_TABLE(R),     \
   .access = ReadWrite, .store = Xml, .where = MSS_PATH(R, "wep_key_index"), .minValue = 1, .maxValue = 4,          \
   .description = "The radio's WEP key (dot11WepKey1 to 4) the additional SSID uses."},                             \
  {.name = "dot11Mss" #R "WepRekeyInterval", .uses = {{WL, kSsidSecurity}}, .oid = T ".1.15",                        \
   .table = MSS_TABLE(R), .access = ReadWrite, .store = Xml, .where = MSS_PATH(R, "d_wep_rekey_interval"),         \
   .minValue = 0, .maxValue = 9999999, .description = "802.1x key update interval, seconds."},                      \
  {.name = "dot11Mss" #R "KeyRenewal", .uses = {{WL, kSsidSecurity}}, .oid = T ".1.16", .table = MSS_TABLE(R),      \
   .access = ReadWrite, .store = Xml, .where = MSS_PATH(R, "autorekey/enable"), .minValue = 0, .maxValue = 1,       \
   .description = "WPA-Personal key renewal: 0 manual, 1 periodical key change."},                            \
  {.name = "dot11Mss" #R "KeyRenewalDay", .uses = {{WL, kSsidSecurity}}, .oid = T ".1.17", .table = MSS_TABLE(R),   \
   .access = ReadWrite, .store = Xml, .where = MSS_PATH(R, "autorekey/day"), .minValue = 0, .maxValue = 6,          \
   .description = "Day the periodical key change starts: 0 Sunday to 6 Saturday."},                                 \
  {.name = "dot11Mss" #R "KeyRenewalTime", .uses = {{WL, kSsidSecurity}}, .oid = T ".1.18", .table = MSS_TABLE(R),  \
   .syntax = DisplayString, .access = ReadWrite, .store = Xml, .where = MSS_PATH(R, "autorekey/time"),             \
   .maxLength = 5, .description = "Time the periodical key change starts, HH:MM (24-hour clock)."},                 \
  {.name = "dot11Mss" #R "KeyRenewalInterval", .uses = {{WL, kSsidSecurity}}, .oid = T ".1.19",                     \
   .table = MSS_TABLE(R), .access = ReadWrite, .store = Xml, .where = MSS_PATH(R, "autorekey/interval"),            \
   .minValue = 0, .maxValue = 168, .description = "Hours between two key changes, 1 to 168 (0: not set)."},        \
  {.name = "dot11Mss" #R "KeyInForce", .uses = {{WL, kSsidSecurity}}, .oid = T ".1.20", .table = MSS_TABLE(R),      \
   .syntax = DisplayString, .store = Xml, .where = MSS_PATH(R, "autorekey/key"), .maxLength = 64,                  \
   .description = "The key the device generated for the periodical key change, in force until the next one."}

// Holds 3 + 2 × 19 = 41 objects. The first three are columns 80 to 82 of dot11RadioTable, which is
// not among this file's tables. There, $ in .where stands for the radio's id, not an SSID index.
// The primary SSID's WMM here is kept at multi/primary/wmm, a different path from dot11Wmm's
// wmm/enable in the performance family. The two expansions differ only in the radio number and the
// table OID. The #undef lines after the array end the three macros there, so later code in this
// file cannot pick them up by accident.
const ObjectDef kRows[] = {
    // ---- the radio's switches and the primary SSID's WMM and priority ----
    {.name = "dot11MultiSsidPriority", .uses = {{WL, kSsidSettings}}, .oid = "2.1.3.3.1.1.1.80",
     .table = "dot11RadioTable", .access = ReadWrite, .store = Xml, .where = "wlan/inf[id=$]/multi/priority",
     .minValue = 0, .maxValue = 1, .description = "1: the SSIDs' traffic is ranked by their priorities."},
    {.name = "dot11PrimaryWmm", .uses = {{WL, kSsidSettings}}, .oid = "2.1.3.3.1.1.1.81",
     .table = "dot11RadioTable", .access = ReadWrite, .store = Xml, .where = "wlan/inf[id=$]/multi/primary/wmm",
     .minValue = 0, .maxValue = 1, .description = "WMM (Wi-Fi Multimedia) of the primary SSID: 1 on, 0 off."},
    {.name = "dot11PrimaryPriority", .uses = {{WL, kSsidSettings}}, .oid = "2.1.3.3.1.1.1.82",
     .table = "dot11RadioTable", .access = ReadWrite, .store = Xml, .where = "wlan/inf[id=$]/multi/primary/priority",
     .minValue = 0, .maxValue = 7, .description = "Priority of the primary SSID's traffic, 0 to 7."},

    // ---- additional SSIDs 1 to 7 of each radio ----
    KAV_SSID_ROWS(1, "2.1.3.3.10.1"),
    KAV_SSID_ROWS(2, "2.1.3.3.11.1"),
};

#undef KAV_SSID_ROWS
#undef MSS_TABLE
#undef MSS_PATH


// Each OID here must equal the T passed to KAV_SSID_ROWS for that radio, and each name must equal
// MSS_TABLE(R); otherwise the columns would not fall under their table. The rows are SSID indexes
// 1 to 7, kAdditionalSsids in multissid.h.
const TableDef kTables[] = {
    {"dot11Mss1Table", "dot11Mss1Entry", "dot11Mss1Index", "2.1.3.3.10.1", 0,
     "Additional SSIDs 1 to 7 of radio 1, one row per SSID index."},
    {"dot11Mss2Table", "dot11Mss2Entry", "dot11Mss2Index", "2.1.3.3.11.1", 0,
     "Additional SSIDs 1 to 7 of radio 2 (a dual-band device), one row per SSID index."},
};

// dot11Mss1 is the subtree list.h gives this family. dot11Mss2, at 2.1.3.3.11, still lies before
// the next family in the sorted list, Schedule at 2.1.3.3.14.
const NodeDef kNodes[] = {
    {"dot11Mss1", "2.1.3.3.10"},
    {"dot11Mss2", "2.1.3.3.11"},
};

}  // namespace

// The name "multi-SSID" is the family's display name, not the FILE or Name of its list.h row.
extern const Family kMultiSsidFamily = {.name = "multi-SSID", .objects = kRows, .tables = kTables, .nodes = kNodes};

}  // namespace kav::device
