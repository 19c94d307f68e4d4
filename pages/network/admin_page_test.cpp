// The admin page in the window against simulated access points: what a read
// shows, the range list's checks, and what a Save writes to the device.
#include "pages/network/admin_page.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "pages/testing/page_fixture.h"
#include "platform/testing/qt_wait.h"
#include "shell/grid_list_ctrl.h"
#include "shell/ip_address_ctrl.h"
#include "shell/device_text.h"
#include "shell/shell_ui_recorder.h"
#include "shell/test_shots.h"

namespace {

using kav::pages::testing::WindowFixture;
using kav::sim::testing::SimProcess;
using kav::testing::waitUntil;

// The text of the first <tag> element after `after` in a configuration
// ("" for an empty element, "(none)" when absent).
std::string Element(const std::string& xml, const std::string& after, const std::string& tag) {
  size_t from = xml.find(after);
  if (from == std::string::npos) return "(none)";
  const size_t open = xml.find("<" + tag, from);
  if (open == std::string::npos) return "(none)";
  const size_t end = xml.find('>', open);
  if (xml[end - 1] == '/') return "";
  const size_t close = xml.find("</" + tag + ">", end);
  return xml.substr(end + 1, close - end - 1);
}

struct AdminXml {
  std::string login, password, trapEnable, trapServer, ping, ranges, ipLimit, protocol, timeout, name;
};

AdminXml AdminOf(const SimProcess& sim, size_t device) {
  const std::string x = sim.configXml(device);
  return {Element(x, "<user", "name"),         Element(x, "<user", "password"),
          Element(x, "<trap>", "enable"),      Element(x, "<trap>", "server"),
          Element(x, "<pingctl>", "enable"),   Element(x, "<ip>", "ranges"),
          Element(x, "<ip>", "enable"),        Element(x, "<consoleprotocol>", "protocol"),
          Element(x, "<consoleprotocol>", "timeout"), Element(x, "<sys>", "name")};
}

class Admin : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    kav::testing::ensureApp();
    sim_ = new SimProcess(5,
                          "[*]\n"
                          "xml.sys/pingctl/enable = 0\n"
                          "xml.snmp/trap/enable = 1\n"
                          "xml.snmp/trap/server = 192.168.0.200\n"
                          "xml.sys/limitadmin/ip/enable = 1\n"
                          "xml.sys/limitadmin/ip/ranges = 192.168.0.10 192.168.0.20 0.0.0.0 0.0.0.0 "
                          "10.0.0.1 10.0.0.9\n"
                          "[${1}]\n"
                          "xml.sys/limitadmin/ip/ranges = 10.0.1.1 10.0.1.2 10.0.2.1 10.0.2.2 10.0.3.1 10.0.3.2 "
                          "10.0.4.1 10.0.4.2\n"
                          "[${2}]\n"
                          "xml.sys/limitadmin/ip/ranges = 10.0.1.1 10.0.1.2\n"
                          "xml.sys/limitadmin/lock = 4\n"
                          "[${3}]\n"
                          "xml.sys/limitadmin/conflicts/nap = 1\n"
                          "[${4}]\n"
                          "xml.sys/limitadmin/vlan/enable = 1\n"
                          "xml.sys/limitadmin/vlan/vid = 42\n"
                          "xml.sys/limitadmin/ip/ranges = 10.0.1.1 10.0.1.2\n");
  }
  static void TearDownTestSuite() {
    delete sim_;
    sim_ = nullptr;
  }

  CAdminPage* Open(WindowFixture& w) {
    w.Show();
    auto* page = w.Open<CAdminPage>(kAdminPageId);
    EXPECT_NE(page, nullptr);
    return page;
  }
  template <typename T>
  static T* Child(CAdminPage* page, const char* name) {
    return page->findChild<T*>(QString::fromLatin1(name));
  }
  static QStringList Rows(CGridListCtrl* list) {
    QStringList out;
    for (int r = 0; r < list->rowCount(); ++r)
      out << list->CellText(r, 0) + " " + list->CellText(r, 1) + " " + list->CellText(r, 2);
    return out;
  }
  // Clicks a button; with a write expected, waits until the device's
  // configuration changed and the page read it again.
  static void Click(WindowFixture& w, size_t device, QPushButton* button, bool expectWrite) {
    const std::string before = sim_->configXml(device);
    QTest::mouseClick(button, Qt::LeftButton);
    if (!expectWrite) return;
    waitUntil([&] { return sim_->configXml(device) != before; });
    ASSERT_TRUE(w.WaitIdle());
  }

  static SimProcess* sim_;
};
SimProcess* Admin::sim_ = nullptr;

