// The WDS information page against simulated access points: the columns
// and their empty cells, routing by band, the channel and frequency, empty
// and long peer tables, and a failed refresh.
#include "pages/status/wds_info_page.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <string>

#include "pages/testing/page_fixture.h"
#include "platform/testing/qt_wait.h"
#include "shell/grid_list_ctrl.h"
#include "shell/test_shots.h"

namespace {

using kav::pages::testing::WindowFixture;
using kav::sim::testing::SimProcess;
using kav::testing::waitUntil;
using P = CWdsInfoPage;

std::string Scenario() {
  std::string s =
      "[${0}]\n"
      "xml.wlan/inf[id=1]/autochannel = 0\n"
      "xml.wlan/inf[id=1]/channel = 6\n"
      "wds_peer = 1|1|0011223344AA|WPA2-Personal|87|Roof|Connected\n"
      "wds_peer = 1|2|000000000000|0|0|Spare|Disconnected\n"
      "wds_peer = 1|3|0011223344CC|Open System|30|Gone|empty\n"
      "wds_peer = 2|1|0011223344DD|WEP|50|Far|Connected\n"
      "[${1}]\n"
      "wds_peer = none\n"
      "xml.wlan/inf[id=1]/autochannel = 0\n"
      "xml.wlan/inf[id=1]/channel = 13\n"
      "[${2}]\n";
  for (int i = 0; i < 300; ++i) {
    char line[96];
    std::snprintf(line, sizeof line, "wds_peer = 1|%d|0011AA00%04X|WPA2-Personal|%d|Peer%d|Connected\n", i % 8 + 1, i,
                  i % 100 + 1, i);
    s += line;
  }
  return s;
}

class WdsInfo : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    kav::testing::ensureApp();
    sim_ = new SimProcess(3, Scenario());
  }
  static void TearDownTestSuite() {
    delete sim_;
    sim_ = nullptr;
  }
  // Shows the page and waits for its peer table.
  static P* Open(WindowFixture& w) {
    w.Show();
    auto* page = w.Open<P>(kWdsInfoPageId);
    EXPECT_NE(page, nullptr);
    EXPECT_TRUE(waitUntil([&] { return !page->PendingContext(); }));
    return page;
  }
  static SimProcess* sim_;
};
SimProcess* WdsInfo::sim_ = nullptr;

TEST_F(WdsInfo, ColumnsBandsAndChannel) {
  WindowFixture w(*sim_, 0);
  P* page = Open(w);
  const auto& p1 = page->Panel(0);
  EXPECT_TRUE(p1.widget->isVisible());
  EXPECT_FALSE(page->Panel(1).widget->isVisible());
  EXPECT_EQ(p1.channel->text(), "6");
  EXPECT_EQ(p1.frequency->text(), "(2.437GHz)");
  // The "empty" link is not listed; the zero MAC, "0" and signal 0 show empty.
  ASSERT_EQ(p1.list->rowCount(), 2);
  const char* rows[2][6] = {{"1", "Roof", "0011223344AA", "WPA2-Personal", "87%", "Connected"},
                            {"2", "Spare", "", "", "", "Disconnected"}};
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 6; ++c) EXPECT_EQ(p1.list->CellText(r, c), rows[r][c]) << r << "," << c;
  EXPECT_TRUE(p1.list->isColumnHidden(P::kColIndex));
  // Band 2's rows go to band 2's (hidden) list.
  ASSERT_EQ(page->Panel(1).list->rowCount(), 1);
  EXPECT_EQ(page->Panel(1).list->CellText(0, P::kColName), "Far");
  SaveShot(w.frame(), "frame_wds_info");

  // "Refresh" reads the table again: a peer gone from the device goes from the list.
  sim_->setScenario(Scenario() + "[${0}]\nwds_peer = 1|1|0011223344AA|WPA2-Personal|60|Roof|Connected\n");
  QTest::mouseClick(p1.refresh, Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return !page->PendingContext(); }));
  ASSERT_EQ(p1.list->rowCount(), 1);
  EXPECT_EQ(p1.list->CellText(0, P::kColSignal), "60%");
  sim_->setScenario(Scenario());

  // A refresh that fails leaves the list empty.
  page->RefreshPeers();
  void* pending = page->PendingContext();
  ASSERT_NE(pending, nullptr);
  CDevicePage::Completion(0, AP_E_TIMEOUT, "No answer", pending, "");
  EXPECT_EQ(page->PendingContext(), nullptr);
  // The device's own answer, when it comes, is not taken either.
  QTest::qWait(300);
  EXPECT_EQ(p1.list->rowCount(), 0);
}

// No peers, and three hundred of them.
TEST_F(WdsInfo, EmptyAndLongTables) {
  {
    WindowFixture w(*sim_, 1);
    P* page = Open(w);
    EXPECT_EQ(page->Panel(0).list->rowCount(), 0);
    EXPECT_EQ(page->Panel(0).channel->text(), "13");
    EXPECT_EQ(page->Panel(0).frequency->text(), "(2.472GHz)");
  }
  WindowFixture w(*sim_, 2);
  P* page = Open(w);
  const auto& list = page->Panel(0).list;
  ASSERT_EQ(list->rowCount(), 300);
  EXPECT_EQ(list->CellText(299, P::kColName), "Peer299");
  EXPECT_EQ(list->CellText(299, P::kColMac), "0011AA00012B");
  EXPECT_EQ(list->CellText(299, P::kColSignal), "100%");
}

}  // namespace
