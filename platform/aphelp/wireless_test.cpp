// The wireless, AP array and filter accessors against simulated access
// points: what a set writes reads back through the library and through
// net-snmp's tools by MIB name, in the fewest requests.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "KAV7420apHelp.h"
#include "platform/testing/qt_wait.h"
#include "sim/testing/sim_process.h"

namespace {

using kav::sim::testing::SimProcess;

// The fixture starts the library once for the whole suite. Its helpers open a session to the
// simulator, count the requests the point answered, and query values by MIB name through
// net-snmp's snmpget.
class Wireless : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    kav::testing::ensureApp();
    ASSERT_EQ(apInitSnmpLibrary(), AP_OK);
  }

  // Opens a session to the one simulated point, with read community public, write community
  // private and a timeout of 2000.
  AP_HANDLE session(const SimProcess& sim) {
    AP_HANDLE s = apSnmpOpenSession(38, "rny0043");
    apSnmpSetSession(s, sim.port(), "public", "private", 2000, sim.address().c_str(), 1);
    return s;
  }

  // Taking the difference between two calls gives how many requests an operation cost.
  static uint64_t answered(SimProcess& sim) { return sim.stats()[sim.address()].answered; }

  // Reads a handle with a mask; the number of requests it took.
  static uint64_t read(SimProcess& sim, AP_HANDLE h, uint32_t mask) {
    // The mask has to be set before the GET, since that is what decides which groups are read; the
    // return value is ignored.
    apStyleModify(h, mask, 0);
    const uint64_t before = answered(sim);
    EXPECT_EQ(apSnmpSendGetRequest(h, nullptr, nullptr, AP_MODE_SYNC, 0), AP_OK);
    return answered(sim) - before;
  }

  static std::string snmpget(const SimProcess& sim, const std::vector<std::string>& names) {
    // "+KAV7420-MIB" adds the MIB to those loaded and "+dir" adds the source tree's mib directory
    // to the search path. -Oqv prints only the values, one per line, so replies can be compared as
    // newline-joined text.
    std::vector<std::string> argv = {"snmpget", "-m", "+KAV7420-MIB", "-M", "+" KAV_SOURCE_DIR "/mib",
                                     "-v2c", "-c", "public", "-Oqv", sim.address() + ":" + std::to_string(sim.port())};
    argv.insert(argv.end(), names.begin(), names.end());
    auto r = kav::sim::testing::runCommand(argv);
    // A nonzero status fails the check and shows stderr, but the output is still returned.
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
  }
};

