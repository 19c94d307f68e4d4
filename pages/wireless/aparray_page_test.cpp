// The AP array page in the window against simulated access points: what a
// read shows and enables, the checks of "Save", the synchronised parameters
// saved into the device's configuration, the panel's groups, and the array
// scan with empty and long tables.
#include "pages/wireless/aparray_page.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <string>

#include "pages/testing/page_fixture.h"
#include "platform/testing/qt_wait.h"
#include "shell/grid_list_ctrl.h"
#include "shell/device_text.h"
#include "shell/shell_ui_recorder.h"
#include "shell/test_shots.h"

namespace {

using kav::pages::testing::WindowFixture;
using kav::sim::testing::SimProcess;
using kav::testing::waitUntil;

// The text of <name> inside the first <parent> of the device's configuration.
std::string Element(const std::string& xml, const std::string& parent, const std::string& name) {
  const size_t from = xml.find("<" + parent + ">");
  if (from == std::string::npos) return "(no " + parent + ")";
  const std::string open = "<" + name + ">";
  const size_t a = xml.find(open, from);
  if (a == std::string::npos) return "(none)";
  const size_t b = xml.find("</" + name + ">", a);
  return xml.substr(a + open.size(), b - a - open.size());
}

std::string Arrays(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) {
    const std::string k = std::to_string(i);
    s += "ap_array = array" + k + "|10.0." + std::to_string(i / 200) + "." + std::to_string(i % 200 + 1) +
         "|00AA000000" + (i < 10 ? "0" : "") + std::to_string(i % 100) + "|1|0|" + k + "|" + std::to_string(i + 1) +
         "\n";
    s += "ap_array_member = 3|10.1.0." + std::to_string(i % 250) + "|00BB00000000|desk " + k + "\n";
  }
  return s;
}

class ApArray : public ::testing::Test {
 protected:
  // 0: an array member in access point mode, with arrays around.  1: band 1
  // in a WDS mode.  2: no scan permission, nothing found.  3: 300 arrays
  // and members.
  static void SetUpTestSuite() {
    kav::testing::ensureApp();
    sim_ = new SimProcess(4, "[*]\nxml.features/aparray = 1\nxml.aparray/name = office\n"
                             "xml.aparray/role = Backup Master\nxml.aparray/password = secret\n"
                             "[${0}]\n"
                             "ap_array = office|192.168.0.10|00AA11223344|1|1|3|5\n"
                             "ap_array = lab|192.168.0.20|00AA11223355|1|0|1|2\n"
                             "ap_array_member = 1|192.168.0.10|00AA11223344|hall\n"
                             "ap_array_member = 2|192.168.0.11|00AA11223345|desk\n"
                             "[${1}]\nxml.wlan/inf[id=1]/ap_mode = 2\n"
                             "[${2}]\nap_array_scan = 0\nap_array = none\nap_array_member = none\n"
                             "[${3}]\n" + Arrays(300));
  }
  static void TearDownTestSuite() {
    delete sim_;
    sim_ = nullptr;
  }

  CApArrayPage* Open(WindowFixture& w) {
    w.Show();
    auto* page = w.Open<CApArrayPage>(kApArrayPageId);
    enable = page->findChild<QCheckBox*>("enableArray");
    name = page->findChild<QLineEdit*>("arrayName");
    password = page->findChild<QLineEdit*>("arrayPassword");
    scan = page->findChild<QPushButton*>("scan");
    save = page->findChild<QPushButton*>("save");
    arrays = page->findChild<CGridListCtrl*>("arrayList");
    members = page->findChild<CGridListCtrl*>("memberList");
    return page;
  }
  QCheckBox* Param(QWidget* page, int i) { return page->findChild<QCheckBox*>(QStringLiteral("syncParam%1").arg(i)); }
  QCheckBox* Group(QWidget* page, int g) { return page->findChild<QCheckBox*>(QStringLiteral("syncGroup%1").arg(g)); }

  static SimProcess* sim_;
  QCheckBox* enable = nullptr;
  QLineEdit *name = nullptr, *password = nullptr;
  QPushButton *scan = nullptr, *save = nullptr;
  CGridListCtrl *arrays = nullptr, *members = nullptr;
};
SimProcess* ApArray::sim_ = nullptr;

