// The intrusion page in the window against simulated access points: the
// list and its filter, what the set-as buttons write (and when they write
// nothing), a list of hundreds of rows, "Save" with nothing checked, and
// empty tables.  What the device keeps is read back through a handle of
// its own.
#include "pages/wireless/intrusion_page.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QIcon>
#include <QImage>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <string>
#include <vector>

#include "pages/testing/page_fixture.h"
#include "platform/testing/qt_wait.h"
#include "shell/grid_list_ctrl.h"
#include "shell/shell_ui_recorder.h"
#include "shell/table_pair.h"
#include "shell/test_shots.h"

namespace {

using kav::pages::testing::WindowFixture;
using kav::sim::testing::SimProcess;
using kav::testing::waitUntil;

std::string Neighbours(int n, const char* cls) {
  std::string s;
  for (int i = 0; i < n; ++i) {
    char line[160];
    std::snprintf(line, sizeof line, "neighbour = 1|%d|00AA00%06X|2.4GHz|net%d|2026/01/01 10:00|%s|Up\n", 1 + i % 11,
                  i, i, cls);
    s += line;
  }
  return s;
}

// The classes the device keeps, in row order, read through a handle of the test's own.
std::vector<std::string> DeviceClasses(const SimProcess& sim, size_t device) {
  const AP_HANDLE session = apSnmpOpenSession(38, "rny0043");
  apSnmpSetSession(session, sim.port(), "public", "private", 2000, sim.address(device).c_str(), 1);
  const AP_HANDLE h = apAdvInstrusionOpen(session, 0);
  apStyleModify(h, AP_MASK_INTRUSION_TABLE, 0);
  std::vector<std::string> out;
  std::vector<AP_INTRUSION_AP> rows;
  if (apSnmpSendGetRequest(h, nullptr, nullptr, AP_MODE_SYNC, 0) == AP_OK &&
      ReadTablePair(rows, [&](AP_TABLE_PAIR* pair) { return apAdvInstrusionInfoGet(h, nullptr, pair); }) == AP_OK)
    for (const auto& r : rows) out.emplace_back(r.className);
  apHandleClose(h);
  apHandleClose(session);
  return out;
}

class Intrusion : public ::testing::Test {
 protected:
  // 0: five access points of band 1 in every class and one of band 2.
  // 1: 300 New access points.  2: none.  3: one record without a BSSID.
  static void SetUpTestSuite() {
    kav::testing::ensureApp();
    sim_ = new SimProcess(4, "[${0}]\n"
                             "neighbour = 1|1|00AA00000001|2.4GHz|office|10:00|Valid|Up\n"
                             "neighbour = 1|6|00AA00000002|2.4GHz|cafe|10:01|New|Up\n"
                             "neighbour = 1|11|00AA00000003|2.4GHz|street|10:02|Neighborhood|Up\n"
                             "neighbour = 1|6|00AA00000004|2.4GHz|evil|10:03|Rogue|Up\n"
                             "neighbour = 1|3|00AA00000005|2.4GHz|guest|10:04|New|Up\n"
                             "neighbour = 2|36|00AA00000006|5GHz|fast|10:05|New|Up\n"
                             "[${1}]\n" + Neighbours(300, "New") +
                             "[${2}]\nneighbour = none\n"
                             "[${3}]\nneighbour = 1|||2.4GHz||||\n");
  }
  static void TearDownTestSuite() {
    delete sim_;
    sim_ = nullptr;
  }

  CIntrusionPage* Open(WindowFixture& w) {
    w.Show();
    auto* page = w.Open<CIntrusionPage>(kIntrusionPageId);
    list = page->findChild<CGridListCtrl*>("apList");
    filter = page->findChild<QComboBox*>("classFilter");
    markValid = page->findChild<QRadioButton*>("markValid");
    markRogue = page->findChild<QRadioButton*>("markRogue");
    return page;
  }
  std::vector<std::string> ListClasses() const {
    std::vector<std::string> out;
    for (int r = 0; r < list->rowCount(); ++r) out.push_back(list->CellText(r, CIntrusionPage::kType).toStdString());
    return out;
  }
  void Check(std::initializer_list<int> rows) {
    for (int r = 0; r < list->rowCount(); ++r) list->SetChecked(r, false);
    for (int r : rows) list->SetChecked(r, true);
  }