TEST_F(Wireless, SettingsOfABandWrittenInOneSetReadBackThroughLibraryAndMib) {
  SimProcess sim(1, "[*]\nband_count = 2\ncountry = JP\nssid_count = 4\n");
  AP_HANDLE s = session(sim);
  AP_HANDLE h = apWirelessOpen(s, 0);
  // The message states the expected breakdown of these five requests.
  EXPECT_EQ(read(sim, h, AP_MASK_WIRELESS_BASIC), 5u)
      << "scalars and radio rows in one GET; each radio's additional SSIDs in one walk and the request that ends it";
  EXPECT_EQ(apWirelessGetBandCount(h), 2);
  EXPECT_EQ(apWirelessGetCurBand(h), AP_BAND_24GHZ);
  EXPECT_EQ(apWirelessMultiSSIDCount(h, 2), 4);
  char country[256], a[256], b[256], c[256];
  int32_t application = -1;
  ASSERT_EQ(apWirelessGetApplication(h, country, &application), AP_OK);
  EXPECT_STREQ(country, "JP");
  ASSERT_EQ(apWirelessGetList(h, 2, a, b, c, nullptr, 0, 0), AP_OK);
  EXPECT_NE(std::string(a).find("100"), std::string::npos) << a;
  EXPECT_STREQ(b, "36 40 44 48");
  EXPECT_STREQ(c, "Auto 6 9 12 18 24 36 48 54");

  // Each setter queues a change in the handle; nothing reaches the point until
  // apSnmpSendSetRequest.
  ASSERT_EQ(apWirelessSetCurBand(h, 2), AP_OK);
  EXPECT_EQ(apWirelessGetCurBand(h), 2);
  ASSERT_EQ(apWirelessSetApplication(h, 2, 1), AP_OK);
  ASSERT_EQ(apWirelessSetApMode(h, 2, 0, 3), AP_OK);
  ASSERT_EQ(apWirelessSetChannel(h, 2, 0, 44, 0, 2), AP_OK);
  AP_WPA_PERSONAL_SETTINGS wpa{};
  wpa.wpaMode = 1;  // WPA2 only
  wpa.cipher = 2;   // AES
  wpa.groupKeyInterval = 3600;
  std::strcpy(wpa.passphrase, "correct horse");
  // The request is in the three-word layout pinned in the wireless records: authentication code 4
  // in the second word and the detail pointer third.
  AP_SECURITY_REQUEST req{0, 4, &wpa};
  ASSERT_EQ(apWirelessSetSecurity(h, 2, 0, 4, &req), AP_OK);
  const uint64_t before = answered(sim);
  ASSERT_EQ(apSnmpSendSetRequest(h, nullptr, nullptr, AP_MODE_SYNC, 0), AP_OK);
  // All the changes queued for band 2 travel in a single SET.
  EXPECT_EQ(answered(sim) - before, 1u) << "one SET of the changed values";
  // Nothing changed since: a set sends nothing.
  ASSERT_EQ(apSnmpSendSetRequest(h, nullptr, nullptr, AP_MODE_SYNC, 0), AP_OK);
  EXPECT_EQ(answered(sim) - before, 1u);
  apHandleClose(h);

  // A fresh handle reads what was written.
  h = apWirelessOpen(s, 0);
  read(sim, h, AP_MASK_WIRELESS_BASIC);
  int32_t mode = -1, second = -1, channel = -1, automatic = -1, width = -1, auth = -1;
  ASSERT_EQ(apWirelessGetApMode(h, 2, 0, &mode, &second), AP_OK);
  EXPECT_EQ(mode, 3);
  EXPECT_EQ(second, 0);
  // A null pointer for the second mode is accepted.
  ASSERT_EQ(apWirelessGetApMode(h, 1, 0, &mode, nullptr), AP_OK);
  EXPECT_EQ(mode, 0) << "the other band is untouched";
  ASSERT_EQ(apWirelessGetChannel(h, 2, 0, &channel, &automatic, &width), AP_OK);
  EXPECT_EQ(channel, 44);
  EXPECT_EQ(automatic, 0);
  EXPECT_EQ(width, 2);
  ASSERT_EQ(apWirelessGetApplication(h, country, &application), AP_OK);
  EXPECT_EQ(application, 2) << "the outdoor application";
  AP_SECURITY_DETAIL detail{};
  AP_SECURITY_REQUEST out{0, 0, &detail};
  // The return value is the security summary and auth is the caller's code; the snmpget below
  // shows the summary stored as 6.
  EXPECT_EQ(apWirelessGetSecurity(h, 2, 0, &auth, &out), 6) << "summary WPA2-Personal";
  EXPECT_EQ(auth, 4);
  EXPECT_EQ(out.authentication, 4);
  EXPECT_EQ(detail.wpaPersonal.wpaMode, 1);
  EXPECT_EQ(detail.wpaPersonal.cipher, 2);
  EXPECT_EQ(detail.wpaPersonal.groupKeyInterval, 3600);
  EXPECT_STREQ(detail.wpaPersonal.passphrase, "correct horse");
  EXPECT_EQ(apWirelessGetSecurity(h, 1, 0, &auth, nullptr), 1) << "band 1 stays open system";
  EXPECT_EQ(auth, 1);
  apHandleClose(h);

  // By MIB name: the library's width 2 is stored as bandwidth 1. Code 4 with WPA mode 1 becomes
  // device authentication 5 (WPA2-P), and AES (2) becomes cipher mode 3, as the wireless records
  // map them.
  EXPECT_EQ(snmpget(sim, {"KAV7420-MIB::dot11ApMode.2", "KAV7420-MIB::dot11Channel.2",
                          "KAV7420-MIB::dot11AutoChannel.2", "KAV7420-MIB::dot11ChannelBandwidth.2",
                          "KAV7420-MIB::wlanApplication.0", "KAV7420-MIB::dot11Authentication.2",
                          "KAV7420-MIB::dot11CipherMode.2", "KAV7420-MIB::dot11WpaPassphrase.2",
                          "KAV7420-MIB::dot11SecuritySummary.2", "KAV7420-MIB::wlanCountryCode.0"}),
            "3\n44\n0\n1\n2\n5\n3\ncorrect horse\n6\nJP\n");
  apHandleClose(s);
}

