// The VLAN functions of the device access library against simulated access
// points: the texts weighed when VLAN is switched on.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>

#include "KAV7420apHelp.h"
#include "platform/testing/qt_wait.h"
#include "sim/testing/sim_process.h"

namespace {

using kav::sim::testing::SimProcess;

// Three simulated points differ in band count and modes. Each case points the same session at one
// of them and reads its relation texts.
TEST(ApVlan, RelationGivesEachRadiosMode) {
  kav::testing::ensureApp();
  ASSERT_EQ(apInitSnmpLibrary(), AP_OK);
  SimProcess sim(3,
                 "[${0}]\nband_count = 2\nxml.wlan/inf[id=1]/ap_mode = 1\nxml.wlan/inf[id=2]/ap_mode = 3\n"
                 "xml.vlan/limit_admin = both\n"
                 "[${1}]\nband_count = 2\nxml.wlan/inf[id=2]/ap_mode = 4\n"
                 "[${2}]\nband_count = 1\nxml.wlan/inf[id=1]/ap_mode = 2\n");
  struct Case {
    const char* apMode;
    const char* apMode2;
    const char* limitAdmin;
  };
  const Case cases[] = {
      {"WDS with AP", "Wireless Client", "both"},
      {"Access Point", "Wireless Repeater", "disable"},
      {"WDS", "", "disable"},
  };
  AP_HANDLE session = apSnmpOpenSession(38, "rny0043");
  AP_HANDLE h = apAdvVlanOpen(session, 0);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    // Pointing the session at the i-th point before each read lets one VLAN handle serve every
    // case.
    apSnmpSetSession(session, sim.port(), "public", "private", 4000, sim.address(i).c_str(), 1);
    ASSERT_EQ(apStyleModify(h, AP_MASK_VLAN, 0), AP_OK);
    ASSERT_EQ(apSnmpSendGetRequest(h, nullptr, nullptr, AP_MODE_SYNC, 0), AP_OK);
    AP_VLAN_RELATION relation;
    // Filling with 0x55 first means a text the library never writes cannot match what is expected.
    // For example, the single-band point's apMode2 must actually be written as an empty string.
    std::memset(&relation, 0x55, sizeof relation);
    ASSERT_EQ(apAdvVlanGetRelationParam(h, &relation), AP_OK);
    EXPECT_STREQ(relation.apMode, cases[i].apMode);
    EXPECT_STREQ(relation.apMode2, cases[i].apMode2);
    EXPECT_STREQ(relation.limitAdmin, cases[i].limitAdmin);
  }
}

}  // namespace