// The array settings as read, the parameters with their groups collapsed,
// and the enabling rule both ways.
TEST_F(ApArray, ReadAndEnabling) {
  WindowFixture w(*sim_, 0);
  CApArrayPage* page = Open(w);
  EXPECT_TRUE(page->Binder().Missing().isEmpty()) << page->Binder().Missing().join(",").toStdString();
  EXPECT_TRUE(enable->isChecked() && enable->isEnabled());
  EXPECT_TRUE(page->findChild<QRadioButton*>("roleBackupMaster")->isChecked());
  EXPECT_EQ(name->text(), "office");
  EXPECT_EQ(password->text(), "secret");
  EXPECT_TRUE(scan->isEnabled());
  for (int i = 0; i < CApArrayPage::kParameters; ++i) {
    EXPECT_EQ(Param(page, i)->isChecked(), i < 6) << i;  // the default configuration's parameters
    EXPECT_TRUE(Param(page, i)->isHidden()) << i;
  }
  SaveShot(w.frame(), "frame_aparray");
  enable->click();
  EXPECT_FALSE(name->isEnabled() || password->isEnabled() || scan->isEnabled());
  EXPECT_FALSE(page->findChild<QRadioButton*>("roleSlave")->isEnabled());
  EXPECT_FALSE(page->findChild<QWidget*>("syncPanel")->isEnabled());
}

// Band 1 in a WDS mode: no array, whatever the device keeps.
TEST_F(ApArray, WdsModeDisablesTheArray) {
  WindowFixture w(*sim_, 1);
  Open(w);
  EXPECT_FALSE(enable->isChecked());
  EXPECT_FALSE(enable->isEnabled());
  EXPECT_FALSE(name->isEnabled());
}

// Failing checks show their message with the exclamation icon and write nothing.
TEST_F(ApArray, SaveChecks) {
  WindowFixture w(*sim_, 0);
  CApArrayPage* page = Open(w);
  CShellUiRecorder ui;
  const std::string before = sim_->configXml(0);
  const struct {
    const char* name;
    const char* message;
    int help;
  } cases[] = {{"", "The Array Name can not be blank", 61754},
               {"   ", "The Array Name can not be blank", 61754},
               {" office", "The first character and last character can't be blank.", 61452},
               {"office ", "The first character and last character can't be blank.", 61452}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui.ClearCalls();
    name->setText(c.name);
    page->OnSave();
    ASSERT_EQ(ui.Calls().size(), 1u);
    EXPECT_EQ(ui.Calls()[0].text, c.message);
    EXPECT_EQ(ui.Calls()[0].icon, QMessageBox::Warning);
    EXPECT_EQ(ui.Calls()[0].helpContext, c.help);
  }
  EXPECT_EQ(page->PendingContext(), nullptr);
  EXPECT_EQ(sim_->configXml(0), before);

  // A name or password with a character the device cannot store is refused
  // naming its field, never stored with "?" in its place.
  const QString euro = QString::fromUtf8("\xe2\x82\xac");
  const struct {
    QLineEdit* box;
    QString text;
    QString message;
  } texts[] = {
      {name, "office" + euro, DeviceTextMessage("AP Array Name")},
      {password, "s" + euro + "cret", DeviceTextMessage("AP Array Password")},
  };
  for (const auto& t : texts) {
    SCOPED_TRACE(t.text.toStdString());
    name->setText("office");
    password->setText("secret");
    t.box->setText(t.text);
    ui.ClearCalls();
    page->OnSave();
    ASSERT_EQ(ui.Calls().size(), 1u);
    EXPECT_EQ(ui.Calls()[0].text, t.message);
    EXPECT_EQ(t.box->text(), t.text);
  }
  EXPECT_EQ(page->PendingContext(), nullptr);
  EXPECT_EQ(sim_->configXml(0), before);
}

