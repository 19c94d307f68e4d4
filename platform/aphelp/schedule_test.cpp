// The schedule accessors against a simulated access point: the device
// keeps one rule per SSID whatever the caller asks, and the rule switches
// reach the rules they name.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "KAV7420apHelp.h"
#include "platform/testing/qt_wait.h"
#include "sim/testing/sim_process.h"

namespace {

using kav::sim::testing::SimProcess;

// Fixture whose helpers open a schedule-list handle on a simulated device, exchange values with it
// and read the rules back; the library is initialised once for the whole suite.
class ScheduleLibrary : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    kav::testing::ensureApp();
    ASSERT_EQ(apInitSnmpLibrary(), AP_OK);
  }
  static AP_HANDLE open(const SimProcess& sim) {
    AP_HANDLE s = apSnmpOpenSession(38, "rny0043");
    // The session points at the simulator's own port and address, so each test talks only to the
    // SimProcess it created.
    apSnmpSetSession(s, sim.port(), "public", "private", 2000, sim.address().c_str(), 1);
    return apAdvScheduleListOpen(s, 0);
  }
  // A write sends with apSnmpSendSetRequest and a read with apSnmpSendGetRequest, both in
  // AP_MODE_SYNC.
  static int sync(AP_HANDLE h, bool write) {
    return write ? apSnmpSendSetRequest(h, nullptr, nullptr, AP_MODE_SYNC, 0)
                 : apSnmpSendGetRequest(h, nullptr, nullptr, AP_MODE_SYNC, 0);
  }
  // Reads in two passes: the first call finds the rules pointer null after the memset and learns
  // only the count, the second fills a buffer of that size. With no rules, count is 0 and the
  // vector stays empty.
  static std::vector<AP_SCHEDULE_RULE> rules(AP_HANDLE h, int32_t* state, AP_SCHEDULE_LIST& list) {
    std::memset(&list, 0, sizeof list);
    EXPECT_EQ(apAdvScheduleList(h, state, &list), AP_OK);
    std::vector<AP_SCHEDULE_RULE> out(static_cast<size_t>(list.count));
    list.rules = out.data();
    EXPECT_EQ(apAdvScheduleList(h, state, &list), AP_OK);
    // Trims to the count the second call reports.
    out.resize(static_cast<size_t>(list.count));
    return out;
  }
  // The name is copied with strcpy, so it must fit r.name including its terminator.
  static AP_SCHEDULE_RULE rule(const char* name, int ssidIndex) {
    AP_SCHEDULE_RULE r{};
    std::strcpy(r.name, name);
    std::strcpy(r.timeFrame, "allday");
    r.allDay = 1;
    r.ssidIndex = ssidIndex;
    return r;
  }
};

TEST_F(ScheduleLibrary, OneRulePerSsidAndSwitchesByNumber) {
  SimProcess sim(1);
  AP_HANDLE h = open(sim);
  ASSERT_EQ(sync(h, false), AP_OK);
  AP_SCHEDULE_LIST list;
  int32_t state = -1;
  // A fresh simulator has no rules, and the state reads 0.
  EXPECT_TRUE(rules(h, &state, list).empty());
  EXPECT_EQ(state, 0);
  EXPECT_STREQ(list.modeText[0], "Access Point");
  EXPECT_STREQ(list.modeText[1], "INVALID NODE");
  EXPECT_STREQ(list.ssidName[0], "kav7420");
  EXPECT_STREQ(list.ssidName[3], "kav7420-3");
  EXPECT_STREQ(list.ssidName[8], "");

  // Two rules; a second one for an SSID, or an index out of range, is refused.
  const AP_SCHEDULE_RULE a = rule("A", 0), b = rule("B", 5), again = rule("C", 5), wild = rule("D", 16);
  // Rule A on SSID 0 is added and the schedule switched on, then written and read back, so the
  // next add sees A on the device.
  EXPECT_EQ(apAdvScheduleAdd(h, 0, &a), AP_OK);
  ASSERT_EQ(apAdvScheduleSetState(h, 1, nullptr), AP_OK);
  ASSERT_EQ(sync(h, true), AP_OK);
  ASSERT_EQ(sync(h, false), AP_OK);
  EXPECT_EQ(apAdvScheduleAdd(h, 0, &again), AP_OK);
  ASSERT_EQ(sync(h, true), AP_OK);
  ASSERT_EQ(sync(h, false), AP_OK);
  // SSID 5 now has rule C, so B on the same SSID is refused, and D's index 16 is out of range.
  EXPECT_EQ(apAdvScheduleAdd(h, 0, &b), AP_E_ARGUMENT);
  EXPECT_EQ(apAdvScheduleAdd(h, 0, &wild), AP_E_ARGUMENT);
  EXPECT_EQ(apAdvScheduleEdit(h, &b, 0), AP_E_ARGUMENT) << "rule 2 has SSID 5";
  EXPECT_EQ(apAdvScheduleEdit(h, &a, 2), AP_E_ARGUMENT) << "no third rule";
  // SSID 7 has no rule, so deleting by it is refused.
  EXPECT_EQ(apAdvScheduleDelete(h, 7), AP_E_ARGUMENT);
  auto got = rules(h, &state, list);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(state, 1);
  EXPECT_EQ(got[1].number, 2);
  EXPECT_STREQ(got[1].name, "C");
  // The device reports the "allday" time frame back in its own wording.
  EXPECT_STREQ(got[1].timeFrame, "All Day(s)");
  EXPECT_STREQ(got[1].dayText, "All Week");
  EXPECT_STREQ(got[1].ssidName, "kav7420-5");
  EXPECT_EQ(got[1].enabled, 1);

  // A switch record naming rule 2 reaches rule 2 wherever it stands.
  AP_SCHEDULE_RULE off{};
  // A switch record that carries only the rule number 2, with enabled left at 0.
  off.number = 2;
  AP_TABLE_PAIR table{1, &off};
  ASSERT_EQ(apAdvScheduleSetState(h, 1, &table), AP_OK);
  ASSERT_EQ(sync(h, true), AP_OK);
  ASSERT_EQ(sync(h, false), AP_OK);
  got = rules(h, &state, list);
  ASSERT_EQ(got.size(), 2u);
  // Rule 1 was not named and stays on.
  EXPECT_EQ(got[0].enabled, 1);
  EXPECT_EQ(got[1].enabled, 0);

  // Deleting by SSID moves the later rule up.
  ASSERT_EQ(apAdvScheduleDelete(h, 0), AP_OK);
  ASSERT_EQ(sync(h, true), AP_OK);
  ASSERT_EQ(sync(h, false), AP_OK);
  got = rules(h, &state, list);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_STREQ(got[0].name, "C");
  EXPECT_EQ(got[0].number, 1);
}

}  // namespace