// The periodical key change of WPA-Personal: written in access point mode
// only, its schedule only when it is on; the device makes the key in force.
TEST_F(Wireless, PeriodicalKeyChangeOfThePrimaryAndAnAdditionalSsid) {
  // Only the first radio is configured here, with additional SSID 2 switched on, so both the
  // primary SSID and SSID 2 can take WPA-Personal.
  SimProcess sim(1, "[*]\nxml.wlan/inf[id=1]/multi/index[id=2]/state = 1\n");
  AP_HANDLE s = session(sim);
  AP_HANDLE h = apWirelessOpen(s, 0);
  read(sim, h, AP_MASK_WIRELESS_BASIC | AP_MASK_WIRELESS_MULTISSID);
  // Builds a WPA2-only AES record whose renewal fields and opMode come from the arguments.
  auto personal = [](int32_t renewal, int32_t day, const char* time, int32_t hours, int32_t opMode) {
    AP_WPA_PERSONAL_SETTINGS p{};
    p.wpaMode = 1;
    p.cipher = 2;
    p.groupKeyInterval = 1800;
    std::strcpy(p.passphrase, "until-the-change");
    p.keyRenewal = renewal;
    p.renewalDay = day;
    std::strcpy(p.renewalTime, time);
    p.renewalHours = hours;
    p.opMode = opMode;
    return p;
  };
  // An ASSERT inside this lambda returns only from the lambda, so the test carries on after a
  // failed write.
  auto write = [&](int ssid, AP_WPA_PERSONAL_SETTINGS p) {
    AP_SECURITY_REQUEST req{0, 4, &p};
    ASSERT_EQ(apWirelessSetSecurity(h, 1, ssid, 4, &req), AP_OK);
    ASSERT_EQ(apSnmpSendSetRequest(h, nullptr, nullptr, AP_MODE_SYNC, 0), AP_OK);
  };
  // Both masks are read again, so the key in force that the device made after the write shows up
  // in the record.
  auto readBack = [&](int ssid) {
    read(sim, h, AP_MASK_WIRELESS_BASIC | AP_MASK_WIRELESS_MULTISSID);
    AP_SECURITY_DETAIL d{};
    AP_SECURITY_REQUEST out{0, 0, &d};
    int32_t auth = 0;
    // Any non-negative summary is accepted; only the WPA-Personal block is checked.
    EXPECT_GE(apWirelessGetSecurity(h, 1, ssid, &auth, &out), 0);
    return d.wpaPersonal;
  };
  write(0, personal(1, 3, "03:30", 24, 0));
  write(2, personal(1, 6, "23:59", 168, 0));
  const AP_WPA_PERSONAL_SETTINGS primary = readBack(0), second = readBack(2);
  EXPECT_EQ(primary.keyRenewal, 1);
  EXPECT_EQ(primary.renewalDay, 3);
  EXPECT_STREQ(primary.renewalTime, "03:30");
  EXPECT_EQ(primary.renewalHours, 24);
  // The device makes a 20-character key in force for each SSID, and the two keys differ.
  EXPECT_EQ(std::strlen(primary.currentKey), 20u) << "the device made the key in force";
  EXPECT_EQ(second.renewalDay, 6);
  EXPECT_STREQ(second.renewalTime, "23:59");
  EXPECT_EQ(second.renewalHours, 168);
  EXPECT_EQ(std::strlen(second.currentKey), 20u);
  EXPECT_STRNE(primary.currentKey, second.currentKey);
  // In the configuration, and by MIB name.
  const std::string xml = sim.configXml();
  const std::vector<std::string> stored = {"<time>03:30</time>", "<interval>24</interval>", "<time>23:59</time>",
                                           "<interval>168</interval>",
                                           "<key>" + std::string(primary.currentKey) + "</key>",
                                           "<key>" + std::string(second.currentKey) + "</key>"};
  for (const std::string& text : stored)
    EXPECT_NE(xml.find(text), std::string::npos) << text;
  // Additional SSID 2's interval is read under its own dot11Mss1 name.
  EXPECT_EQ(snmpget(sim, {"KAV7420-MIB::dot11KeyRenewalDay.1", "KAV7420-MIB::dot11KeyRenewalTime.1",
                          "KAV7420-MIB::dot11KeyRenewalInterval.1", "KAV7420-MIB::dot11KeyInForce.1",
                          "KAV7420-MIB::dot11Mss1KeyRenewalInterval.2"}),
            "3\n03:30\n24\n" + std::string(primary.currentKey) + "\n168\n");

  // Manual keeps the schedule as it is; outside access point mode nothing of
  // the key change is written.
  write(0, personal(0, 0, "", 0, 0));
  const AP_WPA_PERSONAL_SETTINGS manual = readBack(0);
  EXPECT_EQ(manual.keyRenewal, 0);
  EXPECT_EQ(manual.renewalDay, 3);
  EXPECT_STREQ(manual.renewalTime, "03:30");
  EXPECT_EQ(manual.renewalHours, 24);
  // With opMode 1, neither the switch nor the schedule is written, so SSID 2 keeps renewal 1 and
  // 168 hours.
  write(2, personal(0, 1, "01:00", 1, 1));
  EXPECT_EQ(readBack(2).keyRenewal, 1);
  EXPECT_EQ(readBack(2).renewalHours, 168);
  apHandleClose(h);
  apHandleClose(s);
}

