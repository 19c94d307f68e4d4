// Security family: the security of each radio's primary SSID (columns of
// dot11RadioTable), read and written through the wireless handle's
// security group.  The additional SSIDs' security belongs to the
// multi-SSID family.
#include "device/families/security.h"

#include "device/families/families.h"
#include "device/families/rows.h"
#include "device/families/wireless.h"

namespace kav::device {
namespace {

using namespace rows;

// Every row here is a column of dot11RadioTable in the wireless security group, stored at a
// wlan/inf[id=$] path, so a radio's primary-SSID security travels as one group. Rows are grouped
// by WEP key, so their OIDs interleave: key 1 is 2.1.3.3.1.1.1.40, its format .44 and its length
// .48, and key 4 is .43, .47 and .51. dot11KeyInForce is the only row without ReadWrite.
// dot11RadiusServer uses Check::Ipv4, while the QoS host columns use Ipv4OrEmpty. Authentication 0
// to 9 and cipher 0 to 4 are the numbers that security::summaryOf reads.
const ObjectDef kRows[] = {
    {.name = "dot11Authentication", .uses = {{WL, wireless::kSecurity}}, .oid = "2.1.3.3.1.1.1.27",
     .table = "dot11RadioTable", .access = ReadWrite, .store = Xml, .where = "wlan/inf[id=$]/authentication",
     .minValue = 0, .maxValue = 9,
     .description = "Authentication: 0 open, 1 shared key, 2 WPA-Enterprise, 3 WPA-Personal, 4 WPA2-Enterprise, "
                    "5 WPA2-Personal, 6 WPA-Auto-Enterprise, 7 WPA-Auto-Personal, 8 open or shared key, 9 802.1x."},
    {.name = "dot11CipherMode", .uses = {{WL, wireless::kSecurity}}, .oid = "2.1.3.3.1.1.1.28",
     .table = "dot11RadioTable", .access = ReadWrite, .store = Xml, .where = "wlan/inf[id=$]/wpa/wepmode",
     .minValue = 0, .maxValue = 4, .description = "Encryption: 0 none, 1 WEP, 2 TKIP, 3 AES, 4 TKIP or AES."},
    {.name = "dot11WepKeyIndex", .uses = {{WL, wireless::kSecurity}}, .oid = "2.1.3.3.1.1.1.29",
     .table = "dot11RadioTable", .access = ReadWrite, .store = Xml, .where = "wlan/inf[id=$]/defkey",
     .minValue = 1, .maxValue = 4, .description = "WEP key in use, 1 to 4."},
    {.name = "dot11WpaPassphrase", .uses = {{WL, wireless::kSecurity}}, .oid = "2.1.3.3.1.1.1.30",
     .table = "dot11RadioTable", .syntax = DisplayString, .access = ReadWrite, .store = Xml,
     .where = "wlan/inf[id=$]/wpa/wpapsk", .maxLength = 64, .description = "WPA pass phrase."},
    {.name = "dot11GroupKeyInterval", .uses = {{WL, wireless::kSecurity}}, .oid = "2.1.3.3.1.1.1.31",
     .table = "dot11RadioTable", .access = ReadWrite, .store = Xml, .where = "wlan/inf[id=$]/wpa/grp_rekey_interval",
     .minValue = 0, .maxValue = 9999999, .description = "Group key update interval, seconds."},
    {.name = "dot11RadiusServer", .uses = {{WL, wireless::kSecurity}}, .oid = "2.1.3.3.1.1.1.32",
     .table = "dot11RadioTable", .syntax = DisplayString, .access = ReadWrite, .store = Xml,
     .where = "wlan/inf[id=$]/wpa/radiusserver", .maxLength = 15, .check = Check::Ipv4,
     .description = "RADIUS server, dotted; 0.0.0.0 for none."},
    {.name = "dot11RadiusPort", .uses = {{WL, wireless::kSecurity}}, .oid = "2.1.3.3.1.1.1.33",
     .table = "dot11RadioTable", .access = ReadWrite, .store = Xml, .where = "wlan/inf[id=$]/wpa/radiusport",
     .minValue = 1, .maxValue = 65535, .description = "RADIUS port."},
    {.name = "dot11RadiusSecret", .uses = {{WL, wireless::kSecurity}}, .oid = "2.1.3.3.1.1.1.39",
     .table = "dot11RadioTable", .syntax = DisplayString, .access = ReadWrite, .store = Xml,
     .where = "wlan/inf[id=$]/wpa/radiussecret", .maxLength = 64, .description = "RADIUS shared secret."},

    {.name = "dot11WepKey1", .uses = {{WL, wireless::kSecurity}}, .oid = "2.1.3.3.1.1.1.40",
     .table = "dot11RadioTable", .syntax = DisplayString, .access = ReadWrite, .store = Xml,
     .where = "wlan/inf[id=$]/wepkey[id=1]", .maxLength = 32, .description = "WEP key 1, ASCII or hexadecimal digits."},
    {.name = "dot11WepKeyFormat1", .uses = {{WL, wireless::kSecurity}}, .oid = "2.1.3.3.1.1.1.44",
     .table = "dot11RadioTable", .access = ReadWrite, .store = Xml, .where = "wlan/inf[id=$]/wepkey[id=1]/keyformat",
     .minValue = 1, .maxValue = 2, .description = "Format of WEP key 1: 1 ASCII, 2 hexadecimal."},
    {.name = "dot11WepKeyLength1", .uses = {{WL, wireless::kSecurity}}, .oid = "2.1.3.3.1.1.1.48",
     .table = "dot11RadioTable", .access = ReadWrite, .store = Xml, .where = "wlan/inf[id=$]/wepkey[id=1]/keylength",
     .minValue = 0, .maxValue = 152, .description = "Size of WEP key 1 in bits (64, 128 or 152)."},
    {.name = "dot11WepKey2", .uses = {{WL, wireless::kSecurity}}, .oid = "2.1.3.3.1.1.1.41",
     .table = "dot11RadioTable", .syntax = DisplayString, .access = ReadWrite, .store = Xml,
     .where = "wlan/inf[id=$]/wepkey[id=2]", .maxLength = 32, .description = "WEP key 2, ASCII or hexadecimal digits."},
    {.name = "dot11WepKeyFormat2", .uses = {{WL, wireless::kSecurity}}, .oid = "2.1.3.3.1.1.1.45",
     .table = "dot11RadioTable", .access = ReadWrite, .store = Xml, .where = "wlan/inf[id=$]/wepkey[id=2]/keyformat",
     .minValue = 1, .maxValue = 2, .description = "Format of WEP key 2: 1 ASCII, 2 hexadecimal."},
    {.name = "dot11WepKeyLength2", .uses = {{WL, wireless::kSecurity}}, .oid = "2.1.3.3.1.1.1.49",
     .table = "dot11RadioTable", .access = ReadWrite, .store = Xml, .where = "wlan/inf[id=$]/wepkey[id=2]/keylength",
     .minValue = 0, .maxValue = 152, .description = "Size of WEP key 2 in bits (64, 128 or 152)."},
    {.name = "dot11WepKey3", .uses = {{WL, wireless::kSecurity}}, .oid = "2.1.3.3.1.1.1.42",
     .table = "dot11RadioTable", .syntax = DisplayString, .access = ReadWrite, .store = Xml,
     .where = "wlan/inf[id=$]/wepkey[id=3]", .maxLength = 32, .description = "WEP key 3, ASCII or hexadecimal digits."},
    {.name = "dot11WepKeyFormat3", .uses = {{WL, wireless::kSecurity}}, .oid = "2.1.3.3.1.1.1.46",
     .table = "dot11RadioTable", .access = ReadWrite, .store = Xml, .where = "wlan/inf[id=$]/wepkey[id=3]/keyformat",
     .minValue = 1, .maxValue = 2, .description = "Format of WEP key 3: 1 ASCII, 2 hexadecimal."},
    {.name = "dot11WepKeyLength3", .uses = {{WL, wireless::kSecurity}}, .oid = "2.1.3.3.1.1.1.50",
     .table = "dot11RadioTable", .access = ReadWrite, .store = Xml, .where = "wlan/inf[id=$]/wepkey[id=3]/keylength",
     .minValue = 0, .maxValue = 152, .description = "Size of WEP key 3 in bits (64, 128 or 152)."},
    {.name = "dot11WepKey4", .uses = {{WL, wireless::kSecurity}}, .oid = "2.1.3.3.1.1.1.43",
     .table = "dot11RadioTable", .syntax = DisplayString, .access = ReadWrite, .store = Xml,
     .where = "wlan/inf[id=$]/wepkey[id=4]", .maxLength = 32, .description = "WEP key 4, ASCII or hexadecimal digits."},
    {.name = "dot11WepKeyFormat4", .uses = {{WL, wireless::kSecurity}}, .oid = "2.1.3.3.1.1.1.47",
     .table = "dot11RadioTable", .access = ReadWrite, .store = Xml, .where = "wlan/inf[id=$]/wepkey[id=4]/keyformat",
     .minValue = 1, .maxValue = 2, .description = "Format of WEP key 4: 1 ASCII, 2 hexadecimal."},
    {.name = "dot11WepKeyLength4", .uses = {{WL, wireless::kSecurity}}, .oid = "2.1.3.3.1.1.1.51",
     .table = "dot11RadioTable", .access = ReadWrite, .store = Xml, .where = "wlan/inf[id=$]/wepkey[id=4]/keylength",
     .minValue = 0, .maxValue = 152, .description = "Size of WEP key 4 in bits (64, 128 or 152)."},
    {.name = "dot11KeyRenewal", .uses = {{WL, wireless::kSecurity}}, .oid = "2.1.3.3.1.1.1.52",
     .table = "dot11RadioTable", .access = ReadWrite, .store = Xml, .where = "wlan/inf[id=$]/autorekey/ssid/enable",
     .minValue = 0, .maxValue = 1, .description = "WPA-Personal key renewal: 0 manual, 1 periodical key change."},
    // The periodical key change of WPA-Personal: when it starts (day 0
    // Sunday to 6, time "HH:MM"), how often (hours) and the key the device
    // generated, which is in force until the next change.
    {.name = "dot11KeyRenewalDay", .uses = {{WL, wireless::kSecurity}}, .oid = "2.1.3.3.1.1.1.60",
     .table = "dot11RadioTable", .access = ReadWrite, .store = Xml, .where = "wlan/inf[id=$]/autorekey/ssid/day",
     .minValue = 0, .maxValue = 6, .description = "Day the periodical key change starts: 0 Sunday to 6 Saturday."},
    {.name = "dot11KeyRenewalTime", .uses = {{WL, wireless::kSecurity}}, .oid = "2.1.3.3.1.1.1.61",
     .table = "dot11RadioTable", .syntax = DisplayString, .access = ReadWrite, .store = Xml,
     .where = "wlan/inf[id=$]/autorekey/ssid/time", .maxLength = 5,
     .description = "Time the periodical key change starts, HH:MM (24-hour clock)."},
    {.name = "dot11KeyRenewalInterval", .uses = {{WL, wireless::kSecurity}}, .oid = "2.1.3.3.1.1.1.62",
     .table = "dot11RadioTable", .access = ReadWrite, .store = Xml, .where = "wlan/inf[id=$]/autorekey/ssid/interval",
     .minValue = 0, .maxValue = 168, .description = "Hours between two key changes, 1 to 168 (0: not set)."},
    {.name = "dot11KeyInForce", .uses = {{WL, wireless::kSecurity}}, .oid = "2.1.3.3.1.1.1.63",
     .table = "dot11RadioTable", .syntax = DisplayString, .store = Xml, .where = "wlan/inf[id=$]/autorekey/ssid/key",
     .maxLength = 64, .description = "The key the device generated for the periodical key change, in force until the next one."},
    {.name = "dot11WepRekeyInterval", .uses = {{WL, wireless::kSecurity}}, .oid = "2.1.3.3.1.1.1.53",
     .table = "dot11RadioTable", .access = ReadWrite, .store = Xml, .where = "wlan/inf[id=$]/d_wep_rekey_interval",
     .minValue = 0, .maxValue = 9999999, .description = "802.1x key update interval, seconds."},
    // NAP of the primary SSID (shared by both bands)
    {.name = "dot11Nap", .uses = {{WL, wireless::kSecurity}}, .oid = "2.1.3.3.1.1.1.114",
     .table = "dot11RadioTable", .access = ReadWrite, .store = Xml, .where = "wlan/inf[id=$]/nap",
     .minValue = 0, .maxValue = 1,
     .description = "Network access protection of the primary SSID with WPA-Enterprise: 1 enabled, 0 disabled."},
};

}  // namespace

// Only .objects is given: the rows name dot11RadioTable, so this family declares no table or node
// of its own. extern gives the const object external linkage so other files can link to it.
extern const Family kSecurityFamily = {.name = "security", .objects = kRows};

// Maps the two stored numbers onto the summary code with one switch on authentication; the cipher
// matters only for open system. Worked: (5, 3), WPA2-Personal with AES, gives 6; (0, 1) gives 11;
// (0, 0) gives 1; (12, 2) falls to default and gives 0.
int32_t security::summaryOf(int64_t authentication, int64_t cipher) {
  // Summary codes do not follow authentication order, since the personal and enterprise kinds swap
  // places, so each case is listed by hand.
  switch (authentication) {
    // Open system is the only case that reads the cipher: WEP (1) turns it into code 11, while no
    // cipher, TKIP, AES or any other value keeps code 1.
    case 0: return cipher == 1 ? 11 : 1;
    // Shared key, 1, becomes 2 whatever its cipher.
    case 1: return 2;
    // Open or shared key, 8, becomes 3, right after the two kinds it joins.
    case 8: return 3;
    // WPA-Personal, 3, becomes 4; in the codes, personal comes before enterprise.
    case 3: return 4;
    // WPA-Enterprise, 2, becomes 5.
    case 2: return 5;
    // WPA2-Personal, 5, becomes 6.
    case 5: return 6;
    // WPA2-Enterprise, 4, becomes 7.
    case 4: return 7;
    // Auto personal, 7, becomes 8.
    case 7: return 8;
    // Auto enterprise, 6, becomes 9.
    case 6: return 9;
    // 802.1x, 9, becomes 10, the highest code reached from authentication alone.
    case 9: return 10;
    // Any other authentication, negative or above 9, gives 0, and the cipher is not consulted.
    default: return 0;
  }
}

}  // namespace kav::device
