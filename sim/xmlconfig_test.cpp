/*
 * Tests ConfigDoc with gtest through its public methods: path lookup and creation, child lists,
 * row removal with renumbering, device defaults, the cached text with undo, atomic saving, and
 * texts from outside. Each test parses its own inline XML, so no state is shared. The kept-text
 * test runs each changing method on a fresh document from one case table and checks the text, an
 * earlier copy and undo after it.
 */
#include "sim/xmlconfig.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "sim/files.h"

namespace {

using kav::sim::ConfigDoc;

TEST(ConfigDoc, PathsFindCreateAndClear) {
  ConfigDoc doc;
  std::string error;
  // The second inf's attribute is spelled "ID", which the predicate tests below depend on; the
  // wepkey holds text followed by a child element.
  ASSERT_TRUE(doc.parse(R"(<KAV-7420><wlan><inf id="1"><ssid>one</ssid></inf><inf ID="x"><ssid>ex</ssid></inf>
    <inf id="2"><ssid>two</ssid><wepkey id="1">0000000000<keyformat>2</keyformat></wepkey></inf></wlan></KAV-7420>)",
                        &error))
      << error;
  EXPECT_EQ(doc.get("wlan/inf[id=1]/ssid"), "one");
  EXPECT_EQ(doc.get("wlan/inf[id=$]/ssid", 2), "two");
  EXPECT_EQ(doc.get("wlan/inf/ssid"), "one");             // no predicate: the first of that name
  // No inf has an attribute named exactly "id" with a value equal to "x", so the lowercase
  // predicate finds nothing.
  EXPECT_EQ(doc.get("wlan/inf[id=X]/ssid"), std::nullopt);  // attribute names are exact...
  EXPECT_EQ(doc.get("wlan/inf[ID=X]/ssid"), "ex");          // ...values compare ignoring case
  EXPECT_EQ(doc.get("wlan/inf[id=3]/ssid"), std::nullopt);
  EXPECT_EQ(doc.get("wlan/inf[id=2]/wepkey[id=1]"), "0000000000");  // text before child elements

  EXPECT_TRUE(doc.set("wlan/inf[id=2]/ssid", "deux"));
  // None of inf id=3, multi or index id=1 exists yet, so this single call creates all of them.
  EXPECT_TRUE(doc.set("wlan/inf[id=3]/multi/index[id=1]/state", "1"));
  // Replacing wepkey's text must leave its keyformat child in place, as checked two lines below.
  EXPECT_TRUE(doc.set("wlan/inf[id=2]/wepkey[id=1]", "1111111111"));
  EXPECT_EQ(doc.get("wlan/inf[id=2]/ssid"), "deux");
  EXPECT_EQ(doc.get("wlan/inf[id=3]/multi/index[id=1]/state"), "1");
  EXPECT_EQ(doc.get("wlan/inf[id=2]/wepkey[id=1]/keyformat"), "2");
  EXPECT_EQ(doc.get("wlan/inf[id=2]/wepkey[id=1]"), "1111111111");
  EXPECT_TRUE(doc.set("wlan/inf[id=1]/ssid", ""));
  // The element stays after its text is cleared, so get yields "" rather than std::nullopt.
  EXPECT_EQ(doc.get("wlan/inf[id=1]/ssid"), "");

  // Text that XML must escape survives a round trip.
  EXPECT_TRUE(doc.set("sys/name", "a<b & \"c\" 'd'>"));
  ConfigDoc again;
  // Printing escapes the markup characters and quotes, and parsing reads them back unchanged.
  ASSERT_TRUE(again.parse(doc.text(), &error)) << error;
  EXPECT_EQ(again.get("sys/name"), "a<b & \"c\" 'd'>");
  EXPECT_EQ(again.get("wlan/inf[id=3]/multi/index[id=1]/state"), "1");

  // Each malformed path is refused before set changes anything.
  for (const char* bad : {"", "/a", "a//b", "a[", "a[id]", "a[=1]", "a[id=]", "a b", "a[id=1]x"})
    EXPECT_FALSE(doc.set(bad, "x")) << bad;
}

