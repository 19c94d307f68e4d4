// The client information page against simulated access points: routing
// by band, the columns, empty and long station tables.
#include "pages/status/client_info_page.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <string>

#include "pages/testing/page_fixture.h"
#include "shell/table_pair.h"
#include "platform/testing/qt_wait.h"
#include "shell/grid_list_ctrl.h"
#include "shell/test_shots.h"

namespace {

using kav::pages::testing::WindowFixture;
using kav::sim::testing::SimProcess;
using kav::testing::waitUntil;
using P = CClientInfoPage;

// Station fields run band|MAC|mode|authentication|signal|power saving|SSID, as the column checks
// below show. Section 0 mixes band 1, band 2 and an out-of-range band 7, section 1 has no
// stations, and section 2 gets the generated stations.
std::string Scenario() {
  std::string s =
      "[${0}]\n"
      "station = 1|00:11:22:33:44:01|dot11n|WPA2-PSK|87|on|Office\n"
      "station = 2|00:11:22:33:44:02|dot11a|Open System|40|off|Office5\n"
      "station = 1|00:11:22:33:44:03|dot11ac|WEP|12|Off|Lab\n"
      "station = 7|00:11:22:33:44:04|dot11g|WEP|50|off|Nowhere\n"
      "[${1}]\n"
      "station = none\n"
      "xml.wlan/inf[id=1]/wlmode = 9\n"
      "[${2}]\n";
  // Bands alternate with i % 2, so each panel gets 200 entries. The MAC's last two bytes are i /
  // 256 and i % 256, so all 400 addresses differ.
  for (int i = 0; i < 400; ++i) {
    char line[96];
    std::snprintf(line, sizeof line, "station = %d|00:AA:BB:00:%02X:%02X|dot11g|WPA2-PSK|%d|off|Guest%d\n",
                  1 + i % 2, i / 256, i % 256, i % 100, i);
    s += line;
  }
  return s;
}

// n stations on band 1.
std::string Stations(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) {
    char line[96];
    // The last two MAC bytes come from i the same way, so each of the n addresses is distinct.
    std::snprintf(line, sizeof line, "station = 1|00:CC:00:00:%02X:%02X|dot11n|WPA2-PSK|50|off|Hall\n", i / 256, i % 256);
    s += line;
  }
  return s;
}

class ClientInfo : public ::testing::Test {
 protected:
  // One simulator serves the whole suite; section 3 gets kMaxTableRows + 4 stations, four more
  // than a table read keeps.
  static void SetUpTestSuite() {
    kav::testing::ensureApp();
    sim_ = new SimProcess(4, Scenario() + "[${3}]\n" + Stations(kMaxTableRows + 4));
  }
  static void TearDownTestSuite() {
    delete sim_;
    sim_ = nullptr;
  }
  static P* Open(WindowFixture& w) {
    w.Show();
    auto* page = w.Open<P>(kClientInfoPageId);
    EXPECT_NE(page, nullptr);
    // Refresh is disabled for the whole of a station request, so waiting until it is enabled waits
    // out the request that the showing started.
    EXPECT_TRUE(waitUntil([&] { return page->Panel(0).refresh->isEnabled(); }));
    return page;
  }
  static SimProcess* sim_;
};
SimProcess* ClientInfo::sim_ = nullptr;

TEST(ClientInfoColumns, BandLetters) {
  // Only the four exact mode texts map to letters; "dot11ac" and an empty text pass through
  // unchanged.
  const std::pair<const char*, const char*> cases[] = {
      {"dot11a", "A"}, {"dot11b", "B"}, {"dot11g", "G"}, {"dot11n", "N"}, {"dot11ac", "dot11ac"}, {"", ""}};
  for (auto [mode, letter] : cases) EXPECT_EQ(P::BandLetter(mode), letter) << mode;
}

TEST_F(ClientInfo, StationsAreRoutedByBandAndShownInTheirColumns) {
  WindowFixture w(*sim_, 0);
  P* page = Open(w);
  const auto& p1 = page->Panel(0);
  const auto& p2 = page->Panel(1);
  EXPECT_TRUE(p1.widget->isVisible());
  EXPECT_FALSE(p2.widget->isVisible());
  EXPECT_EQ(p1.band->text(), "(2.4GHz):");
  // Stations 1 and 3 of section 0 are on band 1; the band 7 entry is dropped.
  ASSERT_EQ(p1.list->rowCount(), 2);
  EXPECT_EQ(p1.count->text(), "2");
  EXPECT_EQ(p2.count->text(), "1");  // counted in the hidden panel only
  const QStringList first = {"1", "Office", "00:11:22:33:44:01", "N", "WPA2-PSK", "87%", "ON"};
  // The index is "3" because the Lab station is the table's third entry. Its "Off" shows as OFF
  // after upper-casing.
  const QStringList second = {"3", "Lab", "00:11:22:33:44:03", "dot11ac", "WEP", "12%", "OFF"};
  for (int c = 0; c < 7; ++c) {
    EXPECT_EQ(p1.list->CellText(0, c), first[c]) << c;
    EXPECT_EQ(p1.list->CellText(1, c), second[c]) << c;
  }
  // The band 2 entry's mode, dot11a, shows as A in the hidden panel.
  EXPECT_EQ(p2.list->CellText(0, 3), "A");
  SaveShot(w.frame(), "frame_client_info");
}

TEST_F(ClientInfo, EmptyAndLongTables) {
  {
    WindowFixture w(*sim_, 1);
    P* page = Open(w);
    EXPECT_EQ(page->Panel(0).band->text(), "(5GHz):");
    EXPECT_EQ(page->Panel(0).list->rowCount(), 0);
    EXPECT_EQ(page->Panel(0).count->text(), "0");
    page->Panel(0).refresh->click();
    // RequestStations disables the button synchronously inside the click, so the check sees it
    // disabled before any completion.
    EXPECT_FALSE(page->Panel(0).refresh->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return page->Panel(0).refresh->isEnabled(); }));
    EXPECT_EQ(page->Panel(0).count->text(), "0");
  }
  {
    WindowFixture w(*sim_, 2);
    P* page = Open(w);
    // The 400 generated stations split evenly. Row 199 of panel 1 is generated station 398, the
    // last one with an even number.
    EXPECT_EQ(page->Panel(0).list->rowCount(), 200);
    EXPECT_EQ(page->Panel(0).count->text(), "200");
    EXPECT_EQ(page->Panel(1).count->text(), "200");
    EXPECT_EQ(page->Panel(0).list->CellText(199, 1), "Guest398");
  }
}

// A station table longer than any table read takes is cut to the cap, as
// every other table read of the pages is.
TEST_F(ClientInfo, StationCountIsCappedLikeEveryTableRead) {
  WindowFixture w(*sim_, 3, 10000);
  P* page = Open(w);
  // A long wait, because the capped table is large.
  ASSERT_TRUE(waitUntil([&] { return page->Panel(0).list->rowCount() > 0; }, std::chrono::seconds(60)));
  EXPECT_EQ(page->Panel(0).list->rowCount(), kMaxTableRows);
  EXPECT_EQ(page->Panel(0).count->text(), QString::number(kMaxTableRows));
}

}  // namespace
