/*
 * Holds the fixed table of every scenario key with its help text and an example value, and three
 * functions over it: the table as a span, a membership test that refuses keys not in the table,
 * and the text `--help` prints. The row order of kKeys is the order of that help text. Keys
 * starting "xml." are not listed one by one; the single row "xml.PATH" stands for all of them in
 * the help, and the membership test accepts the prefix instead.
 */
#include "sim/scenario_keys.h"

namespace kav::sim {
namespace {

// In the order --help lists them: the device, its network behaviour, a new
// configuration, then the tables.
constexpr ScenarioKey kKeys[] = {
    {"model", "model name  [KAV-7420]", "KAV-7420"},
    {"fw_version", "firmware version  [1.00.018]", "1.10.002"},
    {"band_count", "1 or 2 radios  [1]", "2"},
    {"eth_mac", "Ethernet MAC, 12 hex digits (':' '-' ok)  [02:4B:b:c:d:00 for a.b.c.d]", "02:4B:01:02:03:00"},
    {"wlan_mac", "MAC of radio 1's primary SSID; radio 2 is +0x10, additional\n\tSSID n adds n  [eth_mac + 0x10]",
     "024B01020310"},
    {"cpu", "CPU utilization in percent, 0..100  [3]", "40"},
    {"mem", "memory utilization in percent, 0..100  [27]", "60"},
    {"wlan_tx_packets", "wireless packets sent  [from the address]", "1000"},
    {"wlan_rx_packets", "wireless packets received  [from the address]", "2000"},
    {"max_clients", "clients per radio before it reports full  [64]", "32"},
    {"country", "country code the device was made for, two capitals  [US]", "JP"},
    {"ssid_count", "SSIDs a radio supports, the primary included, 1..8  [8]", "4"},
    {"sys_object_id", "sysObjectID it reports, dotted (a device of another kind)\n\t[1.3.6.1.4.1.32473.10.37.38]",
     "1.3.6.1.4.1.32473.99.1"},
    {"sys_contact", "sysContact it reports, at most 255 bytes  [empty]", "ops@example.net"},
    {"delay_ms", "delay before every answer, 0..600000  [0]", "100"},
    {"drop_percent", "requests ignored at random, 0..100  [0]", "20"},
    {"drop_seed", "seed of those random losses, 0..4294967295: the same seed loses\n\tthe same requests of the same "
                  "run  [from the address]",
     "7"},
    {"silent", "1: no answers at all  [0]", "1"},
    {"restart_seconds", "silence after a restart, 0..3600  [2]", "1"},
    {"max_message_size", "largest answer in bytes, 64..65507  [4096]", "1500"},
    {"ftp_port", "FTP port of the servers it is sent to  [--ftp-port]", "2121"},
    {"ftp_timeout_seconds", "silence of an FTP server that ends a transfer, 1..600  [10]", "5"},
    {"flash_ms", "time to write a firmware image, 0..600000  [300]", "50"},
    {"ignore_config", "1: a configuration file it is given is reported taken but\n\tsilently not used (a faulty "
                      "device)  [0]",
     "1"},
    {"keep_setting", "PATH: a configuration file it is given is taken, but this element\n\t(PATH as in xml.PATH) keeps "
                     "the device's value (a device that refuses\n\tone setting; repeatable)",
     "wlan/inf[id=1]/ssid"},
    {"lose_config_report", "1: a configuration file it is given is taken, but the transfer is\n\treported failed (its "
                           "report lost)  [0]",
     "1"},
    {"transfer_notices", "0: no notification to the manager when a transfer ends (a device\n\tthat must be asked)  [1]",
     "0"},
    {"root", "root element of a new configuration  [KAV-7420]", "KAV-7420"},
    {"read_community", "read community of a new configuration  [public]", "public"},
    {"write_community", "write community of a new configuration  [private]", "private"},
    {"xml.PATH", "xml.PATH = VALUE: initial value of a new configuration, PATH as\n\tin the device model, e.g. "
                 "xml.wlan/inf[id=1]/ssid = Office (repeatable)",
     "Office"},
    {"client", "MAC BAND AUTH RSSI PSM SSID_INDEX: an associated client; BAND 0\n\t2.4 GHz, 1 5 GHz; AUTH 1..11; "
               "PSM 0/1; SSID_INDEX the rest of the line",
     "00:11:22:33:44:01 0 6 -40 1 1"},
    {"neighbour", "BAND|CHANNEL|BSSID|BAND_TEXT|SSID|LAST_SEEN|CLASS|STATUS: a detected\n\taccess point",
     "1|6|00:11:22:33:44:55|2.4GHz|Cafe|1s|AP|active"},
    {"station", "BAND|MAC|MODE|AUTH|SIGNAL|PSM|SSID: a station of the station table;\n\tBAND 1 2.4 GHz, 2 5 GHz; "
                "SIGNAL in percent; PSM a text such as \"on\"",
     "1|001122334401|dot11n|WPA2|80|on|Office"},
    {"wds_peer", "BAND|INDEX|MAC|AUTH|SIGNAL|NAME|STATUS: a row of the WDS peer table;\n\tINDEX the link 1..8, "
                 "MAC 12 hex digits, STATUS \"empty\" for a slot\n\twithout a peer",
     "1|1|001122334401|WPA2|70|Bridge|connected"},
    {"log", "LINE: a line of the device's log, e.g. \"2026/01/02 10:00:00 |\n\t[notice] System started\"",
     "2026/01/02 10:00:00 | [notice] System started"},
    {"dhcp_state", "state of the DHCP server function, 0..255  [0]", "1"},
    {"dhcp_lease", "HOST|MAC|IP|LEASE_TEXT: a lease of the DHCP server's pool", "pc|001122334401|192.168.0.100|1 day"},
    {"dhcp_static_lease", "HOST|MAC|IP: a reserved address handed out", "printer|001122334402|192.168.0.10"},
    {"vlan_port", "NAME|TAGGED|UNTAGGED|PVID: a row of the VLAN port view", "LAN|2,3|1|1"},
    {"survey", "BAND|CHANNEL|SIGNAL|BSSID|SECURITY|SSID: an access point the basic\n\twireless page's site survey "
               "finds; SIGNAL 0..100",
     "1|6|70|00:11:22:33:44:55|WPA2|Cafe"},
    {"wds_survey", "BAND|CHANNEL|SIGNAL|BSSID|SECURITY|SSID: the same for a WDS radio's\n\tsurvey",
     "1|6|70|00:11:22:33:44:55|WPA2|Bridge"},
    {"mac_scan", "MAC: a station the MAC filter page's scan finds", "00:11:22:33:44:66"},
    {"ap_array_scan", "0|1: whether the device may scan for AP arrays  [1]", "0"},
    {"ap_array", "NAME|MASTER_IP|MAC|MASTERS|BACKUP_MASTERS|SLAVES|TOTAL: an AP array\n\tthe array scan finds",
     "Hall|192.168.0.2|001122334401|1|1|3|5"},
    {"ap_array_member", "ROLE|IP|MAC|LOCATION: a member of the device's own array; ROLE 1\n\tmaster, 2 backup "
                        "master, 3 slave",
     "3|192.168.0.3|001122334403|Hall"},
};

}  // namespace

// The span's length is deduced from the array, so a row added to kKeys is served here, checked by
// isScenarioKey and printed by scenarioKeysHelp with no other change.
std::span<const ScenarioKey> scenarioKeys() { return kKeys; }

bool isScenarioKey(std::string_view key) {
  // Only the prefix is checked here, so any path after "xml." passes, even an empty or malformed
  // one; the tests show the parser refusing a bad path separately with "bad element path".
  if (key.starts_with("xml.")) return true;
  // Linear, exact and case-sensitive comparison against every listed key, so a misspelled or
  // upper-cased key returns false.
  for (const ScenarioKey& k : kKeys)
    if (key == k.key) return true;
  return false;
}

// Each entry starts with two blanks and the key, and the help text begins in column 20.
// Continuation lines are indented to the same column.
std::string scenarioKeysHelp() {
  std::string out;
  for (const ScenarioKey& k : kKeys) {
    std::string line = "  ";
    line += k.key;
    // A key shorter than 18 characters is padded to column 20 ("  model" is 7 characters and gets
    // 13 blanks). A longer one gets exactly one blank ("  ftp_timeout_seconds" is 21 characters
    // and becomes 22). So the key is always followed by at least one space, which the test
    // searching for "\n  key " relies on.
    line.resize(line.size() < 20 ? 20 : line.size() + 1, ' ');
    // Every tab becomes 20 blanks. Because help texts put a tab only right after '\n', each
    // continuation line starts under the help column. Newlines are copied unchanged, so one entry
    // can span several output lines.
    for (const char* c = k.help; *c; ++c) line += *c == '\t' ? std::string(20, ' ') : std::string(1, *c);
    out += line + "\n";
  }
  return out;
}

}  // namespace kav::sim