// A read fills every panel; the unchanged Save writes the current password
// again and the hidden ping setting unchanged; a changed login reaches the
// device, and with trap status off the trap address goes out as 0.0.0.0.
TEST_F(Admin, ReadAndSave) {
  WindowFixture w(*sim_, 0);
  CAdminPage* page = Open(w);
  EXPECT_TRUE(page->UnboundNames().isEmpty()) << page->UnboundNames().join(' ').toStdString();
  CShellUiRecorder ui;
  auto* list = Child<CGridListCtrl>(page, "rangeList");
  // The absent range in between is no row.
  EXPECT_EQ(Rows(list), QStringList({"1 192.168.0.10 192.168.0.20", "2 10.0.0.1 10.0.0.9"}));
  EXPECT_TRUE(Child<QCheckBox>(page, "limitIp")->isChecked());
  EXPECT_EQ(Child<QLineEdit>(page, "loginName")->text(), "admin");
  for (const char* box : {"oldPassword", "newPassword", "confirmPassword"})
    EXPECT_EQ(Child<QLineEdit>(page, box)->text(), "admin") << box;
  EXPECT_EQ(Child<QLineEdit>(page, "trapServer")->text(), "192.168.0.200");
  EXPECT_TRUE(Child<QRadioButton>(page, "telnet")->isChecked());
  EXPECT_EQ(Child<QComboBox>(page, "timeout")->currentText(), "5 Mins");
  EXPECT_FALSE(Child<QCheckBox>(page, "pingStatus")->isChecked());
  EXPECT_FALSE(Child<QWidget>(page, "panelPing")->isVisible());
  // Checking a title expands that panel only.
  Child<CAdminPanel>(page, "panelLogin")->TitleBox()->setChecked(true);
  Child<CAdminPanel>(page, "panelLimit")->TitleBox()->setChecked(true);
  EXPECT_FALSE(Child<CAdminPanel>(page, "panelLogin")->TitleBox()->isChecked());
  EXPECT_EQ(Child<CAdminPanel>(page, "panelLimit")->height(), 276);
  EXPECT_EQ(Child<CAdminPanel>(page, "panelLogin")->height(), CAdminPanel::kCollapsed);
  SaveShot(w.frame(), "frame_admin");

  Child<QLineEdit>(page, "loginName")->setText("root");
  Child<QLineEdit>(page, "newPassword")->setText("s3cret");
  Child<QLineEdit>(page, "confirmPassword")->setText("s3cret");
  Child<QCheckBox>(page, "trapStatus")->setChecked(false);
  Child<QComboBox>(page, "timeout")->setCurrentIndex(5);
  Click(w, 0, Child<QPushButton>(page, "save"), true);
  EXPECT_TRUE(ui.Calls().empty());
  const AdminXml got = AdminOf(*sim_, 0);
  EXPECT_EQ(got.login, "root");
  EXPECT_EQ(got.password, "s3cret");
  EXPECT_EQ(got.trapEnable, "0");
  EXPECT_EQ(got.trapServer, "0.0.0.0");
  EXPECT_EQ(got.ping, "0");  // the hidden panel's value, unchanged
  EXPECT_EQ(got.timeout, "0");
  EXPECT_EQ(got.protocol, "1");
  // Read again after the write: the kept password is the new one.
  waitUntil([&] { return Child<QLineEdit>(page, "oldPassword")->text() == "s3cret"; });
  EXPECT_EQ(Child<QLineEdit>(page, "oldPassword")->text(), "s3cret");
  EXPECT_EQ(Child<QLineEdit>(page, "trapServer")->text(), "0.0.0.0");
}