  static SimProcess* sim_;
  CGridListCtrl* list = nullptr;
  QComboBox* filter = nullptr;
  QRadioButton *markValid = nullptr, *markRogue = nullptr;
};
SimProcess* Intrusion::sim_ = nullptr;

TEST(IntrusionMasks, ClassTable) {
  const struct {
    int code;
    uint32_t mask, longMask;
  } cases[] = {{AP_CLASS_NEW, 32, 544}, {AP_CLASS_VALID, 4, 68}, {AP_CLASS_NEIGHBORHOOD, 8, 136},
               {AP_CLASS_ROGUE, 16, 272}};
  for (const auto& c : cases) {
    EXPECT_EQ(CIntrusionPage::ClassMask(c.code, false), c.mask) << c.code;
    EXPECT_EQ(CIntrusionPage::ClassMask(c.code, true), c.longMask) << c.code;
  }
}

// The band's rows with their hidden index; a class filter narrows them and
// rules the mark-all buttons.
TEST_F(Intrusion, ListAndFilter) {
  WindowFixture w(*sim_, 0);
  Open(w);
  EXPECT_EQ(ListClasses(), (std::vector<std::string>{"Valid", "New", "Neighborhood", "Rogue", "New"}));
  EXPECT_EQ(list->CellText(1, CIntrusionPage::kSsid), "cafe");
  EXPECT_EQ(list->CellText(1, CIntrusionPage::kBssid), "00AA00000002");
  EXPECT_EQ(list->CellText(4, CIntrusionPage::kIndex), "5");
  EXPECT_TRUE(list->isColumnHidden(CIntrusionPage::kIndex));
  EXPECT_TRUE(markValid->isChecked() && markValid->isEnabled());
  // Each row shows the list's image, 16 by 16, in its first column beside
  // its check box and class.
  EXPECT_EQ(list->iconSize(), QSize(16, 16));
  for (int r = 0; r < list->rowCount(); ++r) {
    const QIcon image = list->item(r, CIntrusionPage::kType)->icon();
    EXPECT_FALSE(image.isNull()) << r;
    EXPECT_FALSE(image.pixmap(16, 16).toImage().isNull()) << r;
    EXPECT_EQ(image.cacheKey(), CIntrusionPage::RowImage().cacheKey()) << r;
  }
  SaveShot(w.frame(), "frame_intrusion");
  const struct {
    const char* filter;
    size_t rows;
    bool marks;
  } cases[] = {{"Valid", 1, false}, {"Neighborhood", 1, false}, {"Rogue", 1, false}, {"New", 2, true}, {"All", 5, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.filter);
    markRogue->setChecked(true);
    filter->setCurrentText(c.filter);
    EXPECT_EQ(ListClasses().size(), c.rows);
    EXPECT_EQ(markValid->isEnabled(), c.marks);
    EXPECT_EQ(markRogue->isEnabled(), c.marks);
    if (!c.marks) {
      EXPECT_TRUE(markValid->isChecked());
    }
  }
  // Choosing a mark-all button checks the New rows, and only those.
  markRogue->click();
  for (int r = 0; r < list->rowCount(); ++r) EXPECT_EQ(list->IsChecked(r), r == 1 || r == 4) << r;
}

// Set-as: nothing checked, nothing changing, then a write that reaches the
// device, is read back into the list and stays after a scan.
TEST_F(Intrusion, SetAs) {
  WindowFixture w(*sim_, 0);
  CIntrusionPage* page = Open(w);
  CShellUiRecorder ui;
  const auto before = DeviceClasses(*sim_, 0);
  Check({});
  page->OnSetAs(AP_CLASS_ROGUE);
  ASSERT_EQ(ui.Calls().size(), 1u);
  EXPECT_EQ(ui.Calls()[0].text, "No entry click !");
  EXPECT_EQ(ui.Calls()[0].icon, QMessageBox::NoIcon);
  // Rows that already have the class: no message, no write, no wait.
  ui.ClearCalls();
  Check({3});
  page->OnSetAs(AP_CLASS_ROGUE);
  EXPECT_TRUE(ui.Calls().empty());
  EXPECT_FALSE(w.frame()->IsHeld());
  EXPECT_EQ(DeviceClasses(*sim_, 0), before);
  // One Valid and one New row become Rogue; the Rogue row stays Rogue.
  Check({0, 1, 3});
  page->OnSetAs(AP_CLASS_ROGUE);
  EXPECT_EQ(w.frame()->StatusText(), "Setting...");
  EXPECT_TRUE(w.frame()->IsHeld());
  ASSERT_TRUE(waitUntil([&] { return ListClasses() == std::vector<std::string>{"Rogue", "Rogue", "Neighborhood", "Rogue", "New"}; }));
  EXPECT_EQ(DeviceClasses(*sim_, 0),
            (std::vector<std::string>{"Rogue", "Rogue", "Neighborhood", "Rogue", "New", "New"}));
  // A scan finds the same access points; they keep the classes given.
  page->OnDetect();
  EXPECT_EQ(list->rowCount(), 0);
  ASSERT_TRUE(waitUntil([&] { return list->rowCount() == 5; }));
  EXPECT_EQ(ListClasses(), (std::vector<std::string>{"Rogue", "Rogue", "Neighborhood", "Rogue", "New"}));
  // Back to what the scenario says for the next test.
  Check({0});
  page->OnSetAs(AP_CLASS_VALID);
  ASSERT_TRUE(waitUntil([&] { return ListClasses()[0] == "Valid"; }));
  Check({1});
  page->OnSetAs(AP_CLASS_NEW);
  ASSERT_TRUE(waitUntil([&] { return ListClasses()[1] == "New"; }));
  EXPECT_EQ(DeviceClasses(*sim_, 0), before);
}

// 300 New rows: the Rogue mark-all button checks them all and "Save" makes
// them Rogue in one write.
TEST_F(Intrusion, HundredsOfRows) {
  WindowFixture w(*sim_, 1);
  CIntrusionPage* page = Open(w);
  ASSERT_EQ(list->rowCount(), 300);
  EXPECT_EQ(list->CellText(299, CIntrusionPage::kIndex), "300");
  markRogue->click();
  CShellUiRecorder ui;
  QTest::mouseClick(page->findChild<QPushButton*>("save"), Qt::LeftButton);
  EXPECT_TRUE(ui.Calls().empty());
  ASSERT_TRUE(waitUntil([&] { return list->rowCount() == 300 && list->CellText(299, CIntrusionPage::kType) == "Rogue"; }));
  EXPECT_EQ(DeviceClasses(*sim_, 1), std::vector<std::string>(300, "Rogue"));
}

// "Save" with nothing checked makes every New access point of the band
// Valid (the band-2 one stays New) and says no row was clicked.
TEST_F(Intrusion, SaveWithNothingChecked) {
  WindowFixture w(*sim_, 0);
  CIntrusionPage* page = Open(w);
  CShellUiRecorder ui;
  Check({});
  page->OnSave();
  ASSERT_EQ(ui.Calls().size(), 1u);
  EXPECT_EQ(ui.Calls()[0].text, "No entry click !");
  ASSERT_TRUE(waitUntil([&] { return ListClasses()[1] == "Valid"; }));
  EXPECT_EQ(DeviceClasses(*sim_, 0),
            (std::vector<std::string>{"Valid", "Valid", "Neighborhood", "Rogue", "Valid", "New"}));
}

// An empty table, and a table of one record without a BSSID, list nothing.
TEST_F(Intrusion, EmptyTables) {
  for (size_t device : {2u, 3u}) {
    SCOPED_TRACE(device);
    WindowFixture w(*sim_, device);
    CIntrusionPage* page = Open(w);
    EXPECT_EQ(list->rowCount(), 0);
    CShellUiRecorder ui;
    page->OnSetAs(AP_CLASS_VALID);
    ASSERT_EQ(ui.Calls().size(), 1u);
    EXPECT_EQ(ui.Calls()[0].text, "No entry click !");
  }
}

}  // namespace
