/*
 * Checks DiffConfigXml and ConfigLeaves on small documents: which elements count as settings, how
 * paths are built from tags, ids and sibling counters, the order in which changes are reported,
 * and that a text which does not parse gives nullopt.
 */
#include "template/config_diff.h"

#include <gtest/gtest.h>

namespace kav::tmpl {
namespace {

TEST(ConfigDiff, ChangedAddedAndRemovedLeavesByPath) {
  const char* before =
      "<KAV-7420><sys><name>A</name><user id=\"1\"><name>admin</name></user></sys>"
      "<wlan><inf id=\"1\"><ssid>old</ssid><channel>6</channel><acl><mac>1</mac><mac>2</mac></acl></inf></wlan>"
      "</KAV-7420>";
  const char* after =
      "<KAV-7420><sys><name>A</name><user id=\"1\"><name>root</name></user></sys>"
      "<wlan><inf id=\"1\"><ssid>new</ssid><acl><mac>1</mac></acl><dtim>3</dtim></inf></wlan>"
      "</KAV-7420>";
  auto changes = DiffConfigXml(before, after);
  ASSERT_TRUE(changes);
  // Five changes and no more: sys, wlan, inf and acl hold only child elements and no text of their
  // own, so they are no settings, and sys/name is the same in both.
  ASSERT_EQ(changes->size(), 5u);
  auto at = [&](size_t i) {
    const ConfigChange& c = (*changes)[i];
    return c.path + ":" + c.before.value_or("-") + ">" + c.after.value_or("-");
  };
  EXPECT_EQ(at(0), "sys/user[id=1]/name:admin>root");
  EXPECT_EQ(at(1), "wlan/inf[id=1]/ssid:old>new");
  // Changes come in the document order of after, so the added dtim comes before the two removals,
  // which then follow in the order of before.
  EXPECT_EQ(at(2), "wlan/inf[id=1]/dtim:->3");
  EXPECT_EQ(at(3), "wlan/inf[id=1]/channel:6>-");
  EXPECT_EQ(at(4), "wlan/inf[id=1]/acl/mac[2]:2>-");

  EXPECT_TRUE(DiffConfigXml(before, before)->empty());

  // A WEP key is the text of <wepkey>, beside its format and length.
  const char* keys =
      "<R><wlan><inf id=\"1\"><wepkey id=\"1\">0000000000<keyformat>2</keyformat></wepkey>"
      "<wepkey id=\"2\"><keyformat>2</keyformat></wepkey></inf></wlan></R>";
  const char* newKeys =
      "<R><wlan><inf id=\"1\"><wepkey id=\"1\">1234567890<keyformat>2</keyformat></wepkey>"
      "<wepkey id=\"2\">abcde<keyformat>1</keyformat></wepkey></inf></wlan></R>";
  changes = DiffConfigXml(keys, newKeys);
  ASSERT_TRUE(changes);
  ASSERT_EQ(changes->size(), 3u);
  EXPECT_EQ(at(0), "wlan/inf[id=1]/wepkey[id=1]:0000000000>1234567890");
  // The second key had no text of its own before, so its path was no setting then and now shows as
  // added.
  EXPECT_EQ(at(1), "wlan/inf[id=1]/wepkey[id=2]:->abcde");
  EXPECT_EQ(at(2), "wlan/inf[id=1]/wepkey[id=2]/keyformat:2>1");
  // Reversed, key 1's text and key 2's format change, and key 2's text is reported as removed.
  EXPECT_EQ(DiffConfigXml(newKeys, keys)->size(), 3u);

  // Siblings alike in name and id still have paths of their own.
  auto leaves = ConfigLeaves("<R><inf id=\"1\">a</inf><inf id=\"1\">b</inf><m>c</m><m>d</m><m id=\"1\">e</m></R>");
  ASSERT_TRUE(leaves);
  EXPECT_EQ(*leaves, (std::vector<std::pair<std::string, std::string>>{
                         {"inf[id=1]", "a"}, {"inf[id=1][2]", "b"}, {"m", "c"}, {"m[2]", "d"}, {"m[id=1]", "e"}}));
  changes = DiffConfigXml("<R><inf id=\"1\">a</inf><inf id=\"1\">b</inf></R>", "<R><inf id=\"1\">a</inf></R>");
  ASSERT_TRUE(changes);
  ASSERT_EQ(changes->size(), 1u);
  EXPECT_EQ(at(0), "inf[id=1][2]:b>-");
  EXPECT_FALSE(DiffConfigXml("not xml", after));
  EXPECT_FALSE(DiffConfigXml(before, "<a>x\xCA"));
}

}  // namespace
}  // namespace kav::tmpl