TEST_F(Wireless, WepKeyOfTheChosenIndex) {
  SimProcess sim(1);
  AP_HANDLE s = session(sim);
  AP_HANDLE h = apWirelessOpen(s, 0);
  read(sim, h, AP_MASK_WIRELESS_BASIC);
  // Shared key (code 2) with an ASCII 128-bit key in slot 3.
  AP_WEP_SETTINGS wep{};
  wep.encryption = 1;
  wep.keyType = 1;  // ASCII
  wep.keySize = 128;
  wep.keyIndex = 3;
  std::strcpy(wep.key, "abcdefghijklm");
  AP_SECURITY_REQUEST req{0, 2, &wep};
  ASSERT_EQ(apWirelessSetSecurity(h, 1, 0, 2, &req), AP_OK);
  ASSERT_EQ(apSnmpSendSetRequest(h, nullptr, nullptr, AP_MODE_SYNC, 0), AP_OK);
  // A key index outside 1 to 4 changes nothing.
  wep.keyIndex = 9;
  EXPECT_EQ(apWirelessSetSecurity(h, 1, 0, 2, &req), AP_E_ARGUMENT);
  apHandleClose(h);

  h = apWirelessOpen(s, 0);
  read(sim, h, AP_MASK_WIRELESS_BASIC);
  AP_SECURITY_DETAIL detail{};
  AP_SECURITY_REQUEST out{0, 0, &detail};
  int32_t auth = -1;
  // The shared-key summary is 2, and the caller's code is 2 as well.
  EXPECT_EQ(apWirelessGetSecurity(h, 1, 0, &auth, &out), 2) << "summary shared key";
  EXPECT_EQ(auth, 2);
  EXPECT_EQ(detail.wep.encryption, 1);
  EXPECT_EQ(detail.wep.keyIndex, 3);
  EXPECT_EQ(detail.wep.keyType, 1);
  EXPECT_EQ(detail.wep.keySize, 128);
  EXPECT_STREQ(detail.wep.key, "abcdefghijklm");
  // Key 1 keeps its device value; only dot11WepKey3 was written.
  EXPECT_EQ(snmpget(sim, {"KAV7420-MIB::dot11WepKey3.1", "KAV7420-MIB::dot11WepKey1.1"}),
            "abcdefghijklm\n0000000000\n")
      << "the other keys keep theirs";
  apHandleClose(h);
  apHandleClose(s);
}

