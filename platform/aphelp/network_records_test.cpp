// The texts of the admin and ARP families as the library takes them apart
// and puts them together.
#include "platform/aphelp/network_records.h"

#include <gtest/gtest.h>

namespace {

using namespace kav::aphelp;
using Ranges = std::vector<std::pair<std::string, std::string>>;

TEST(NetworkRecords, AdminRanges) {
  const struct {
    const char* text;
    Ranges want;
  } cases[] = {
      {"", {}},
      {"   ", {}},
      {"  1.1.1.1 1.1.1.9", {{"1.1.1.1", "1.1.1.9"}}},
      // An absent range ("0.0.0.0") keeps no place; a lone word is dropped.
      {"0.0.0.0 0.0.0.0 2.2.2.1 2.2.2.2 3.3.3.3", {{"2.2.2.1", "2.2.2.2"}}},
      // Four pairs at most.
      {"a b c d e f g h i j", {{"a", "b"}, {"c", "d"}, {"e", "f"}, {"g", "h"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(adminRanges(c.text), c.want);
  }
  EXPECT_EQ(adminRangesText({{"1.1.1.1", "1.1.1.9"}, {"2.2.2.1", "2.2.2.2"}}), "1.1.1.1 1.1.1.9 2.2.2.1 2.2.2.2");
}

TEST(NetworkRecords, ConsoleTimeouts) {
  for (int i = 0; i < 6; ++i) EXPECT_EQ(consoleTimeoutIndex(consoleTimeoutSeconds(i)), i);
  EXPECT_EQ(consoleTimeoutSeconds(5), 0);    // never
  EXPECT_EQ(consoleTimeoutIndex(1234), 2);   // an odd value reads as five minutes
  EXPECT_EQ(consoleTimeoutSeconds(9), 300);
}

TEST(NetworkRecords, ArpGateways) {
  EXPECT_TRUE(arpGateways("").empty());
  EXPECT_TRUE(arpGateways(",, ,").empty());
  const auto list = arpGateways("1.1.1.1 00AA,,2.2.2.2  00BB ,3.3.3.3");
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[1].ip, "2.2.2.2");
  EXPECT_EQ(list[1].mac, "00BB");
  EXPECT_EQ(list[2].mac, "");
  EXPECT_EQ(arpGatewaysText({{"1.1.1.1", "00AA"}, {"2.2.2.2", "00BB"}}), "1.1.1.1 00AA,2.2.2.2 00BB");
  // Hundreds of entries are kept whole.
  std::vector<ArpGateway> many(500, {"10.0.0.1", "001122334455"});
  EXPECT_EQ(arpGateways(arpGatewaysText(many)).size(), 500u);
}

}  // namespace
