// The system group seen through net-snmp's own tools: what a manager that
// knows nothing of the device reads first, and the walk from it into the
// device's subtree.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "device/model.h"
#include "sim/testing/sim_process.h"

namespace {

using kav::sim::testing::runCommand;
using kav::sim::testing::SimProcess;

const std::string kEnt = "1.3.6.1.4.1.32473.10.37.38";

std::string tool(const char* name, const std::string& version, const std::string& peer,
                 std::vector<std::string> args) {
  std::vector<std::string> argv = {name, version, "-c", "public", "-t", "1", "-r", "1", "-On", peer};
  argv.insert(argv.end(), args.begin(), args.end());
  auto r = runCommand(argv);
  return r.out + r.err;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// The names of a walk in the order it gave them, without the endOfMibView
// binding that snmpwalk prints after the last.
std::vector<std::string> names(const std::string& walk) {
  std::vector<std::string> out;
  for (const std::string& l : lines(walk))
    if (!l.empty() && l[0] == '.' && l.find("No more variables left") == std::string::npos)
      out.push_back(l.substr(0, l.find(' ')));
  return out;
}

const char kScenario[] = R"([*]
xml.sys/name = Hall
xml.sys/location = Ground floor
sys_contact = ops@example.net
fw_version = 1.10.002
[${1}]
model = XR-200
sys_object_id = 1.3.6.1.4.1.32473.99.1
)";

TEST(SimSystemGroup, WhatNetSnmpsToolsRead) {
  SimProcess sim(2, kScenario);
  const std::string walk = tool("snmpwalk", "-v2c", sim.peer(0), {"1.3.6.1.2.1.1"});
  const std::vector<std::string> got = lines(walk);
  ASSERT_EQ(got.size(), 7u) << walk;
  EXPECT_EQ(got[0], ".1.3.6.1.2.1.1.1.0 = STRING: \"KAV-7420 Wireless Access Point, firmware 1.10.002\"");
  EXPECT_EQ(got[1], ".1.3.6.1.2.1.1.2.0 = OID: ." + kEnt);
  EXPECT_TRUE(std::regex_match(got[2], std::regex(R"(\.1\.3\.6\.1\.2\.1\.1\.3\.0 = Timeticks: \(\d+\) .*)"))) << got[2];
  EXPECT_EQ(got[3], ".1.3.6.1.2.1.1.4.0 = STRING: \"ops@example.net\"");
  EXPECT_EQ(got[4], ".1.3.6.1.2.1.1.5.0 = STRING: \"Hall\"");
  EXPECT_EQ(got[5], ".1.3.6.1.2.1.1.6.0 = STRING: \"Ground floor\"");
  EXPECT_EQ(got[6], ".1.3.6.1.2.1.1.7.0 = INTEGER: 2");

  // A device of another kind.
  EXPECT_EQ(tool("snmpget", "-v2c", sim.peer(1), {"1.3.6.1.2.1.1.1.0", "1.3.6.1.2.1.1.2.0"}),
            ".1.3.6.1.2.1.1.1.0 = STRING: \"XR-200 Wireless Access Point, firmware 1.10.002\"\n"
            ".1.3.6.1.2.1.1.2.0 = OID: .1.3.6.1.4.1.32473.99.1\n");

  // Instances the group lacks, and objects it does not have.
  EXPECT_EQ(tool("snmpget", "-v2c", sim.peer(0), {"1.3.6.1.2.1.1.5.1", "1.3.6.1.2.1.1.8.0"}),
            ".1.3.6.1.2.1.1.5.1 = No Such Instance currently exists at this OID\n"
            ".1.3.6.1.2.1.1.8.0 = No Such Object available on this agent at this OID\n");
}

TEST(SimSystemGroup, AWalkGoesFromTheGroupIntoTheSubtreeInOrder) {
  SimProcess sim(2, kScenario);
  // From the top: the group, then every instance of the subtree, the same
  // with GETNEXT in both versions and GETBULK of any size.
  const std::vector<std::string> all = names(tool("snmpwalk", "-v2c", sim.peer(), {"1.3"}));
  ASSERT_GT(all.size(), 8u);
  EXPECT_EQ(std::vector<std::string>(all.begin(), all.begin() + 8),
            (std::vector<std::string>{".1.3.6.1.2.1.1.1.0", ".1.3.6.1.2.1.1.2.0", ".1.3.6.1.2.1.1.3.0",
                                      ".1.3.6.1.2.1.1.4.0", ".1.3.6.1.2.1.1.5.0", ".1.3.6.1.2.1.1.6.0",
                                      ".1.3.6.1.2.1.1.7.0", "." + kEnt + ".1.1.0"}));
  EXPECT_EQ(std::vector<std::string>(all.begin() + 7, all.end()),
            names(tool("snmpwalk", "-v2c", sim.peer(), {"1.3.6.1.4.1.32473"})));
  EXPECT_TRUE(std::is_sorted(all.begin(), all.end(), [](const std::string& a, const std::string& b) {
    return kav::device::parseOid(a) < kav::device::parseOid(b);
  }));
  EXPECT_EQ(names(tool("snmpwalk", "-v1", sim.peer(), {"1.3"})), all);
  for (const char* reps : {"-Cr1", "-Cr5", "-Cr60"})
    EXPECT_EQ(names(tool("snmpbulkwalk", "-v2c", sim.peer(), {reps, "1.3"})), all) << reps;
}

TEST(SimSystemGroup, NameAndLocationAreTheConfigurations) {
  SimProcess sim(2, kScenario);
  auto set = [&](std::vector<std::string> args) {
    std::vector<std::string> argv = {"snmpset", "-v2c", "-c", "private", "-t", "1", "-r", "1", "-On", sim.peer()};
    argv.insert(argv.end(), args.begin(), args.end());
    auto r = runCommand(argv);
    return r.out + r.err;
  };
  EXPECT_EQ(set({"1.3.6.1.2.1.1.5.0", "s", "Roof", "1.3.6.1.2.1.1.6.0", "s", "Attic"}),
            ".1.3.6.1.2.1.1.5.0 = STRING: \"Roof\"\n.1.3.6.1.2.1.1.6.0 = STRING: \"Attic\"\n");
  EXPECT_EQ(tool("snmpget", "-v2c", sim.peer(), {kEnt + ".1.9.0", kEnt + ".1.10.0"}),
            "." + kEnt + ".1.9.0 = STRING: \"Roof\"\n." + kEnt + ".1.10.0 = STRING: \"Attic\"\n");
  EXPECT_NE(sim.configXml().find("<name>Roof</name>"), std::string::npos);
  // The model's own checks hold for the group's names too; the rest is read-only.
  EXPECT_NE(set({"1.3.6.1.2.1.1.5.0", "s", std::string(65, 'x')}).find("wrongLength"), std::string::npos);
  EXPECT_NE(set({"1.3.6.1.2.1.1.1.0", "s", "Other"}).find("notWritable"), std::string::npos);
  EXPECT_NE(set({"1.3.6.1.2.1.1.4.0", "s", "me"}).find("notWritable"), std::string::npos);
  EXPECT_EQ(tool("snmpget", "-v2c", sim.peer(), {"1.3.6.1.2.1.1.5.0"}), ".1.3.6.1.2.1.1.5.0 = STRING: \"Roof\"\n");
}

}  // namespace