TEST_F(Wireless, OperationModesThroughTheApArrayAndFilterHandles) {
  // Radio 1 runs in device mode 4, and its partition codes include 9 and x, both outside the value
  // set; band 2 takes the simulator's defaults.
  SimProcess sim(1,
                 "[*]\nband_count = 2\n"
                 "xml.wlan/inf[id=1]/ap_mode = 4\n"
                 "xml.wlan/inf[id=1]/partition/link_integrity = 1\n"
                 "xml.wlan/inf[id=1]/partition/codes = 1,2,0,9,x\n"
                 "xml.wlan/inf[id=1]/multi/state = 1\n");
  AP_HANDLE s = session(sim);
  AP_HANDLE array = apAdvAPArrayOpen(s, 0);
  // The AP array is read with mask 1 in one request.
  EXPECT_EQ(read(sim, array, 1), 1u);
  int32_t mode = 0;
  ASSERT_EQ(apAdvAPArrayApModeGet(array, 1, &mode), AP_OK);
  // The array handle numbers modes one above the device's value: device 4 reads as 5, and band 2's
  // mode reads as 1.
  EXPECT_EQ(mode, 5) << "numbered 1 to 5";
  ASSERT_EQ(apAdvAPArrayApModeGet(array, 2, &mode), AP_OK);
  EXPECT_EQ(mode, 1);
  // Wireless accessors refuse a handle of another kind.
  EXPECT_EQ(apWirelessGetApMode(array, 1, 0, &mode, nullptr), AP_E_HANDLE) << "not a wireless handle";

  AP_HANDLE filter = apAdvFilterOpen(s, 0);
  EXPECT_EQ(read(sim, filter, AP_MASK_FILTER), 2u) << "scalars and radio rows in one GET, the ACL in one walk";
  int32_t link = -1, eth = -1, multi = -1;
  // With a null buffer the call only reports the count needed, which is 8.
  AP_TABLE_PAIR pair{0, nullptr};
  ASSERT_EQ(apAdvFilterWLANPartitionGet(filter, 1, &link, &eth, &mode, &multi, &pair), AP_OK);
  EXPECT_EQ(pair.count, 8);
  // One spare zero byte past the eight codes shows whether anything is written beyond them.
  std::vector<unsigned char> buffer(8 * sizeof(int32_t) + 1, 0);
  pair.buffer = buffer.data();
  ASSERT_EQ(apAdvFilterWLANPartitionGet(filter, 1, &link, &eth, &mode, &multi, &pair), AP_OK);
  EXPECT_EQ(link, 1);
  EXPECT_EQ(eth, 1);
  EXPECT_EQ(mode, 5);
  EXPECT_EQ(multi, 1);
  int32_t codes[8];
  std::memcpy(codes, buffer.data(), sizeof codes);
  // Entries outside the value set, unreadable or missing read as 0 (enabled).
  const int32_t expected[8] = {1, 2, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::vector<int32_t>(codes, codes + 8), std::vector<int32_t>(expected, expected + 8));
  EXPECT_EQ(buffer.back(), 0) << "nothing past the codes";
  // A smaller buffer gets no more than it holds.
  std::vector<int32_t> two(3, -7);
  AP_TABLE_PAIR small{2, two.data()};
  ASSERT_EQ(apAdvFilterWLANPartitionGet(filter, 1, nullptr, nullptr, nullptr, nullptr, &small), AP_OK);
  EXPECT_EQ(small.count, 2);
  EXPECT_EQ(two[2], -7);
  apHandleClose(array);
  apHandleClose(filter);
  apHandleClose(s);
}

