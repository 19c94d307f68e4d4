// The QoS functions of the device access library against simulated access
// points: the rule slots a read gives, the writes that go into them, and
// the calls refused before anything is sent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KAV7420apHelp.h"
#include "platform/testing/qt_wait.h"
#include "sim/testing/sim_process.h"
#include "sim/xmlconfig.h"

namespace {

using kav::sim::testing::SimProcess;

std::string Rules(int n) {
  std::string s;
  for (int i = 1; i <= n; ++i) {
    const std::string p = "xml.qos/rules/rule[id=" + std::to_string(i) + "]/";
    s += p + "name = r" + std::to_string(i) + "\n" + p + "enable = 1\n" + p + "host1/start = 10.0.0." +
         std::to_string(i % 250 + 1) + "\n";
  }
  return s;
}

class ApQos : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    kav::testing::ensureApp();
    ASSERT_EQ(apInitSnmpLibrary(), AP_OK);
  }
  static AP_HANDLE Open(const SimProcess& sim, size_t device) {
    AP_HANDLE s = apSnmpOpenSession(38, "rny0043");
    // Walking the full table's 512 rows takes the simulator seconds per
    // answer on a loaded machine under the sanitizers; the time-out is not
    // what this test is about.
    apSnmpSetSession(s, sim.port(), "public", "private", 15000, sim.address(device).c_str(), 1);
    return apAdvQosOpen(s, 0);
  }
  static std::vector<AP_QOS_RULE> Read(AP_HANDLE h) {
    EXPECT_EQ(apStyleModify(h, AP_MASK_QOS, 0), AP_OK);
    EXPECT_EQ(apSnmpSendGetRequest(h, nullptr, nullptr, AP_MODE_SYNC, 0), AP_OK);
    AP_TABLE_PAIR pair{0, nullptr};
    EXPECT_EQ(apAdvQosListGet(h, &pair), AP_OK);
    std::vector<AP_QOS_RULE> rules(static_cast<size_t>(pair.count));
    pair.buffer = rules.data();
    EXPECT_EQ(apAdvQosListGet(h, &pair), AP_OK);
    rules.resize(static_cast<size_t>(pair.count));
    return rules;
  }
  static int Write(AP_HANDLE h, uint32_t mask) {
    EXPECT_EQ(apStyleModify(h, mask, 1), AP_OK);
    return apSnmpSendSetRequest(h, nullptr, nullptr, AP_MODE_SYNC, 0);
  }
};

TEST_F(ApQos, SlotsEditsDeletesAndRefusals) {
  SimProcess sim(2, "[${0}]\n" + Rules(2) + "[${1}]\n" + Rules(512));
  AP_HANDLE h = Open(sim, 0);
  auto rules = Read(h);
  ASSERT_EQ(rules.size(), 3u);  // two rules and the empty slot
  EXPECT_STREQ(rules[0].name, "r1");
  EXPECT_EQ(rules[1].index, 2);
  EXPECT_STREQ(rules[2].name, "");
  EXPECT_EQ(rules[2].index, 3);
  int32_t status = -1, http = -1, automatic = -1, mode = -1;
  EXPECT_EQ(apAdvQosParaGet(h, &status, &http, &automatic, &mode), AP_OK);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(automatic, 1);
  EXPECT_EQ(mode, 1);

  // Refused before anything is sent: a rule without a name, a slot outside
  // the table, a delete of the empty slot, a status that is not 0 or 1.
  AP_QOS_RULE unnamed = rules[2];
  EXPECT_EQ(apAdvQosRuleEdit(h, unnamed), AP_E_ARGUMENT);
  for (int32_t slot : {0, 4, -1}) {
    AP_QOS_RULE r = rules[0];
    r.index = slot;
    EXPECT_EQ(apAdvQosRuleEdit(h, r), AP_E_ARGUMENT) << slot;
  }
  EXPECT_EQ(apAdvQosRuleDel(h, 3), AP_E_ARGUMENT);
  EXPECT_EQ(apAdvQosRuleDel(h, 0), AP_E_ARGUMENT);
  EXPECT_EQ(apAdvQosParaSet(h, 2, 0, 0), AP_E_ARGUMENT);

  // An edit of a rule's own slot carries only what changed.
  AP_QOS_RULE second = rules[1];
  second.enabled = 0;
  ASSERT_EQ(apAdvQosRuleEdit(h, second), AP_OK);
  ASSERT_EQ(Write(h, AP_MASK_QOS_RULES), AP_OK);
  kav::sim::ConfigDoc doc;
  std::string error;
  ASSERT_TRUE(doc.parse(sim.configXml(0), &error)) << error;
  EXPECT_EQ(doc.get("qos/rules/rule[id=$]/enable", 2).value_or(""), "0");
  EXPECT_EQ(doc.get("qos/rules/rule[id=$]/enable", 1).value_or(""), "1");
  // Only the enabled flag was written: elements the rule never had stay absent.
  EXPECT_FALSE(doc.get("qos/rules/rule[id=$]/protocol", 2).has_value());

  ASSERT_EQ(apAdvQosRuleDel(h, 1), AP_OK);
  ASSERT_EQ(Write(h, AP_MASK_QOS_DELETE), AP_OK);
  rules = Read(h);
  ASSERT_EQ(rules.size(), 2u);
  EXPECT_STREQ(rules[0].name, "r2");
  EXPECT_EQ(rules[0].index, 1);
  EXPECT_EQ(rules[0].enabled, 0);

  // A full table offers no empty slot, and no rule goes past it.
  AP_HANDLE full = Open(sim, 1);
  rules = Read(full);
  ASSERT_EQ(rules.size(), 512u);
  EXPECT_STREQ(rules[511].name, "r512");
  AP_QOS_RULE extra = rules[511];
  extra.index = 513;
  EXPECT_EQ(apAdvQosRuleEdit(full, extra), AP_E_ARGUMENT);
}

}  // namespace
