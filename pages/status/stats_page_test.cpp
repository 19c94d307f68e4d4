// The statistics page against simulated access points: fetches per tab,
// clearing, the rows and columns that never show, and recovery after a
// failed fetch.
#include "pages/status/stats_page.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <functional>

#include "pages/testing/page_fixture.h"
#include "platform/testing/qt_wait.h"
#include "platform/win/messages.h"
#include "shell/test_shots.h"

namespace {

using kav::pages::testing::WindowFixture;
using kav::sim::testing::SimProcess;
using kav::testing::waitUntil;

class Stats : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    kav::testing::ensureApp();
    // Device 0 dual band; device 1 answers nothing.
    sim_ = new SimProcess(2, "[${0}]\nband_count = 2\n[${1}]\nsilent = 1\n");
  }
  static void TearDownTestSuite() {
    delete sim_;
    sim_ = nullptr;
  }
  static SimProcess* sim_;
};
SimProcess* Stats::sim_ = nullptr;

// Counts the read-done messages a page handles; `after` runs once each has
// been handled.
class ReadDoneWatch : public QObject {
 public:
  int handled = 0;
  std::function<void()> after;
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() != kav::win::messageType(kMsgReadDone) || inside_) return false;
    inside_ = true;
    watched->event(e);
    inside_ = false;
    ++handled;
    if (after) after();
    return true;
  }

 private:
  bool inside_ = false;
};

QString Text(CStatsPage* page, int id) { return page->ValueLabel(id)->text(); }
qulonglong Number(CStatsPage* page, int id) { return Text(page, id).toULongLong(); }

TEST_F(Stats, TabsFetchTheirOwnCountersAndHideWhatNeverShows) {
  WindowFixture w(*sim_, 0);
  w.Show();
  // Each fetch's answer reaches the page as the read-done message, and the
  // values are on show once it has been handled.
  ReadDoneWatch watch;
  QStringList filledWith;
  auto* shown = qobject_cast<CStatsPage*>(w.frame()->View()->Page(kStatsPageId));
  ASSERT_NE(shown, nullptr);
  watch.after = [&] { filledWith << Text(shown, 1305) + "/" + Text(shown, 1325); };
  shown->installEventFilter(&watch);
  auto* page = w.Open<CStatsPage>(kStatsPageId);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(watch.handled, 1);
  ASSERT_EQ(filledWith.size(), 1);
  EXPECT_EQ(filledWith[0], Text(page, 1305) + "/");
  EXPECT_FALSE(Text(page, 1305).isEmpty());
  EXPECT_EQ(page->Selected(), CStatsPage::kEthernetTab);
  EXPECT_TRUE(page->Panel(CStatsPage::kEthernetTab)->isVisible());
  EXPECT_FALSE(page->Panel(CStatsPage::kWlanTab)->isVisible());
  for (int id = 1305; id <= 1310; ++id) {
    EXPECT_GT(Number(page, id), 0u) << id;
    EXPECT_TRUE(page->ValueLabel(id)->isVisible()) << id;
  }
  for (int id = 1311; id <= 1319; ++id) {
    EXPECT_FALSE(page->ValueLabel(id)->isVisibleTo(page)) << id;
    EXPECT_FALSE(page->RowLabel(id)->isVisibleTo(page)) << id;
  }
  EXPECT_TRUE(page->RefreshButton(CStatsPage::kEthernetTab)->isEnabled());
  EXPECT_TRUE(page->Tabs()->isEnabled());
  const qulonglong ethTx = Number(page, 1305);
  EXPECT_TRUE(Text(page, 1325).isEmpty());  // the other tab is not fetched

  page->SelectTab(CStatsPage::kWlanTab);
  ASSERT_TRUE(w.WaitIdle());
  EXPECT_EQ(watch.handled, 2);
  ASSERT_EQ(filledWith.size(), 2);
  EXPECT_EQ(filledWith[1], Text(page, 1305) + "/" + Text(page, 1325));
  EXPECT_TRUE(page->Panel(CStatsPage::kWlanTab)->isVisible());
  EXPECT_FALSE(page->Panel(CStatsPage::kEthernetTab)->isVisible());
  for (int id = 1325; id <= 1335; ++id) EXPECT_FALSE(Text(page, id).isEmpty()) << id;
  EXPECT_GT(Number(page, 1325), 0u);
  for (int id = 1336; id <= 1346; ++id) EXPECT_FALSE(page->ValueLabel(id)->isVisibleTo(page)) << id;
  EXPECT_FALSE(page->RowLabel(1322)->isVisibleTo(page));
  EXPECT_FALSE(page->RowLabel(1323)->isVisibleTo(page));
  SaveShot(w.frame(), "frame_stats");

  // Back to Ethernet: fetched again.
  page->ValueLabel(1305)->clear();
  page->SelectTab(CStatsPage::kEthernetTab);
  ASSERT_TRUE(w.WaitIdle());
  EXPECT_EQ(Number(page, 1305), ethTx);
}

TEST_F(Stats, ClearShowsZerosOnceThenTheDevicesNumbers) {
  WindowFixture w(*sim_, 0);
  w.Show();
  auto* page = w.Open<CStatsPage>(kStatsPageId);
  for (CStatsPage::Tab tab : {CStatsPage::kEthernetTab, CStatsPage::kWlanTab}) {
    SCOPED_TRACE(tab);
    page->SelectTab(tab);
    ASSERT_TRUE(w.WaitIdle());
    const int first = tab == CStatsPage::kEthernetTab ? 1305 : 1325;
    const int last = tab == CStatsPage::kEthernetTab ? 1310 : 1335;
    const qulonglong before = Number(page, first);
    ASSERT_GT(before, 0u);
    page->ClearButton(tab)->click();
    EXPECT_FALSE(page->Tabs()->isEnabled());
    // The clear is a write: the page is idle again once it has fetched.
    ASSERT_TRUE(waitUntil([&] { return page->Tabs()->isEnabled(); }));
    ASSERT_TRUE(w.WaitIdle());
    for (int id = first; id <= last; ++id) EXPECT_EQ(Text(page, id), "0") << id;
    EXPECT_TRUE(page->ClearButton(tab)->isEnabled());
    // The device counts again from zero: the next fetch shows its numbers.
    page->RefreshButton(tab)->click();
    ASSERT_TRUE(w.WaitIdle());
    EXPECT_GT(Number(page, first), 0u);
    EXPECT_LT(Number(page, first), before);
  }
}

TEST_F(Stats, AFailedFetchLeavesThePageUsable) {
  WindowFixture w(*sim_, 1, 300);
  w.Show();
  auto* page = w.Open<CStatsPage>(kStatsPageId);
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(waitUntil([&] { return !w.frame()->IsHeld() && page->Tabs()->isEnabled(); }));
  EXPECT_TRUE(page->RefreshButton(CStatsPage::kEthernetTab)->isEnabled());
  EXPECT_TRUE(page->ClearButton(CStatsPage::kEthernetTab)->isEnabled());
  EXPECT_TRUE(Text(page, 1305).isEmpty());
  // A failed clear does not leave zeros for the next fetch to show.
  page->ClearButton(CStatsPage::kEthernetTab)->click();
  ASSERT_TRUE(waitUntil([&] { return !w.frame()->IsHeld() && page->Tabs()->isEnabled(); }));
  EXPECT_TRUE(Text(page, 1305).isEmpty());
}

}  // namespace
