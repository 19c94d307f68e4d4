// The multi-SSID accessors against a simulated access point: what a set
// writes for an additional SSID lands in the device's configuration (what a
// backup carries) and reads back; summaries and the WDS with AP rule; bad
// arguments.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "KAV7420apHelp.h"
#include "platform/testing/qt_wait.h"
#include "sim/testing/sim_process.h"

namespace {

using kav::sim::testing::SimProcess;

class MultiSsid : public ::testing::Test {
 protected:
  // One simulator serves the whole suite, so configuration written by one test stays visible to
  // the later ones.
  static void SetUpTestSuite() {
    kav::testing::ensureApp();
    ASSERT_EQ(apInitSnmpLibrary(), AP_OK);
    // SSID 2 in use with WPA2-Enterprise, SSID 3 with WEP on key 2.
    sim_ = new SimProcess(1,
                          "[*]\n"
                          "xml.wlan/inf[id=1]/multi/index[id=2]/state = 1\n"
                          "xml.wlan/inf[id=1]/multi/index[id=2]/auth = 4\n"
                          "xml.wlan/inf[id=1]/multi/index[id=2]/cipher = 3\n"
                          "xml.wlan/inf[id=1]/multi/index[id=3]/state = 1\n"
                          "xml.wlan/inf[id=1]/multi/index[id=3]/cipher = 1\n"
                          "xml.wlan/inf[id=1]/multi/index[id=3]/wep_key_index = 2\n"
                          "xml.wlan/inf[id=1]/wepkey[id=2] = 1234567890\n");
  }
  static void TearDownTestSuite() {
    delete sim_;
    sim_ = nullptr;
  }
  // Each test reads the multi-SSID values first. Change calls compare against these read values,
  // so a set writes only what differs.
  void SetUp() override {
    session_ = apSnmpOpenSession(38, "rny0043");
    apSnmpSetSession(session_, sim_->port(), "public", "private", 2000, sim_->address().c_str(), 1);
    h_ = apWirelessOpen(session_, 0);
    Read(AP_MASK_WIRELESS_MULTISSID);
  }
  void TearDown() override {
    apHandleClose(h_);
    apHandleClose(session_);
  }
  // The mask chosen through apStyleModify decides which objects the synchronous get reads.
  void Read(uint32_t mask) {
    apStyleModify(h_, mask, 0);
    ASSERT_EQ(apSnmpSendGetRequest(h_, nullptr, nullptr, AP_MODE_SYNC, 0), AP_OK);
  }
  void Write() { ASSERT_EQ(apSnmpSendSetRequest(h_, nullptr, nullptr, AP_MODE_SYNC, 0), AP_OK); }
  // Searches the simulator's configuration text, which is what a backup carries, for the given
  // fragment.
  static bool InXml(const std::string& text) { return sim_->configXml(0).find(text) != std::string::npos; }