TEST(ConfigDoc, ListsOfChildren) {
  ConfigDoc doc;
  // A null error pointer is accepted by parse.
  ASSERT_TRUE(doc.parse(R"(<R><acl><mode>1</mode><mac id="2">b</mac><x/><mac id="1">a</mac><mac/></acl></R>)", nullptr));
  // The id attributes play no part in the order, and the mac without text gives "".
  EXPECT_EQ(doc.childTexts("acl", "mac"), (std::vector<std::string>{"b", "a", ""}));  // document order
  EXPECT_TRUE(doc.childTexts("acl", "none").empty());
  EXPECT_TRUE(doc.childTexts("missing/path", "mac").empty());
  doc.removeChildren("acl", "mac");
  // A missing parent makes this a no-op that creates nothing.
  doc.removeChildren("missing/path", "mac");
  EXPECT_TRUE(doc.childTexts("acl", "mac").empty());
  EXPECT_EQ(doc.get("acl/mode"), "1");
  // Siblings with other names survive: mode and the empty element x.
  EXPECT_TRUE(doc.get("acl/x"));
}

// A row leaves with everything it holds; the rows after it move up with
// everything they hold, in place, up to the first row missing.
TEST(ConfigDoc, RemovingARowMovesTheRowsAfterItUp) {
  const char* kRules = R"(<R><q><mode>1</mode><rule id="1"><name>a</name></rule>)"
                       R"(<rule id="2"><name>b</name><extra>x</extra></rule><other/>)"
                       R"(<rule id="3"><name>c</name><host><start>1.2.3.4</start></host></rule>)"
                       R"(<rule id="5"><name>e</name></rule></q></R>)";
  ConfigDoc doc;
  ASSERT_TRUE(doc.parse(kRules, nullptr));
  // Rule 3 becomes rule 2 with its host subtree, while the old rule 2 leaves with its extra; rule
  // 5 keeps its id because renumbering stops at the missing 4.
  EXPECT_TRUE(doc.removeRow("q/rule[id=$]", 2));
  EXPECT_EQ(doc.get("q/rule[id=1]/name"), "a");
  EXPECT_EQ(doc.get("q/rule[id=2]/name"), "c");
  EXPECT_EQ(doc.get("q/rule[id=2]/host/start"), "1.2.3.4");
  EXPECT_EQ(doc.get("q/rule[id=2]/extra"), std::nullopt);
  EXPECT_EQ(doc.get("q/rule[id=3]"), std::nullopt);
  EXPECT_EQ(doc.get("q/rule[id=5]/name"), "e") << "a row past a gap is not one of the rows";
  EXPECT_EQ(doc.get("q/mode"), "1");
  EXPECT_TRUE(doc.get("q/other"));

  ConfigDoc first;
  ASSERT_TRUE(first.parse(kRules, nullptr));
  // Removing the first row makes the old row 2, extra and all, the new row 1.
  EXPECT_TRUE(first.removeRow("q/rule[id=$]", 1));
  EXPECT_EQ(first.get("q/rule[id=1]/extra"), "x");
  EXPECT_EQ(first.get("q/rule[id=2]/name"), "c");

  // A row that is not there, or a path that names no row, changes nothing.
  for (auto [path, row] : {std::pair{"q/rule[id=$]", 4u}, {"q/rule[id=$]", 0u}, {"q/rule[id=1]", 1u},
                           {"q/rule", 1u}, {"none/rule[id=$]", 1u}, {"q/rule[id=$]/name", 1u}}) {
    ConfigDoc same;
    ASSERT_TRUE(same.parse(kRules, nullptr));
    const std::string before = same.text();
    EXPECT_FALSE(same.removeRow(path, row)) << path << " " << row;
    EXPECT_EQ(same.text(), before) << path << " " << row;
  }

  // A list whose rows are the elements themselves.
  ConfigDoc acl;
  // Rows whose value is the element's own text rather than a child element.
  ASSERT_TRUE(acl.parse(R"(<R><acl><mac id="1">A</mac><mac id="2">B</mac><mac id="3">C</mac></acl></R>)", nullptr));
  EXPECT_TRUE(acl.removeRow("acl/mac[id=$]", 1));
  EXPECT_EQ(acl.childTexts("acl", "mac"), (std::vector<std::string>{"B", "C"}));
  EXPECT_EQ(acl.get("acl/mac[id=1]"), "B");
  EXPECT_EQ(acl.get("acl/mac[id=2]"), "C");
}

