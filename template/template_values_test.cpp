/*
 * Checks the value rules from four sides: single key and value pairs against TemplateValueProblem,
 * whole texts against CheckTemplateText, the escaping done by Printable, and the engine itself
 * through the fixtures. The fixtures build a device configuration, extract or apply a template in
 * a throwaway directory and read the saved document back. The extraction test ties the two halves
 * together. Every template CTemplateEngine extracts for a range of device setups must pass the
 * same check that refuses hand-made values, so a rule that is tightened here but that extraction
 * breaks fails there.
 */
#include "template/template_values.h"

#include <gtest/gtest.h>

#include "template/template_engine.h"
#include "template/template_sections.h"
#include "template/testing/config_fixtures.h"

namespace kav::tmpl {
namespace {

using fixture::Applied;
using fixture::ApplyText;
using fixture::ConfigBuilder;
using fixture::Device24;
using fixture::ReadFile;
using fixture::TempDir;

// The reason is matched by substring, so its wording may grow around the part named. The reason
// must never repeat the value, which may be huge or carry terminal escapes.
TEST(TemplateValues, ValuesTheDeviceCannotHold) {
  struct Case {
    std::string key, value;
    const char* problem;  // part of the reason; nullptr: the device takes it
  } cases[] = {
      {"AWS_80211g_SSID", std::string(10 << 20, 'a'), "longer than 32 bytes"},
      {"AWS_80211g_SSID", std::string(64, 'a'), "longer than 32 bytes"},
      {"AWS_80211g_SSID", std::string(32, 'a'), nullptr},
      {"AWS_80211g_SSID", "Caf\xc3\xa9 au lait", nullptr},
      {"AWS_80211g_SSID", "Caf\xe9", "not UTF-8"},
      {"AWS_80211g_SSID", " lobby", "blank"},
      {"AWS_80211g_SSID", "lobby ", "blank"},
      {"AWS_80211g_SSID", "two  blanks", "two blanks"},
      {"AWS_80211g_SSID", "\xEF\xBB\xBFlobby", "byte order mark"},
      {"AWS_80211g_SSID", "a\x1b[2Jb", "a template cannot carry"},
      {"AWS_80211g_SSID", "tab\there", "control character"},
      {"AWS_80211g_SSID", "a:b", "a template cannot carry"},
      {"AWS_80211g_SSID", "", "empty"},
      {"MUL_80211g_SSID2_Ssid", std::string(33, 's'), "longer than 32 bytes"},
      {"AWS_80211g_Channel", "200", "2.4 GHz channel"},
      {"AWS_80211g_Channel", "13", nullptr},
      {"AWS_80211g_Channel", "Auto", nullptr},
      {"AWS_80211g_Channel", "NoAuto=6", "2.4 GHz channel"},
      {"AWS_80211g_Channel", "6Auto", "2.4 GHz channel"},
      {"AWS_80211a_Channel", "6", "5 GHz channel"},
      {"AWS_80211a_Channel", "149", nullptr},
      {"AWS_80211a_Channel", "150", "5 GHz channel"},
      {"SYS_Telnet_timeout", "banana", "not one of: Never, 1 Min, 3 Mins, 5 Mins, 10 Mins, 15 Mins"},
      {"SYS_Telnet_timeout", "5 Mins", nullptr},
      {"SYS_Telnet_timeout", "5 mins", "not one of"},
      // A code the table does not name passes it unchanged: a device holds it.
      {"SYS_Telnet_timeout", "120", nullptr},
      {"SYS_Telnet_timeout", "901", "not one of"},
      // A code the table names would be turned into its text.
      {"SYS_Telnet_timeout", "300", "not one of"},
      {"SCR_80211g_wep_status", "4", nullptr},
      {"SCR_80211g_active_key_index", "Third", nullptr},
      {"SCR_80211g_active_key_index", "third", "not one of: First, Second, Third, Fourth"},
      {"MUL_80211g_SSID1_KeyIndex", "FIRST", "not one of"},
      {"SCR_80211g_auth_type", "Open System / Shared Key", nullptr},
      {"SCR_80211g_auth_type", "WPA2-Auto-Personal", "not one of"},
      {"SCR_80211g_keysize", "152 Bits", nullptr},
      {"AWS_80211g_Beacon_Interval", "20", "25 to 500"},
      {"AWS_80211g_Beacon_Interval", "100abc", "25 to 500"},
      {"AWS_80211g_Beacon_Interval", "500", nullptr},
      {"AWS_80211g_DTIM", "16", "1 to 15"},
      {"AWS_80211a_WirelessMode", "5", "not one of: 2, 3, 6, 7, 8, 9"},
      {"SCR_80211g_passphrase", "pass", "shorter than 8"},
      {"SCR_80211g_passphrase", std::string(64, 'p'), "longer than 63"},
      {"SCR_80211g_radius_port", "0", "1 to 65535"},
      {"SCR_80211g_radius_server", "0.0.0.0", nullptr},
      {"SCR_80211g_radius_server", "10.0.0.1x", "host address"},
      {"SCR_80211g_group_key_update_interval", "299", "300 to 9999999"},
      {"SCR_80211g_key1", "1234567890", nullptr},
      {"SCR_80211g_key1", "abcde", nullptr},
      {"SCR_80211g_key1", "123456789g", "not a WEP key"},
      {"MUL_80211g_SSID3_Key", "abc", "not a WEP key"},
      {"SYS_Password", "", nullptr},
      {"SYS_Password", "a:b|c", nullptr},
      {"SYS_Password", std::string(65, 'p'), "longer than 64"},
      {"SYS_Username", "admin.2@site", nullptr},
      {"SYS_Username", "ad min", "letters, digits"},
      {"SYS_Mask", "255.255.255.0", nullptr},
      {"SYS_Mask", "255.0.255.0", "subnet mask"},
      {"SYS_Gateway", "0.0.0.0", "gateway"},
      {"SYS_Gateway", "192.168.0.254", nullptr},
      {"Flt_80211g_filter_mac_add1", "00:11:22:33:44:55", nullptr},
      {"Flt_80211g_filter_mac_add1", "001122334455", nullptr},
      {"Flt_80211g_filter_mac_add1", "01:11:22:33:44:55", "MAC address of one device"},
      {"Flt_80211g_filter_mac_add1", "00:11:22:33:44", "MAC address"},
      {"Flt_80211g_filter_mac_add0", "00:11:22:33:44:55", "entry number must be 1 to 256"},
      {"Flt_80211g_filter_mac_add257", "00:11:22:33:44:55", "entry number must be 1 to 256"},
      {"MUL_80211g_SSID8_Ssid", "guest", "SSID number must be 1 to 7"},
      // Keys the application writes nothing for are not its concern here.
      {"MUL_80211g_SSID5_Ssid", std::string(64, 's'), nullptr},
      {"Flt_80211g_filter_mac_Items", "many", nullptr},
      {"Unknown_Key", std::string(64, 'x'), nullptr},
  };
  for (const Case& c : cases) {
    const auto problem = TemplateValueProblem(c.key, c.value);
    // The label goes through Printable, so a 10 MiB case or the escape bytes in a case do not
    // flood or drive the test output.
    const std::string what = c.key + "=" + Printable(c.value);
    if (!c.problem) {
      EXPECT_FALSE(problem) << what << ": " << problem.value_or("");
    } else {
      ASSERT_TRUE(problem) << what;
      EXPECT_NE(problem->find(c.problem), std::string::npos) << what << ": " << *problem;
      // The reason must not contain the first eight bytes of the value. For example, "lobby "
      // gives a reason with "blank" but without "lobby ". For an empty value find("") returns 0,
      // so that case expects 0 instead of npos.
      EXPECT_EQ(problem->find(c.value.substr(0, 8)), c.value.empty() ? 0 : std::string::npos)
          << "the reason does not repeat the value: " << what;
    }
  }
}

// Each device is packed as a DCF file and a template is extracted from it. Requiring more than
// five settings keeps an extraction that wrote almost nothing from passing.
TEST(TemplateValues, EveryTemplateTheExtractionMakesPasses) {
  // Each builder changes only the nodes named; everything else comes from the default
  // configuration the fixture loads.
  ConfigBuilder wep = Device24();
  wep.Set({"wlan", "inf:1", "authentication"}, "1").Set({"wlan", "inf:1", "wpa", "wepmode"}, "1");
  ConfigBuilder wpaAuto;
  wpaAuto.Set({"wlan", "inf:1", "authentication"}, "7").Set({"wlan", "inf:1", "wpa", "wepmode"}, "4");
  ConfigBuilder multi;
  // Three SSIDs are switched on, and two of them get their own auth and cipher codes, so the keys
  // of each SSID appear in the extracted template too.
  multi.MultiSsid(3)
      .Set({"wlan", "inf:1", "multi", "index:2", "auth"}, "5")
      .Set({"wlan", "inf:1", "multi", "index:2", "cipher"}, "3")
      .Set({"wlan", "inf:1", "multi", "index:2", "passphrase"}, "secret12")
      .Set({"wlan", "inf:1", "multi", "index:3", "auth"}, "1")
      .Set({"wlan", "inf:1", "multi", "index:3", "cipher"}, "1");
  ConfigBuilder enterprise;
  enterprise.Set({"wlan", "inf:1", "authentication"}, "2").Set({"wlan", "inf:1", "wpa", "wepmode"}, "2");
  ConfigBuilder band5;
  // A second radio is copied from the first under the KAV-7420b root, and interface 1 is set to
  // wlmode 8.
  band5.Root("KAV-7420b").SecondRadio().Set({"wlan", "inf:1", "wlmode"}, "8");
  const std::pair<const char*, ConfigBuilder> devices[] = {
      {"default", ConfigBuilder()},
      {"static address, SSH", ConfigBuilder().Set({"sys", "consoleprotocol", "protocol"}, "2")},
      {"DHCP client", ConfigBuilder().Set({"wan", "rg", "inf:1", "mode"}, "2")},
      {"WEP", wep},
      {"WPA auto", wpaAuto},
      {"WPA enterprise", enterprise},
      {"multiple SSIDs", multi},
      {"MAC filter", ConfigBuilder().MacFilter(5, "1")},
      {"5 GHz", band5},
  };
  for (const auto& [what, config] : devices) {
    TempDir dir;
    config.WriteDcf(dir.File("dev.dcf"));
    CTemplateEngine engine("192.168.0.50", nullptr);
    // ExtractTemplate returns 1 on success. The template file is expanded with ExpandTemplateKeys
    // before checking, because CheckTemplateText reads full keys.
    ASSERT_EQ(engine.ExtractTemplate(dir.File("dev.dcf"), dir.File("dev.tpl")), 1) << what;
    const TemplateCheck check = CheckTemplateText(ExpandTemplateKeys(ReadFile(dir.File("dev.tpl"))));
    EXPECT_TRUE(check.refused.empty()) << what << ": " << ::testing::PrintToString(check.refused);
    EXPECT_TRUE(check.unknown.empty()) << what << ": " << ::testing::PrintToString(check.unknown);
    EXPECT_GT(check.settings, 5u) << what;
  }
}

TEST(TemplateValues, WholeTemplates) {
  // How the lines count: "[System]" and "not a setting" count nowhere. "SYS_Password=" is a
  // setting because only that key may be empty. The empty user name, SSID 5 and the entry count
  // are ignored. "<wlan>", "e" and the prefixed filter key are unknown. DTIM 99 is refused.
  TemplateCheck check = CheckTemplateText(
      "[System]\r\nSYS_Password=\r\nSYS_Username=\r\nAWS_80211g_SSID=Fleet\r\nnot a setting\r\n"
      "MUL_80211g_SSID5_Ssid=later\r\nFlt_80211g_filter_mac_Items=3\r\n"
      "<wlan>=1\r\ne=ASCII\r\nxFlt_80211g_filter_mac_add1=00:11:22:33:44:55\r\nAWS_80211g_DTIM=99\r\n");
  EXPECT_EQ(check.settings, 2u);  // the empty password and the SSID
  EXPECT_EQ(check.ignored, 3u);   // the empty user name, SSID 5, the entry count
  EXPECT_EQ(check.unknownLines, 3u);
  EXPECT_EQ(check.unknown, (std::vector<std::string>{"<wlan>", "e", "xFlt_80211g_filter_mac_add1"}));
  EXPECT_EQ(check.refusedLines, 1u);
  EXPECT_EQ(check.refused, (std::vector<std::string>{"AWS_80211g_DTIM: not a whole number from 1 to 15"}));

  // Random bytes: nothing a device can take, and nothing listed raw.
  std::string noise;
  // The formula gives bytes 0 to 250 in the same order on every run. A line whose key is made of
  // an escape sequence follows.
  for (int i = 0; i < 4096; ++i) noise.push_back(static_cast<char>((i * 7919 + 13) % 251));
  noise += "\n\x1b]0;title\x07=1\n";
  check = CheckTemplateText(noise);
  EXPECT_EQ(check.settings, 0u);
  EXPECT_LE(check.unknown.size(), 20u);
  // Whatever lands in the unknown list, at most 20 entries, must hold no raw control byte or DEL.
  for (const std::string& key : check.unknown)
    for (char c : key) EXPECT_TRUE(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) << Printable(key);
}

// Valid UTF-8 such as "é" and a four-byte character pass unchanged. A lone 0xE9, ESC and DEL
// become \xNN, and a backslash is doubled.
TEST(TemplateValues, PrintableText) {
  EXPECT_EQ(Printable("plain text"), "plain text");
  EXPECT_EQ(Printable("a\x1b[2Jb\\"), "a\\x1B[2Jb\\\\");
  EXPECT_EQ(Printable("caf\xc3\xa9 \xe9"), "caf\xc3\xa9 \\xE9");
  // U+009B is valid UTF-8 but a C1 control, so both of its bytes are escaped.
  EXPECT_EQ(Printable("c1 \xc2\x9b" "1m"), "c1 \\xC2\\x9B1m");
  EXPECT_EQ(Printable("\x7f\xf0\x9f\x98\x80"), "\\x7F\xf0\x9f\x98\x80");
  // Cut at 4 bytes, with the full length of 10 appended.
  EXPECT_EQ(Printable(std::string(10, 'x'), 4), "xxxx...(10 bytes)");
  // A character cut by the length limit is escaped, never half written.
  EXPECT_EQ(Printable("ab\xc3\xa9", 3), "ab\\xC3...(4 bytes)");
}

TEST(TemplateValues, TheApplicationSkipsWhatTheDeviceCannotHold) {
  // The job applies templates from any host: what the device cannot hold
  // is not written there either, and the message names the key.
  Applied a = ApplyText(Device24(), "AWS_80211g_SSID=" + std::string(64, 's') +
                                        "\nSYS_Telnet_timeout=banana\nSCR_80211g_active_key_index=third\n"
                                        "SCR_80211g_key1=1234567890\nSYS_Username=root\n");
  // The apply succeeds as a whole, because refused lines are skipped one by one.
  ASSERT_TRUE(a.result);
  // The SSID keeps the configuration's value, because the 64-byte one was refused.
  EXPECT_EQ(a.Text("e:<wlan><inf[id=1]><ssid>"), "kav7420");
  // Still 300, because "banana" was not written.
  EXPECT_EQ(a.Text("e:<sys><consoleprotocol><timeout>"), "300");
  EXPECT_EQ(a.Text("e:<sys><user[id=1]><name>"), "root");
  // "third" is no key index: the key lands in the device's own active slot,
  // and the device keeps using it.
  EXPECT_EQ(a.Text("e:<wlan><inf[id=1]><defkey>"), "1");
  EXPECT_EQ(a.Text("e:<wlan><inf[id=1]><wepkey[id=1]>"), "1234567890");
  // Slot 3 keeps its value, although "Third" would have chosen it.
  EXPECT_EQ(a.Text("e:<wlan><inf[id=1]><wepkey[id=3]>"), "0000000000");
  EXPECT_EQ(a.log.Count("The value of the template parameter(AWS_80211g_SSID) is one the device cannot hold "
                        "(longer than 32 bytes)"),
            1);
  EXPECT_EQ(a.log.Count("(SYS_Telnet_timeout)"), 1);
  EXPECT_EQ(a.log.Count("(SCR_80211g_active_key_index)"), 1);
  // No message carries the refused SSID, not even its first eight bytes.
  for (const std::string& m : a.log.texts) EXPECT_EQ(m.find("ssssssss"), std::string::npos) << m;

  // Keys that only appear inside an expression write nothing.
  // (A root without a model tag takes keys of any band, these too.)
  a = ApplyText(ConfigBuilder(), "e=ASCII\n<wlan>=ASCII\nxFlt_80211g_filter_mac_add1=00:11:22:33:44:55\nSYS_Username=root\n");
  ASSERT_TRUE(a.result);
  // keyformat keeps the value 2 and no filter entry appears: none of the three keys written as
  // expressions changed the document.
  EXPECT_EQ(a.Text("e:<wlan><inf[id=1]><wepkey[id=1]><keyformat>"), "2");
  EXPECT_FALSE(a.Has("e:<wlan><inf[id=1]><acl><mac[id=1]>"));
}

}  // namespace
}  // namespace kav::tmpl
