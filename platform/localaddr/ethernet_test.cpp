// Which interfaces count as Ethernet adapters for the address fallback,
// judged from sysfs folders laid out as the kernel lays them out.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/localaddr/local_address.h"

namespace {

namespace fs = std::filesystem;

class EthernetDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/kav-sysnet-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
  }
  void TearDown() override { fs::remove_all(root_); }

  // One interface folder: its type, its uevent lines and further entries.
  std::string Interface(const std::string& name, const char* type, const std::string& uevent,
                        std::initializer_list<const char*> entries) {
    const std::string dir = root_ + "/" + name;
    fs::create_directories(dir);
    if (type) std::ofstream(dir + "/type") << type << "\n";
    std::ofstream(dir + "/uevent") << "INTERFACE=" << name << "\nIFINDEX=3\n" << uevent;
    for (const char* entry : entries) fs::create_directories(dir + "/" + entry);
    return dir;
  }

  std::string root_;
};

TEST_F(EthernetDevice, OnlyAdaptersOnABusWithoutAKindOfTheirOwn) {
  const struct {
    const char* name;
    const char* type;
    const char* uevent;
    std::initializer_list<const char*> entries;
    bool ethernet;
  } cases[] = {
      {"eth0", "1", "", {"device"}, true},                          // PCI or virtio adapter
      {"enx001122", "1", "", {"device"}, true},                     // USB adapter
      {"wlan0", "1", "DEVTYPE=wlan\n", {"device", "phy80211"}, false},
      {"wlan1", "1", "", {"device", "wireless"}, false},            // older driver, no DEVTYPE
      {"br0", "1", "DEVTYPE=bridge\n", {"bridge"}, false},
      {"bond0", "1", "DEVTYPE=bond\n", {"bonding"}, false},
      {"eth0.5", "1", "DEVTYPE=vlan\n", {}, false},
      {"ifb0", "1", "", {}, false},
      {"veth1", "1", "", {}, false},
      {"dummy0", "1", "", {}, false},
      {"lo", "772", "", {}, false},
      {"sit0", "776", "", {}, false},
      {"gone", nullptr, "", {"device"}, false},                     // no type file
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(kav::localaddr::IsEthernetDevice(Interface(c.name, c.type, c.uevent, c.entries)), c.ethernet);
  }
  EXPECT_FALSE(kav::localaddr::IsEthernetDevice(root_ + "/missing"));
}

}  // namespace