// "Add": the address checks in their order; a fifth range is refused and
// empties both boxes.  Nothing is written for a refused range.
TEST_F(Admin, AddRangeChecks) {
  WindowFixture w(*sim_, 1);
  CAdminPage* page = Open(w);
  CShellUiRecorder ui;
  auto* from = Child<CIpAddressCtrl>(page, "rangeFrom");
  auto* to = Child<CIpAddressCtrl>(page, "rangeTo");
  const struct {
    const char *from, *to, *message;
  } cases[] = {
      {"", "192.168.0.20", "Invalid IP Address!"},
      {"192.168.0.10", "127.0.0.1", "Invalid IP Address!"},
      {"192.168.0.20", "192.168.0.10", "The IP Range is not right!\nPlease check..."},
      {"192.168.0.10", "192.168.1.20", "The Two IP Address is not in the same subnet!\nPlease check...!"},
      {"192.168.0.10", "192.168.0.20", "Maximum number of IP Range List is 4!"},
  };
  const std::string before = sim_->configXml(1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    ui.ClearCalls();
    from->setText(c.from);
    to->setText(c.to);
    Click(w, 1, Child<QPushButton>(page, "add"), false);
    ASSERT_EQ(ui.Calls().size(), 1u);
    EXPECT_EQ(ui.Calls()[0].text, c.message);
    EXPECT_EQ(ui.Calls()[0].icon, QMessageBox::Warning);
  }
  EXPECT_EQ(from->text(), "");  // the fifth range empties both boxes
  EXPECT_EQ(to->text(), "");
  kav::testing::spin(std::chrono::milliseconds(50));
  EXPECT_EQ(sim_->configXml(1), before);
  EXPECT_EQ(Child<CGridListCtrl>(page, "rangeList")->rowCount(), 4);
}

// Deleting the only range asks first, unchecks "Limit Administrator IP" and
// writes both; a locked device disables the two Enable boxes.
TEST_F(Admin, DeleteLastRange) {
  WindowFixture w(*sim_, 2);
  CAdminPage* page = Open(w);
  EXPECT_FALSE(Child<QCheckBox>(page, "limitVlan")->isEnabled());
  EXPECT_FALSE(Child<QCheckBox>(page, "limitIp")->isEnabled());
  CShellUiRecorder ui;
  auto* list = Child<CGridListCtrl>(page, "rangeList");
  ASSERT_EQ(list->rowCount(), 1);
  ui.QueueButton(QMessageBox::Cancel);
  page->OnListAction(list, 3, 0);
  EXPECT_EQ(list->rowCount(), 1);
  const std::string before = sim_->configXml(2);
  page->OnListAction(list, 3, 0);
  ASSERT_EQ(ui.Calls().size(), 2u);
  EXPECT_EQ(ui.Calls()[1].text, "Limit Admin IP will be disabled if the Limit Admin IP rule list is null!");
  waitUntil([&] { return sim_->configXml(2) != before; });
  ASSERT_TRUE(w.WaitIdle());
  EXPECT_EQ(AdminOf(*sim_, 2).ranges, "");
  EXPECT_EQ(AdminOf(*sim_, 2).ipLimit, "0");
  waitUntil([&] { return list->rowCount() == 0; });
  EXPECT_EQ(list->rowCount(), 0);
  EXPECT_FALSE(Child<QCheckBox>(page, "limitIp")->isChecked());
}

// Save's checks in their order; a failing one writes nothing.
TEST_F(Admin, SaveChecks) {
  WindowFixture w(*sim_, 3);
  CAdminPage* page = Open(w);
  CShellUiRecorder ui;
  const struct {
    const char* box;
    const char* text;
    const char* message;
  } cases[] = {
      {"vid", "0", "Please enter an integer between 1 and 4094."},
      {"systemName", "", "The System Name field can't be blank!"},
      {"systemName", " ap", "The first character can't be blank!"},
      {"location", " hall", "The first character can't be blank!"},
      {"loginName", "a b", "There are some invalid characters !"},
      {"loginName", "", "Please input The Login Name!"},
      {"oldPassword", "wrong", "The Password is not match! Please Enter Again."},
      {"confirmPassword", "other", "The New Password and Confirm Password are not matched."},
      {"trapServer", "1.2.3", "Invalid IP Address."},
  };
  // Network access protection is on: checking the VLAN limit warns.
  auto* limitVlan = Child<QCheckBox>(page, "limitVlan");
  QTest::mouseClick(limitVlan, Qt::LeftButton, {}, QPoint(5, limitVlan->height() / 2));
  ASSERT_EQ(ui.Calls().size(), 1u);
  EXPECT_EQ(ui.Calls()[0].text,
            "If Limit Administrator Status enable,VLAN status,WEB Redirection \nand Network Access protection status "
            "will be disable.");
  EXPECT_TRUE(Child<QLineEdit>(page, "vid")->isEnabled());
  Child<QCheckBox>(page, "trapStatus")->setChecked(true);
  const std::string before = sim_->configXml(3);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    auto* box = Child<QLineEdit>(page, c.box);
    const QString old = box->text();
    box->setText(c.text);
    ui.ClearCalls();
    Click(w, 3, Child<QPushButton>(page, "save"), false);
    ASSERT_EQ(ui.Calls().size(), 1u);
    EXPECT_EQ(ui.Calls()[0].text, c.message);
    box->setText(old);
  }
  kav::testing::spin(std::chrono::milliseconds(50));
  EXPECT_EQ(sim_->configXml(3), before);
}