  static SimProcess* sim_;
  AP_HANDLE session_ = 0, h_ = 0;
};
SimProcess* MultiSsid::sim_ = nullptr;

TEST_F(MultiSsid, AnAdditionalSsidWrittenReachesTheConfigurationAndReadsBack) {
  const char name[] = "guest net";
  // The last argument 0 hides the SSID: the configuration then holds ssid_hidden 1, and the get
  // reports visible 0.
  ASSERT_EQ(apWirelessSetSSID(h_, 1, 1, name, 9, 0), AP_OK);
  ASSERT_EQ(apWirelessSetMultiParamiter(h_, 1, 1, 0, 5), AP_OK);
  AP_SECURITY_DETAIL block{};
  block.wpaPersonal.wpaMode = 1;  // WPA2 only
  block.wpaPersonal.cipher = 2;   // AES
  block.wpaPersonal.groupKeyInterval = 3600;
  std::strcpy(block.wpaPersonal.passphrase, "sesame-open");
  block.wpaPersonal.keyRenewal = 1;
  // opMode stays 0 from value-initialisation (access point mode), so the key renewal switch is
  // taken too.
  AP_SECURITY_REQUEST request{0, 4, &block.wpaPersonal};
  ASSERT_EQ(apWirelessSetSecurity(h_, 1, 1, 4, &request), AP_OK);
  ASSERT_EQ(apWirelessSetMssIndividualState(h_, 1, 1, 1), AP_OK);
  ASSERT_EQ(apWirelessSetMultiParamiter(h_, 1, 0, 1, 6), AP_OK);
  ASSERT_EQ(apWirelessSetMultiSSID(h_, 1, 1, 1, 0), AP_OK);
  Write();
  for (const char* text : {"<ssid>guest net</ssid>", "<ssid_hidden>1</ssid_hidden>", "<passphrase>sesame-open</passphrase>",
                           "<priority>5</priority>", "<priority>6</priority>"})
    EXPECT_TRUE(InXml(text)) << text;

  Read(AP_MASK_WIRELESS_MULTISSID);
  char ssid[256] = {};
  int32_t visible = -1, wmm = -1, priority = -1, state = -1, multi = -1, prio = -1, auth = -1;
  ASSERT_EQ(apWirelessGetSSID(h_, 1, 1, ssid, nullptr, &visible), AP_OK);
  EXPECT_STREQ(ssid, "guest net");
  EXPECT_EQ(visible, 0);
  ASSERT_EQ(apWirelessGetMultiParamiter(h_, 1, 1, &wmm, &priority), AP_OK);
  EXPECT_EQ(wmm, 0);
  EXPECT_EQ(priority, 5);
  ASSERT_EQ(apWirelessGetMssIndividualState(h_, 1, 1, &state), AP_OK);
  EXPECT_EQ(state, 1);
  ASSERT_EQ(apWirelessGetMultiSSID(h_, 1, &multi, &prio, 0), AP_OK);
  EXPECT_EQ(multi, 1);
  EXPECT_EQ(prio, 1);
  AP_SECURITY_DETAIL detail{};
  AP_SECURITY_REQUEST out{0, 0, &detail};
  // The call returns the summary code, and auth receives the authentication code.
  EXPECT_EQ(apWirelessGetSecurity(h_, 1, 1, &auth, &out), 6) << "WPA2-Personal";
  EXPECT_EQ(auth, 4);
  EXPECT_STREQ(detail.wpaPersonal.passphrase, "sesame-open");
  EXPECT_EQ(detail.wpaPersonal.groupKeyInterval, 3600);
  EXPECT_EQ(detail.wpaPersonal.keyRenewal, 1);
  // The primary SSID is untouched and always in use.
  ASSERT_EQ(apWirelessGetSSID(h_, 1, 0, ssid, nullptr, &visible), AP_OK);
  EXPECT_STREQ(ssid, "kav7420");
  ASSERT_EQ(apWirelessGetMssIndividualState(h_, 1, 0, &state), AP_OK);
  EXPECT_EQ(state, 1);
}

TEST_F(MultiSsid, WepUsesTheRadiosKeysAndTheWdsWithApRuleOpensEnterpriseSsids) {
  AP_SECURITY_DETAIL detail{};
  AP_SECURITY_REQUEST out{0, 0, &detail};
  int32_t auth = -1;
  EXPECT_EQ(apWirelessGetSecurity(h_, 1, 3, &auth, &out), 11) << "open system with WEP";
  EXPECT_EQ(detail.wep.keyIndex, 2);
  EXPECT_EQ(detail.wep.encryption, 1);
  EXPECT_STREQ(detail.wep.key, "1234567890") << "the radio's second key";

  // Entries start at -1, so an entry the call leaves alone fails its check.
  int32_t codes[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
  ASSERT_EQ(apWirelessGetMultiSsidAuthentication(h_, codes, 1), AP_OK);
  // Entry i is SSID i, and -1 marks an entry not checked.
  const int32_t kCodes[8] = {1, -1, 7, 11, 0, 0, 0, 0};  // SSIDs not in use read 0 (SSID 1: another test's)
  for (int i = 0; i < 8; ++i) {
    if (kCodes[i] >= 0) {
      EXPECT_EQ(codes[i], kCodes[i]) << i;
    }
  }

  // Encryption off leaves the radio's key (other SSIDs use it) alone.
  AP_SECURITY_DETAIL off{};
  // Encryption stays 0, so the radio's key 2 must not be cleared even though the key text is
  // empty.
  off.wep.keyIndex = 2;
  AP_SECURITY_REQUEST offRequest{0, 1, &off.wep};
  ASSERT_EQ(apWirelessSetSecurity(h_, 1, 3, 1, &offRequest), AP_OK);
  // Only the set entry for SSID 2 is reset under the WDS with AP rule, and it becomes open system.
  const int32_t resets[4] = {0, 0, 1, 0};
  ASSERT_EQ(apWirelessSetMultiSsidAuthentication(h_, resets, 1), AP_OK);
  Write();
  EXPECT_TRUE(InXml("1234567890")) << "key 2 kept";
  Read(AP_MASK_WIRELESS_BASIC);
  ASSERT_EQ(apWirelessGetMultiSsidAuthentication(h_, codes, 1), AP_OK);
  EXPECT_EQ(codes[2], 1) << "WPA2-Enterprise became open system";
  EXPECT_EQ(codes[3], 1) << "WEP switched off";
}

// The array's initialiser runs every call before anything is written. The Write below must then
// leave the configuration unchanged, which proves that no rejected call queued a change.
TEST_F(MultiSsid, BadArgumentsChangeNothing) {
  int32_t state = 0;
  const int32_t resets[4] = {};
  struct Case {
    const char* what;
    int result;
  } cases[] = {
      {"index 8", apWirelessGetMssIndividualState(h_, 1, 8, &state)},
      {"primary taken out of use", apWirelessSetMssIndividualState(h_, 1, 0, 0)},
      {"priority 8", apWirelessSetMultiParamiter(h_, 1, 2, 1, 8)},
      {"no 5 GHz radio", apWirelessSetMultiSSID(h_, 2, 1, 0, 0)},
      {"band 3", apWirelessGetMultiSsidAuthentication(h_, nullptr, 3)},
      {"SSID of 33 characters", apWirelessSetSSID(h_, 1, 2, "123456789012345678901234567890123", 33, 1)},
      {"not a wireless handle", apWirelessSetMultiSsidAuthentication(session_, resets, 1)},
  };
  // The order matches the cases above, one result each.
  const int kExpected[] = {AP_E_ARGUMENT, AP_E_ARGUMENT, AP_E_ARGUMENT, AP_E_NO_SUCH_OBJECT, AP_E_ARGUMENT,
                           AP_E_ARGUMENT, AP_E_HANDLE};
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].result, kExpected[i]) << cases[i].what;
  const std::string before = sim_->configXml(0);
  Write();
  EXPECT_EQ(sim_->configXml(0), before);
}

}  // namespace