// MAC filter: the list's accessors refuse what the device would not keep,
// and the device refuses it too when a peer writes it directly.
TEST_F(Wireless, AccessControlListAddDeleteAndTheirRefusals) {
  SimProcess sim(1, "[*]\nxml.wlan/inf[id=1]/acl/mac[id=1] = 00-11-22-33-44-55\n");
  AP_HANDLE s = session(sim);
  AP_HANDLE filter = apAdvFilterOpen(s, 0);
  read(sim, filter, AP_MASK_FILTER);
  int32_t mode = 0;
  AP_TABLE_PAIR pair{0, nullptr};
  ASSERT_EQ(apAdvFilterACLGet(filter, 1, &mode, &pair), AP_OK);
  // The device's 0 (disabled) reaches the caller as 3.
  EXPECT_EQ(mode, 3) << "0 on the device: disabled";
  EXPECT_EQ(pair.count, 1) << "the empty row for a new address is not an entry";
  const struct {
    const char* mac;
    int rc;
  } adds[] = {
      {"001122334455", AP_E_ARGUMENT},       // listed, with other separators
      {"00:11:22:33:44:5", AP_E_ARGUMENT},   // short
      {"00:11:22:33:44:55:", AP_E_ARGUMENT},
      {"00:11-22:33:44:66", AP_E_ARGUMENT},  // mixed separators
      {"011122334455", AP_E_ARGUMENT},       // a group address
      {"00112233446g", AP_E_ARGUMENT},
      {"00aabbccddee", AP_OK},
      {"00:AA:BB:CC:DD:EE", AP_E_ARGUMENT},  // just added
  };
  // The first add succeeds; the last one is refused because it is the same address in another
  // notation.
  for (const auto& a : adds) EXPECT_EQ(apAdvFilterACLAdd(filter, 1, 0, a.mac), a.rc) << a.mac;
  // Mode 2 is accepted and mode 4 refused.
  EXPECT_EQ(apAdvFilterACLSet(filter, 1, 2), AP_OK);
  EXPECT_EQ(apAdvFilterACLSet(filter, 1, 4), AP_E_ARGUMENT);
  ASSERT_EQ(apSnmpSendSetRequest(filter, nullptr, nullptr, AP_MODE_SYNC, 0), AP_OK);
  // The new address sits in row 2, stored in lowercase with no separators.
  EXPECT_EQ(snmpget(sim, {"KAV7420-MIB::dot11AclMac.2", "KAV7420-MIB::dot11AclMode.1"}), "00aabbccddee\n2\n");

  // Reading again after the write refreshes the rows, so the delete below sees both entries.
  read(sim, filter, AP_MASK_FILTER_AFTER_WRITE);
  EXPECT_EQ(apAdvFilterACLDetete(filter, 1, "00:11:22:33:44:99"), AP_E_ARGUMENT) << "not listed";
  ASSERT_EQ(apAdvFilterACLDetete(filter, 1, "00:11:22:33:44:55"), AP_OK);
  ASSERT_EQ(apSnmpSendSetRequest(filter, nullptr, nullptr, AP_MODE_SYNC, 0), AP_OK);
  read(sim, filter, AP_MASK_FILTER_AFTER_WRITE);
  std::vector<AP_ACL_ENTRY> rows(2);
  pair = {2, rows.data()};
  ASSERT_EQ(apAdvFilterACLGet(filter, 1, nullptr, &pair), AP_OK);
  ASSERT_EQ(pair.count, 1);
  EXPECT_STREQ(rows[0].mac, "00aabbccddee") << "moved up to row 1";
  EXPECT_EQ(rows[0].entry, 1);
  EXPECT_EQ(rows[0].band, 1);

  // The device itself refuses a group address or another text.
  for (const char* text : {"01:00:5E:00:00:01", "hello"}) {
    // This snmpset goes straight to the simulator, past the library; a nonzero status means the
    // point refused the text.
    auto r = kav::sim::testing::runCommand({"snmpset", "-v2c", "-c", "private",
                                            sim.address() + ":" + std::to_string(sim.port()),
                                            ".1.3.6.1.4.1.32473.10.37.38.2.1.13.2.1.2.2", "s", text});
    EXPECT_NE(r.status, 0) << text;
  }
  // The 3 in the last slot is outside the codes 0 to 2.
  int32_t codes[8] = {0, 1, 2, 0, 0, 0, 0, 3};
  AP_TABLE_PAIR partition{8, codes};
  EXPECT_EQ(apAdvFilterWLANPartitionSet(filter, 1, 1, 0, &partition), AP_E_ARGUMENT) << "code 3";
  codes[7] = 2;
  // Exactly eight codes are required; seven are refused.
  partition.count = 7;
  EXPECT_EQ(apAdvFilterWLANPartitionSet(filter, 1, 1, 0, &partition), AP_E_ARGUMENT) << "seven codes";
  partition.count = 8;
  // This point has no second band.
  EXPECT_EQ(apAdvFilterWLANPartitionSet(filter, 2, 1, 0, &partition), AP_E_NO_SUCH_OBJECT) << "single band";
  ASSERT_EQ(apAdvFilterWLANPartitionSet(filter, 1, 1, 0, &partition), AP_OK);
  ASSERT_EQ(apSnmpSendSetRequest(filter, nullptr, nullptr, AP_MODE_SYNC, 0), AP_OK);
  // The codes are stored as comma-separated text.
  EXPECT_EQ(snmpget(sim, {"KAV7420-MIB::dot11PartitionCodes.1", "KAV7420-MIB::dot11LinkIntegrity.1"}),
            "0,1,2,0,0,0,0,2\n1\n");
  apHandleClose(filter);
  apHandleClose(s);
}