TEST(ConfigDoc, DefaultsForEachHardware) {
  // With one band only radio 1 exists, and its values come from the built-in default XML.
  ConfigDoc single = ConfigDoc::defaults("KAV-7420", 1);
  EXPECT_EQ(single.rootName(), "KAV-7420");
  EXPECT_EQ(single.get("wlan/inf[id=1]/wlmode"), "6");
  EXPECT_EQ(single.get("wlan/inf[id=2]/wlmode"), std::nullopt);
  EXPECT_EQ(single.get("snmp/rocommunity"), "public");
  EXPECT_EQ(single.get("snmp/rwcommunity"), "private");

  ConfigDoc dual = ConfigDoc::defaults("KAV-7420b", 2);
  EXPECT_EQ(dual.rootName(), "KAV-7420b");
  EXPECT_EQ(dual.get("wlan/inf[id=2]/wlmode"), "9");
  EXPECT_EQ(dual.get("wlan/inf[id=2]/channel"), "36");
  // Radio 2 is a copy of radio 1, so its ssid equals radio 1's and nested multi entries came
  // along.
  EXPECT_EQ(dual.get("wlan/inf[id=2]/ssid"), dual.get("wlan/inf[id=1]/ssid"));
  EXPECT_EQ(dual.get("wlan/inf[id=2]/multi/index[id=7]/state"), "0");
  EXPECT_FALSE(dual.ensureRadios(2));  // already there

  const std::string text = dual.text();
  // The added declaration is followed directly by the renamed root, and no carriage return
  // appears.
  EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<KAV-7420b>", 0), 0u) << text.substr(0, 80);
  EXPECT_EQ(text.find('\r'), std::string::npos);
}

// The text is kept between changes: every kind of change must show in it,
// copies and moved documents must not share it, and undo must give back the
// document as it was before the first step.
TEST(ConfigDoc, TheKeptTextFollowsEveryChange) {
  const std::string source =
      R"(<R><sys><name>old</name></sys><acl><mac id="1">a</mac></acl><qos><rules><rule id="1"><n>r1</n></rule>)"
      R"(<rule id="2"><n>r2</n></rule></rules></qos><wlan><inf id="1"><wlmode>6</wlmode></inf></wlan></R>)";
  // gone must appear before the change and be absent after it; shown must appear after it.
  struct Case {
    const char* what;
    std::function<void(ConfigDoc&)> change;
    const char* gone;   // text the change removes, if any
    const char* shown;  // text the change brings
  };
  const Case cases[] = {
      {"set", [](ConfigDoc& d) { d.set("sys/name", "new"); }, "<name>old</name>", "<name>new</name>"},
      {"set creating elements", [](ConfigDoc& d) { d.set("sys/location/room", "7"); },
       "<name>old</name>\n  </sys>", "<room>7</room>"},
      {"removeChildren", [](ConfigDoc& d) { d.removeChildren("acl", "mac"); }, "<mac", "<acl />"},
      {"removeRow", [](ConfigDoc& d) { d.removeRow("qos/rules/rule[id=$]", 1); }, "<n>r1</n>", "<n>r2</n>"},
      {"setRootName", [](ConfigDoc& d) { d.setRootName("S"); }, "<R>", "<S>"},
      {"ensureRadios", [](ConfigDoc& d) { d.ensureRadios(2); }, nullptr, "<inf id=\"2\">"},
      {"parse", [](ConfigDoc& d) { d.parse("<R><sys><name>parsed</name></sys></R>", nullptr); }, "<name>old",
       "<name>parsed"},
      {"copy", [](ConfigDoc& d) {
         // Copy and move assignment replace the whole tree, so they too must clear the cache and
         // take the undo snapshot.
         ConfigDoc other;
         other.parse("<R><sys><name>copied</name></sys></R>", nullptr);
         d = other;
       }, "<name>old", "<name>copied"},
      {"move", [](ConfigDoc& d) {
         ConfigDoc other;
         other.parse("<R><sys><name>moved</name></sys></R>", nullptr);
         d = std::move(other);
       }, "<name>old", "<name>moved"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ConfigDoc doc;
    ASSERT_TRUE(doc.parse(source, nullptr));
    const std::string before = doc.text();
    if (c.gone) {
      ASSERT_NE(before.find(c.gone), std::string::npos) << before;
    }
    // Taken before the change, the copy must keep printing the old text.
    const ConfigDoc copy = doc;
    // keepUndo before the change, so the change's first step takes the snapshot.
    doc.keepUndo();
    c.change(doc);
    if (c.gone) {
      EXPECT_EQ(doc.text().find(c.gone), std::string::npos) << doc.text();
    }
    EXPECT_NE(doc.text().find(c.shown), std::string::npos) << doc.text();
    EXPECT_EQ(copy.text(), before);  // a copy keeps its own tree and text
    doc.undo();
    doc.dropUndo();
    // Comparing the full text also checks that undo cleared the cached text of the changed tree.
    EXPECT_EQ(doc.text(), before);
    EXPECT_EQ(doc.get("sys/name"), "old");
  }

  // A document moved from stays usable; one moved to holds the tree.
  ConfigDoc from;
  ASSERT_TRUE(from.parse(source, nullptr));
  const std::string text = from.text();
  ConfigDoc to(std::move(from));
  EXPECT_EQ(to.text(), text);
  // The moved-from document accepts a new parse and answers queries.
  EXPECT_TRUE(from.parse("<R><a>1</a></R>", nullptr));
  EXPECT_EQ(from.get("a"), "1");
  EXPECT_EQ(to.get("sys/name"), "old");

  // Steps after the first are undone with it; without keepUndo nothing is kept.
  to.keepUndo();
  to.set("sys/name", "one");
  to.set("sys/name", "two");
  to.removeChildren("acl", "mac");
  to.undo();
  to.dropUndo();
  EXPECT_EQ(to.text(), text);
  // After dropUndo no snapshot is taken, so undo leaves "kept".
  to.set("sys/name", "kept");
  to.undo();
  EXPECT_EQ(to.get("sys/name"), "kept");
}

TEST(ConfigDoc, SaveReplacesTheFileWhole) {
  char tmpl[] = "/tmp/kav-xmlconfig-XXXXXX";
  // mkdtemp gives a fresh folder, so the file count below sees only this test's files.
  ASSERT_TRUE(mkdtemp(tmpl));
  const std::string dir = tmpl;
  const std::string path = dir + "/config.xml";
  ConfigDoc doc = ConfigDoc::defaults("KAV-7420", 1);
  std::string error;
  ASSERT_TRUE(doc.saveAtomic(path, &error)) << error;
  doc.set("sys/name", "second");
  // The second save must replace the first file's contents entirely.
  ASSERT_TRUE(doc.saveAtomic(path, &error)) << error;
  ConfigDoc back;
  ASSERT_TRUE(back.load(path, &error)) << error;
  EXPECT_EQ(back.get("sys/name"), "second");
  EXPECT_EQ(back.text(), doc.text());
  // Exactly one entry shows that the temporary file of the atomic write was renamed away.
  size_t files = 0;
  for (auto& e : std::filesystem::directory_iterator(dir)) {
    (void)e;
    ++files;
  }
  EXPECT_EQ(files, 1u);  // no temporary left behind
  // The saved file must be readable by other users.
  EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::others_read,
            std::filesystem::perms::others_read);

  // A folder that cannot take the file: an error, and the document stays usable.
  EXPECT_FALSE(doc.saveAtomic(dir + "/missing/config.xml", &error));
  EXPECT_NE(error.find("missing"), std::string::npos) << error;

  // A broken file written directly must make load fail with the file name in the error.
  ASSERT_TRUE(kav::sim::writeFileAtomic(path, "<broken", &error));
  EXPECT_FALSE(back.load(path, &error));
  EXPECT_NE(error.find("config.xml"), std::string::npos) << error;
  std::filesystem::remove_all(dir);
}

}  // namespace

