// The wireless value sets: what each control shows, what a device code
// selects (including codes outside the set), what a selection writes.
#include "pages/wireless/value_sets.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <cstring>
#include <ostream>

#include "platform/testing/qt_print.h"
#include "platform/testing/qt_wait.h"
#include "shell/data_exchange.h"

namespace {

using namespace kav::wireless;

// Reads each entry by position from 0 to Size()-1, so a whole set can be compared with one
// expected list, order included.
QStringList Texts(const CValueSet& set) {
  QStringList out;
  for (int i = 0; i < set.Size(); ++i) out << set.TextAt(i);
  return out;
}

// Every combo-box set: its entries in order, what read codes select, what
// each index writes.
TEST(ValueSets, CombosReadAndWrite) {
  // One load probe: a device code, and the combo index it must select once loaded.
  struct Read {
    int code, index;
  };
  // Each set is held by reference to the global under test; reads include codes outside the set to
  // pin the fallback, and writes lists the code saved for each index in turn.
  const struct Case {
    const char* name;
    const CValueSet& set;
    QStringList texts;
    std::vector<Read> reads;
    std::vector<int> writes;  // the code written for index 0, 1, ...
  } cases[] = {
      {"band", kBand, {"2.4GHz", "5GHz"}, {{1, 0}, {2, 1}, {0, 0}, {7, 0}}, {1, 2}},
      {"mode",
       kApMode,
       {"Access Point", "WDS with AP", "WDS", "Wireless Client", "AP Repeater"},
       {{0, 0}, {3, 3}, {4, 4}, {5, 0}, {-1, 0}},
       {0, 1, 2, 3, 4}},
      {"wpa mode", kWpaMode, {"AUTO(WPA or WPA2)", "WPA2 only", "WPA only"}, {{0, 0}, {2, 2}, {3, 0}}, {0, 1, 2}},
      {"cipher", kCipher, {"Auto", "AES", "TKIP"}, {{1, 0}, {3, 2}, {0, 0}, {4, 0}}, {1, 2, 3}},
      {"key type", kKeyType, {"ASCII", "HEX"}, {{1, 0}, {2, 1}, {0, 0}}, {1, 2}},
      {"key index", kKeyIndex, {"1", "2", "3", "4"}, {{1, 0}, {4, 3}, {0, 0}, {5, 0}}, {1, 2, 3, 4}},
      {"key size", kKeySize, {"64 Bits", "128 Bits"}, {{64, 0}, {128, 1}, {152, 0}}, {64, 128}},
      // Code 1 reads as "20MHz", every other code as "Auto 20/40MHz".
      {"channel width", kChannelWidth, {"20MHz", "Auto 20/40MHz"}, {{1, 0}, {2, 1}, {0, 1}, {9, 1}}, {1, 2}},
      // Enable first: any non-zero value reads as "Enable".
      {"ssid broadcast", kSsidBroadcast, {"Enable", "Disable"}, {{1, 0}, {0, 1}, {5, 0}, {-1, 0}}, {1, 0}},
      {"auto channel", kAutoChannel, {"Enable", "Disable"}, {{1, 0}, {0, 1}, {2, 0}}, {1, 0}},
      // Only 1 is "On".
      {"radio", kRadioOnOff, {"On", "Off"}, {{1, 0}, {0, 1}, {2, 1}}, {1, 0}},
      // Disable first: value = index.
      {"disable/enable", kDisableEnable, {"Disable", "Enable"}, {{0, 0}, {1, 1}, {2, 0}}, {0, 1}},
      {"tx power", kTxPower, {"100%", "50%", "25%", "12.5%"}, {{1, 0}, {4, 3}, {0, 0}, {5, 0}}, {1, 2, 3, 4}},
      {"day", kActivationDay, {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"}, {{0, 0}, {6, 6}, {7, 0}},
       {0, 1, 2, 3, 4, 5, 6}},
  };
  // A QApplication must exist before any QComboBox can be built.
  kav::testing::ensureApp();
  for (const Case& c : cases) {
    // Tags every failure in this iteration with the set's name.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Texts(c.set), c.texts);
    QComboBox combo;
    c.set.Fill(&combo);
    // ASSERT leaves the whole test on failure, because the read and write loops below index the
    // box by these positions.
    ASSERT_EQ(combo.count(), c.texts.size());
    for (const Read& r : c.reads) {
      // Copied, because ComboCode takes the code as a writable reference (the save pass below
      // writes through it) and r.code is const.
      int code = r.code;
      // Loading direction: the code picks the index. For "band", code 7 is not in the set and
      // selects index 0, as code 0 does.
      CDataExchange load(&combo, false);
      load.ComboCode(&combo, c.set, code);
      EXPECT_EQ(combo.currentIndex(), r.index) << "code " << r.code;
    }
    for (int i = 0; i < static_cast<int>(c.writes.size()); ++i) {
      combo.setCurrentIndex(i);
      // The -99 sentinel makes a save that leaves the code untouched fail the comparison.
      int code = -99;
      CDataExchange save(&combo, true);
      save.ComboCode(&combo, c.set, code);
      EXPECT_EQ(code, c.writes[i]) << "index " << i;
    }
  }
  // An empty box writes the set's fallback instead of an index of -1.
  EXPECT_EQ(kChannelWidth.CodeAt(-1), 1);
  EXPECT_EQ(kBand.CodeAt(-1), 1);
  // An index past the end is handled the same way: cipher has three entries, so index 5 gives the
  // fallback 1.
  EXPECT_EQ(kCipher.CodeAt(5), 1);
}

// BandText treats only 1 as 2.4 GHz and every other code as 5 GHz; NormalBand keeps 2 and turns
// every other code into 1; BandOfText maps the long texts back.
TEST(ValueSets, BandTexts) {
  EXPECT_EQ(BandText(1), "2.4GHz");
  for (int other : {2, 0, 3, -1}) EXPECT_EQ(BandText(other), "5GHz") << other;
  EXPECT_EQ(BandShortText(1), "2.4G");
  EXPECT_EQ(BandShortText(2), "5G");
  EXPECT_EQ(NormalBand(2), 2);
  EXPECT_EQ(NormalBand(0), 1);
  EXPECT_EQ(NormalBand(7), 1);
  EXPECT_EQ(BandOfText("5GHz"), 2);
  EXPECT_EQ(BandOfText("2.4GHz"), 1);
}

// The reduced list holds " AP Repeater " with blanks, so a match by trimmed text, and not by
// position, is what gives mode 4 at index 2.
TEST(ValueSets, OperationModeLists) {
  const QStringList full = Texts(kApMode);
  const QStringList two = {"Access Point", "Wireless Client"};
  const QStringList reduced = {"Access Point", "WDS with AP", " AP Repeater "};
  const struct {
    QStringList entries;
    int index, mode;
  } selections[] = {
      {full, 0, 0},    {full, 2, 2},     {full, 4, 4},     {full, -1, 0},
      {two, 1, 3},     {two, 0, 0},      {two, -1, 0},  // two entries: index 1 is the client
      {reduced, 2, 4},  // by text, blanks trimmed, not by index
      {reduced, 1, 1},  {{"Access Point", "Bridge", "WDS"}, 1, 0},
  };
  // Index -1 and unknown texts such as "Bridge" resolve to mode 0.
  for (const auto& s : selections)
    EXPECT_EQ(ApModeOfSelection(s.entries, s.index), s.mode) << s.entries.join('|').toStdString() << " " << s.index;
  // ApModeIndexIn is the reverse lookup: the position of the mode's text in the list, or 0 when
  // that text is absent (mode 2 in the two-entry list, 99 anywhere).
  EXPECT_EQ(ApModeIndexIn(reduced, 4), 2);
  EXPECT_EQ(ApModeIndexIn(two, 3), 1);
  EXPECT_EQ(ApModeIndexIn(two, 2), 0);  // not in the list: first entry
  EXPECT_EQ(ApModeIndexIn(full, 99), 0);
  EXPECT_EQ(ApModeFrameText(3), "Wireless client");
  EXPECT_EQ(ApModeFrameText(4), "Wireless repeater");
  // Only modes 3 and 4 have a frame text; modes 0 to 2 give an empty string.
  for (int mode : {0, 1, 2}) EXPECT_EQ(ApModeFrameText(mode), "") << mode;
  EXPECT_EQ(ApModeMessageText(3), "APC");
  EXPECT_EQ(ApModeMessageText(4), "AP Repeater");
  // The one-based helpers shift by one in each direction: 5 becomes 4, and 0 becomes 1.
  EXPECT_EQ(ApModeFromOneBased(5), 4);
  EXPECT_EQ(ApModeToOneBased(0), 1);
}

TEST(ValueSets, AuthenticationAndSummary) {
  const QStringList list = {"Open System", "Shared key", "WPA-Personal", "WPA-Enterprise", "802.1x"};
  // Code 3 (open or shared) has no entry: the first is selected, and saving
  // then writes 1.
  EXPECT_EQ(AuthIndexIn(list, 3), 0);
  // The round trip is lossy: code 3 reads as "Open System", which then saves as 1.
  EXPECT_EQ(AuthCodeOfText(list[AuthIndexIn(list, 3)]), 1);
  const struct {
    int code, index;
  } reads[] = {{1, 0}, {2, 1}, {4, 2}, {5, 3}, {6, 4}, {0, 0}, {9, 0}, {-3, 0}};
  // Codes 1, 2, 4, 5 and 6 follow the list order; 3, 0, 9 and -3 all fall to the first entry.
  for (const auto& r : reads) EXPECT_EQ(AuthIndexIn(list, r.code), r.index) << r.code;
  const struct {
    const char* text;
    int code;
  } collect[] = {{"Open System", 1}, {"Shared key", 2},         {"WPA-Personal", 4}, {"WPA-Enterprise", 5},
                 {"802.1x", 6},      {"Open System/Shared Key", 0}, {"Shared Key", 0}, {"", 0}};
  // Matching is exact and case-sensitive: "Shared Key" with a capital K, the combined text and the
  // empty string all give 0.
  for (const auto& c : collect) EXPECT_EQ(AuthCodeOfText(c.text), c.code) << c.text;
  // Captions exist for the panel kinds shown; code 0 has none.
  EXPECT_EQ(AuthPanelCaption(3), "Key Settings");
  EXPECT_EQ(AuthPanelCaption(4), "PassPhrase Settings");
  EXPECT_EQ(AuthPanelCaption(6), "Radius Server Settings");
  EXPECT_EQ(AuthPanelCaption(0), "");

  const struct {
    int code;
    bool wep;
    const char* text;
  } summary[] = {
      {0, true, "None"},          {1, true, "Open System"},   {1, false, "None"},  // WEP off: "None"
      {3, false, "None"},         {3, true, "Open System and Shared Key"},
      {4, false, "WPA-Personal"}, {8, true, "WPA2-Auto-Personal"}, {9, false, "WPA2-Auto-Enterprise"},
      {10, false, "802.1x"},      {11, true, "Open System"},  {42, true, "Open System"}, {-1, false, "Open System"},
  };
  // The WEP flag decides the text only for codes 1 and 3, where WEP off reads "None"; codes 4, 8,
  // 9 and 10 ignore it, and unknown codes such as 11, 42 and -1 fall back to "Open System".
  for (const auto& s : summary) EXPECT_EQ(SecuritySummaryText(s.code, s.wep), s.text) << s.code << s.wep;
  // Checks every code from -1 to 12: only 5, 7, 9 and 10 count as enterprise.
  for (int code = -1; code <= 12; ++code)
    EXPECT_EQ(IsEnterpriseSummary(code), code == 5 || code == 7 || code == 9 || code == 10) << code;
}

TEST(ValueSets, WepKeys) {
  const struct {
    int type, size, length;
  } lengths[] = {{1, 0, 5}, {2, 0, 10}, {1, 1, 13}, {2, 1, 26}, {1, 2, 16}, {2, 2, 32}, {2, 7, 10}, {0, -1, 5}};
  // ASCII lengths are 5, 13 and 16 for size indexes 0 to 2, and hex doubles them. An out-of-range
  // size (7, -1) falls back to index 0, and type 0 counts as ASCII.
  for (const auto& l : lengths) EXPECT_EQ(WepKeyLength(l.type, l.size), l.length) << l.type << "/" << l.size;
  const struct {
    int type, stored, index;
  } readBack[] = {
      {2, 26, 1}, {2, 128, 1}, {2, 32, 2}, {2, 13, 0}, {2, 64, 0},
      {1, 13, 1}, {1, 128, 1}, {1, 16, 2}, {1, 26, 0}, {1, 0, 0},
  };
  // The stored value may be a key length or a bit count: for hex, 26 and 128 both give index 1 and
  // 32 gives 2; a length that belongs to the other format (13 under hex, 26 under ASCII) gives 0.
  for (const auto& r : readBack) EXPECT_EQ(KeySizeIndexOfStored(r.type, r.stored), r.index) << r.type << "/" << r.stored;
  EXPECT_EQ(KeySizeBits("64 Bits"), 64);
  EXPECT_EQ(KeySizeBits("128 Bits"), 128);
  // Only a leading number is taken: "Bits" alone gives 0.
  EXPECT_EQ(KeySizeBits("Bits"), 0);
  EXPECT_EQ(KeyFormatName(1), "ASCII");
  EXPECT_EQ(KeyFormatName(2), "hexadecimal");
  // The trailing blank is part of the text and is pinned exactly.
  EXPECT_STREQ(kWepEnableText, "Enable ");
}

TEST(ValueSets, WirelessModePerBand) {
  EXPECT_EQ(WirelessModeTexts(1, true),
            QStringList({"Mixed 802.11n,802.11g and 802.11b", "Mixed 802.11g and 802.11b", "802.11n Only"}));
  EXPECT_EQ(WirelessModeTexts(2, true), QStringList({"Mixed 802.11n, 802.11a", "802.11a only", "802.11n Only"}));
  // Passing false drops "802.11n Only" and leaves two entries.
  EXPECT_EQ(WirelessModeTexts(2, false).size(), 2);  // WEP, TKIP or 802.1x: no "802.11n Only"
  EXPECT_EQ(WirelessModeCode(1, 1), 3);  // "Mixed 802.11g and 802.11b" on band 1
  EXPECT_EQ(WirelessModeCode(2, 2), 8);  // "802.11n Only" on band 2
  EXPECT_EQ(WirelessModeCode(1, 0), 6);
  EXPECT_EQ(WirelessModeCode(2, 0), 9);
  // An index past the three entries has no code and returns -1.
  EXPECT_EQ(WirelessModeCode(1, 3), -1);
  const struct {
    int bands, code, index;
    bool lacksN;
  } reads[] = {
      {1, 6, 0, false}, {1, 9, 0, false}, {1, 3, 1, true}, {1, 7, 1, true}, {1, 2, 2, false}, {1, 8, 2, false},
      {1, 4, -1, false}, {1, 0, -1, false},  // not settled: selection left as it is
      {2, 1, 0, false}, {2, 2, 1, true}, {2, 3, 2, false}, {2, 6, -1, false}, {2, 0, -1, false},
  };
  // Several codes share one index (6 and 9 at index 0 with first argument 1), and -1 means the
  // code is not recognised. Only codes that land at index 1, the entries without 802.11n, report
  // lacksN.
  for (const auto& r : reads) {
    EXPECT_EQ(WirelessModeIndex(r.bands, r.code), r.index) << r.bands << "/" << r.code;
    EXPECT_EQ(WirelessModeLacksN(r.bands, r.code), r.lacksN) << r.bands << "/" << r.code;
  }
}

// One rule serves the basic wireless page (channel width) and the
// performance page (mode and rate lists).
TEST(ValueSets, SecurityThatForbids80211n) {
  // 802.11n is forbidden with WEP on under open, shared or open-or-shared authentication, with
  // TKIP under WPA, and always with 802.1x; no authentication and unknown code 7 never forbid it.
  const struct {
    int auth;
    bool wepOn;
    int cipher;
    bool forbids;
  } cases[] = {
      {kAuthNone, true, kCipherTkip, false},     {kAuthOpen, false, kCipherTkip, false},
      {kAuthOpen, true, kCipherAes, true},       {kAuthShared, true, 0, true},
      {kAuthOpenOrShared, true, 0, true},        {kAuthOpenOrShared, false, 0, false},
      {kAuthWpaPersonal, true, kCipherAes, false}, {kAuthWpaPersonal, false, kCipherTkip, true},
      {kAuthWpaEnterprise, false, kCipherAuto, false}, {kAuthWpaEnterprise, false, kCipherTkip, true},
      {kAuth8021x, false, 0, true},              {7, true, kCipherTkip, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SecurityForbidsN(c.auth, c.wepOn, c.cipher), c.forbids) << c.auth << "/" << c.wepOn << "/" << c.cipher;
}

TEST(ValueSets, ChannelAndRateLists) {
  char buffer[kListBufferSize] = {};
  // Leading, trailing and repeated blanks are all skipped between entries.
  std::strcpy(buffer, "  1 2 3  11 ");
  EXPECT_EQ(SplitList(buffer), QStringList({"1", "2", "3", "11"}));
  EXPECT_EQ(SplitList("36"), QStringList({"36"}));  // no blank: one entry
  EXPECT_TRUE(SplitList("").isEmpty());
  EXPECT_TRUE(SplitList("   ").isEmpty());
  EXPECT_TRUE(SplitList(nullptr).isEmpty());
  // A list the library left without a terminator stops at the buffer's end.
  std::memset(buffer, '7', sizeof buffer);
  // With no terminator the single entry spans exactly kListBufferSize characters, so the split
  // never reads past the array.
  EXPECT_EQ(SplitList(buffer).value(0).size(), static_cast<int>(kListBufferSize));

  const QStringList a = {"1", "6", "11"}, b = {"1", "6"};
  // Access point, client and repeater use list A; both WDS modes use list B, unless B is empty.
  EXPECT_EQ(ChannelListFor(kModeAccessPoint, a, b), a);
  EXPECT_EQ(ChannelListFor(kModeClient, a, b), a);
  EXPECT_EQ(ChannelListFor(kModeRepeater, a, b), a);
  EXPECT_EQ(ChannelListFor(kModeWdsWithAp, a, b), b);
  EXPECT_EQ(ChannelListFor(kModeWds, a, b), b);
  EXPECT_EQ(ChannelListFor(kModeWds, a, {}), a);  // empty list B: list A serves
  // The position of the channel's text in the list, or 0 when it is missing or the list is empty.
  EXPECT_EQ(ChannelIndexIn(a, 11), 2);
  EXPECT_EQ(ChannelIndexIn(a, 13), 0);
  EXPECT_EQ(ChannelIndexIn({}, 13), 0);
  // Channels 12, 13 and 165 permit only 20 MHz; 14 and the other listed channels do not.
  for (int ch : {12, 13, 165}) EXPECT_TRUE(ChannelOnly20MHz(ch)) << ch;
  for (int ch : {1, 11, 14, 36, 161}) EXPECT_FALSE(ChannelOnly20MHz(ch)) << ch;
}

TEST(ValueSets, ApplicationSsidsAndKeyRenewal) {
  // Only the exact, upper-case country text "JP" offers an application choice.
  EXPECT_TRUE(HasApplicationChoice("JP"));
  EXPECT_FALSE(HasApplicationChoice("US"));
  EXPECT_FALSE(HasApplicationChoice("jp"));
  EXPECT_EQ(ApplicationTexts(1).size(), 1);
  EXPECT_EQ(ApplicationTexts(2), QStringList({"Concurrent 11a/n on W52/W53/W56 for indoor",
                                               "Concurrent 11a/n on W56 for outdoor"}));
  // ApplicationIndex selects entry 1 only for code 2 on band 2; every other code, and any code on
  // band 1, selects 0. ApplicationToWrite gives 0 on band 1 whatever the index.
  EXPECT_EQ(ApplicationIndex(2, 2), 1);
  EXPECT_EQ(ApplicationIndex(2, 1), 0);
  EXPECT_EQ(ApplicationIndex(2, 9), 0);
  EXPECT_EQ(ApplicationIndex(1, 2), 0);
  EXPECT_EQ(ApplicationToWrite(2, 1), 1);
  EXPECT_EQ(ApplicationToWrite(2, 0), 0);
  EXPECT_EQ(ApplicationToWrite(1, 1), 0);

  EXPECT_EQ(SsidText(0), "Primary SSID");
  EXPECT_EQ(SsidText(7), "SSID 7");
  EXPECT_EQ(MultiSsidText(3), "Multi-SSID 3");
  const QStringList schedule = ScheduleSsidTexts();
  // Eight entries per band, 2.4G first and then 5G, with the primary SSID first in each half.
  ASSERT_EQ(schedule.size(), 16);
  EXPECT_EQ(schedule[0], "Primary SSID 2.4G");
  EXPECT_EQ(schedule[1], "SSID 1 2.4G");
  EXPECT_EQ(schedule[7], "SSID 7 2.4G");
  EXPECT_EQ(schedule[8], "Primary SSID 5G");
  EXPECT_EQ(schedule[15], "SSID 7 5G");

  const struct {
    const char* text;
    int hour, minute;
  } times[] = {{"07:45", 7, 45}, {"23:59", 23, 59}, {"7:45", 0, 0}, {"", 0, 0}, {"24:61", 0, 0}, {"12:3x", 12, 0}};
  // The hour needs two digits: "7:45" and "" give 0:0, and "24:61" gives 0:0 as well, while
  // "12:3x" keeps hour 12 and drops the minute.
  for (const auto& t : times) {
    const ActivationTime parsed = ParseActivationTime(t.text);
    EXPECT_EQ(parsed.hour, t.hour) << t.text;
    EXPECT_EQ(parsed.minute, t.minute) << t.text;
  }
  // Hours and minutes are zero-padded to two digits.
  EXPECT_EQ(FormatActivationTime(7, 5), "07:05");
  EXPECT_EQ(HourTexts().size(), 24);
  EXPECT_EQ(MinuteTexts().last(), "59");
}

}  // namespace