// A range Add with no valid number in the VID box sends the VLAN identifier
// last read from the device, never a made-up 1; names and passwords the
// device cannot store are refused naming their field, and nothing is sent.
TEST_F(Admin, RangeWritesKeepTheDevicesVidAndTextsMustBeStorable) {
  WindowFixture w(*sim_, 4);
  CAdminPage* page = Open(w);
  CShellUiRecorder ui;
  auto vid = [] { return Element(sim_->configXml(4), "<limitadmin>", "vid"); };
  ASSERT_EQ(Child<QLineEdit>(page, "vid")->text(), "42");
  Child<QLineEdit>(page, "vid")->setText("abc");
  Child<CIpAddressCtrl>(page, "rangeFrom")->setText("10.0.5.1");
  Child<CIpAddressCtrl>(page, "rangeTo")->setText("10.0.5.9");
  Click(w, 4, Child<QPushButton>(page, "add"), true);
  EXPECT_TRUE(ui.Calls().empty());
  EXPECT_EQ(AdminOf(*sim_, 4).ranges, "10.0.1.1 10.0.1.2 10.0.5.1 10.0.5.9");
  EXPECT_EQ(vid(), "42");
  // The same for a delete.
  ASSERT_TRUE(waitUntil([&] { return Child<CGridListCtrl>(page, "rangeList")->rowCount() == 2; }));
  Child<QLineEdit>(page, "vid")->setText("");
  const std::string beforeDelete = sim_->configXml(4);
  page->OnListAction(Child<CGridListCtrl>(page, "rangeList"), 3, 1);
  ASSERT_TRUE(waitUntil([&] { return sim_->configXml(4) != beforeDelete; }));
  EXPECT_EQ(AdminOf(*sim_, 4).ranges, "10.0.1.1 10.0.1.2");
  EXPECT_EQ(vid(), "42");
  // The page reads the device again after the write.
  ASSERT_TRUE(waitUntil([&] { return Child<QLineEdit>(page, "vid")->text() == "42" && w.WaitIdle(); }));

  const QString euro = QString::fromUtf8("\xe2\x82\xac");
  const struct {
    const char* box;
    QString text;
    const char* field;
  } cases[] = {
      {"systemName", "AP-" + euro, "System Name"},
      {"location", "Hall " + euro, "Location"},
      {"newPassword", "pa" + euro + "ss", "New Password"},
  };
  const std::string before = sim_->configXml(4);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.box);
    auto* box = Child<QLineEdit>(page, c.box);
    const QString old = box->text();
    box->setText(c.text);
    if (QString(c.box) == "newPassword") Child<QLineEdit>(page, "confirmPassword")->setText(c.text);
    ui.ClearCalls();
    Click(w, 4, Child<QPushButton>(page, "save"), false);
    ASSERT_EQ(ui.Calls().size(), 1u);
    EXPECT_EQ(ui.Calls()[0].text, DeviceTextMessage(c.field));
    EXPECT_EQ(box->text(), c.text) << "left as typed";
    box->setText(old);
    Child<QLineEdit>(page, "confirmPassword")->setText(Child<QLineEdit>(page, "oldPassword")->text());
  }
  // Both texts of a panel must be storable before either is looked at: a
  // blank name with an unstorable location names the location.
  const QString name = Child<QLineEdit>(page, "systemName")->text();
  Child<QLineEdit>(page, "systemName")->setText("");
  Child<QLineEdit>(page, "location")->setText("Hall " + euro);
  ui.ClearCalls();
  Click(w, 4, Child<QPushButton>(page, "save"), false);
  ASSERT_EQ(ui.Calls().size(), 1u);
  EXPECT_EQ(ui.Calls()[0].text, DeviceTextMessage("Location"));
  EXPECT_EQ(page->focusWidget(), Child<QLineEdit>(page, "location"));
  Child<QLineEdit>(page, "systemName")->setText(name);
  kav::testing::spin(std::chrono::milliseconds(50));
  EXPECT_EQ(sim_->configXml(4), before);
}

}  // namespace