// Saving writes the settings and the 33 parameters; the device keeps them
// in its configuration, where a backup carries them.
TEST_F(ApArray, SaveReadBack) {
  WindowFixture w(*sim_, 0);
  CApArrayPage* page = Open(w);
  page->findChild<QRadioButton*>("roleSlave")->click();
  name->setText("lobby");
  password->setText("pw");
  page->findChild<QPushButton*>("clearAll")->click();
  for (int i : {0, 7, 21, 32}) Param(page, i)->setChecked(true);
  CShellUiRecorder ui;
  QTest::mouseClick(save, Qt::LeftButton);
  EXPECT_TRUE(ui.Calls().empty());
  ASSERT_TRUE(waitUntil([&] { return Element(sim_->configXml(0), "aparray", "name") == "lobby"; }));
  const std::string xml = sim_->configXml(0);
  EXPECT_EQ(Element(xml, "aparray", "sync"), "100000010000000000000100000000001");
  EXPECT_EQ(Element(xml, "aparray", "role"), "Slave");
  EXPECT_EQ(Element(xml, "aparray", "password"), "pw");
  EXPECT_EQ(Element(xml, "features", "aparray"), "1");
  // A new window reads the same back.
  WindowFixture again(*sim_, 0);
  CApArrayPage* reread = Open(again);
  EXPECT_EQ(reread->SyncRecord().parameter[21], 1);
  EXPECT_EQ(reread->SyncRecord().parameter[1], 0);
  EXPECT_TRUE(reread->findChild<QRadioButton*>("roleSlave")->isChecked());
}

// A header shows or hides its group's parameters; "Clear All" unchecks the
// parameters and leaves the headers as they are.
TEST_F(ApArray, GroupsAndClearAll) {
  WindowFixture w(*sim_, 0);
  CApArrayPage* page = Open(w);
  Group(page, 1)->click();
  EXPECT_TRUE(Group(page, 1)->isChecked());
  EXPECT_FALSE(Param(page, 6)->isHidden());
  EXPECT_TRUE(Param(page, 0)->isHidden());
  Param(page, 6)->setChecked(true);
  page->findChild<QPushButton*>("clearAll")->click();
  EXPECT_TRUE(Group(page, 1)->isChecked());
  EXPECT_FALSE(Group(page, 0)->isChecked());
  for (int i = 0; i < CApArrayPage::kParameters; ++i) EXPECT_FALSE(Param(page, i)->isChecked()) << i;
  Group(page, 1)->click();
  EXPECT_TRUE(Param(page, 6)->isHidden());
}

// The scan fills both lists; a click on an array takes its name.
TEST_F(ApArray, Scan) {
  WindowFixture w(*sim_, 0);
  CApArrayPage* page = Open(w);
  scan->click();
  ASSERT_TRUE(waitUntil([&] { return members->rowCount() == 2; }));
  EXPECT_EQ(page->findChild<QLabel*>("connectionStatus")->text(), "Connect");
  ASSERT_EQ(arrays->rowCount(), 2);
  EXPECT_EQ(arrays->CellText(0, 1), "192.168.0.10");
  EXPECT_EQ(arrays->CellText(0, 5), "3");
  EXPECT_EQ(arrays->CellText(0, 6), "5");
  EXPECT_EQ(members->CellText(1, 0), "2");
  EXPECT_EQ(members->CellText(1, 1), "Backup Master");
  EXPECT_EQ(members->CellText(0, 4), "hall");
  emit arrays->cellClicked(1, 2);
  EXPECT_EQ(name->text(), "lab");
}

// Nothing found keeps the lists; hundreds of rows fill whole.
TEST_F(ApArray, ScanEmptyAndLong) {
  {
    WindowFixture w(*sim_, 2);
    CApArrayPage* page = Open(w);
    EXPECT_FALSE(scan->isEnabled());  // no permission
    arrays->InsertRow(0, "kept");
    page->OnScan();
    ASSERT_TRUE(waitUntil([&] { return page->PendingContext() == nullptr; }));
    EXPECT_EQ(arrays->rowCount(), 1);
    EXPECT_EQ(page->findChild<QLabel*>("connectionStatus")->text(), "");
  }
  WindowFixture w(*sim_, 3);
  CApArrayPage* page = Open(w);
  page->OnScan();
  ASSERT_TRUE(waitUntil([&] { return arrays->rowCount() == 300 && members->rowCount() == 300; }));
  EXPECT_EQ(arrays->CellText(299, 0), "array299");
  EXPECT_EQ(arrays->CellText(299, 6), "300");
  EXPECT_EQ(members->CellText(299, 0), "300");
  EXPECT_EQ(members->CellText(299, 4), "desk 299");
}

}  // namespace