// Texts from a state folder or a fetched file: what is refused is refused
// without reading past the text, and what is read is written so that it
// reads back.
TEST(ConfigDoc, OutsideTextsParseSafelyAndReadBackWhatTheyWrite) {
  // The first four texts must be refused with a message; the three with declarations must parse
  // and print text that parses again.
  struct Case {
    const char* what;
    std::string text;
    bool parses;
  } cases[] = {
      {"ends in a UTF-8 lead byte", std::string("<a>x") + '\xCA', false},
      {"ends inside a three-byte character", std::string("<R><a>\xE2\x82"), false},
      {"empty", "", false},
      {"not UTF-8 (a lone 0xFF before the end)", std::string("<R><a>1</a></R><~x\xFF>"), false},
      {"a quote in the declaration's version", "<?xml version=\"1.0&quot;\" ?><R><a>1</a></R>", true},
      {"markup in the declaration's encoding", "<?xml version=\"1.0\" encoding=\"&lt;x&gt;\" ?><R><a>1</a></R>", true},
      {"a plain declaration", "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?><R><a>1</a></R>", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ConfigDoc doc;
    std::string error;
    // parse must return exactly the case's expected result.
    ASSERT_EQ(doc.parse(c.text, &error), c.parses) << error;
    if (!c.parses) {
      EXPECT_FALSE(error.empty());
      continue;
    }
    ConfigDoc again;
    // A declaration value holding a quote or markup is replaced at parse time, so the printed text
    // must read back.
    ASSERT_TRUE(again.parse(doc.text(), &error)) << error << "\n" << doc.text();
    EXPECT_EQ(again.get("a"), "1");
    // Printing the reparsed document must give the same text, so a second round trip changes
    // nothing.
    EXPECT_EQ(again.text(), doc.text());
  }
}