TEST_F(Wireless, AnswersOutsideTheValueSetsAndMissingBands) {
  // Mode 7 and authentication 42 are both outside the device's value sets.
  SimProcess sim(1, "[*]\nxml.wlan/inf[id=1]/ap_mode = 7\nxml.wlan/inf[id=1]/authentication = 42\n");
  AP_HANDLE s = session(sim);
  AP_HANDLE h = apWirelessOpen(s, 0);
  read(sim, h, AP_MASK_WIRELESS_BASIC);
  int32_t mode = -1, auth = -1;
  ASSERT_EQ(apWirelessGetApMode(h, 1, 0, &mode, nullptr), AP_OK);
  EXPECT_EQ(mode, 0) << "a mode outside the set reads as access point";
  AP_SECURITY_DETAIL detail{};
  AP_SECURITY_REQUEST out{0, 0, &detail};
  // authenticationOf(42) is 0, so both the summary and the code read as none.
  EXPECT_EQ(apWirelessGetSecurity(h, 1, 0, &auth, &out), 0);
  EXPECT_EQ(auth, 0) << "an authentication outside the set reads as none";
  // A single-band device has no 5 GHz radio; bad arguments change nothing.
  EXPECT_EQ(apWirelessGetBandCount(h), 1);
  EXPECT_EQ(apWirelessGetApMode(h, 2, 0, &mode, nullptr), AP_E_NO_SUCH_OBJECT);
  // Mode 5, width 3, code 7, band 3 and SSID 8 are each refused before any change is queued.
  EXPECT_EQ(apWirelessSetApMode(h, 1, 0, 5), AP_E_ARGUMENT);
  EXPECT_EQ(apWirelessSetChannel(h, 1, 0, 6, 0, 3), AP_E_ARGUMENT);
  EXPECT_EQ(apWirelessSetSecurity(h, 1, 0, 7, nullptr), AP_E_ARGUMENT);
  EXPECT_EQ(apWirelessSetCurBand(h, 3), AP_E_ARGUMENT);
  EXPECT_EQ(apWirelessGetSecurity(h, 1, 8, &auth, nullptr), AP_E_ARGUMENT);
  // 0x7FFF is a handle that was never opened.
  EXPECT_EQ(apWirelessGetCurBand(0x7FFF), AP_E_HANDLE);
  const uint64_t before = answered(sim);
  ASSERT_EQ(apSnmpSendSetRequest(h, nullptr, nullptr, AP_MODE_SYNC, 0), AP_OK);
  // None of the refused calls queued a change, so the send costs no request.
  EXPECT_EQ(answered(sim), before) << "nothing to write";
  apHandleClose(h);
  apHandleClose(s);
}

}  // namespace
