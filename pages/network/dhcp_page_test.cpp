// The DHCP server page in the window against simulated access points: what a
// read shows, what the two Saves refuse, what reaches the device's
// configuration, and the lease lists.
#include "pages/network/dhcp_page.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <cstdio>
#include <functional>
#include <string>

#include "pages/testing/page_fixture.h"
#include "platform/testing/qt_wait.h"
#include "platform/win/messages.h"
#include "shell/icon_list_ctrl.h"
#include "shell/shell_ui_recorder.h"
#include "shell/test_shots.h"

namespace {

using kav::pages::testing::WindowFixture;
using kav::sim::testing::SimProcess;
using kav::testing::waitUntil;

// The text of the first <name> element after `after` in the configuration.
std::string Element(const std::string& xml, const std::string& after, const std::string& name) {
  // Finds the first `after` and searches only from there. When the first tag starting with `<name`
  // is the self-closing form `<name />`, the value is empty. Both searches also come back npos,
  // and so equal, when no `<name` follows at all, so that case returns an empty string too.
  size_t from = xml.find(after);
  if (from == std::string::npos) return "(no " + after + ")";
  if (xml.find("<" + name + " />", from) == xml.find("<" + name, from)) return "";
  const std::string open = "<" + name + ">";
  const size_t a = xml.find(open, from);
  if (a == std::string::npos) return "(none)";
  const size_t b = xml.find("</" + name + ">", a);
  // Returns the text between the end of the opening tag and the closing tag. For example,
  // `<range>5</range>` gives "5".
  return xml.substr(a + open.size(), b - a - open.size());
}

// Each search resumes one character past the last hit, so overlapping matches are counted:
// Count("aaa", "aa") is 2. The tests use it to count `<entry` tags in a device's configuration.
size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Builds simulator lines of the form "host|MAC|IP|time". The MAC suffix 10 + i % 90 always has two
// digits, so every MAC has twelve characters. The dynamic address is 10.0.(i / 250).(1 + i % 250):
// for i = 299 that is 10.0.1.50. Reserved addresses use only the last octet, so they repeat after
// 250 entries.
std::string ManyLeases(int dynamic, int reserved) {
  std::string s;
  for (int i = 0; i < dynamic; ++i)
    s += "dhcp_lease = host" + std::to_string(i) + "|0011223344" + std::to_string(10 + i % 90) + "|10.0." +
         std::to_string(i / 250) + "." + std::to_string(1 + i % 250) + "|1 Day\n";
  for (int i = 0; i < reserved; ++i)
    s += "dhcp_static_lease = fixed" + std::to_string(i) + "|00AA00BB00" + std::to_string(10 + i % 90) +
         "|10.1.0." + std::to_string(1 + i % 250) + "\n";
  return s;
}

// Static pool entries in the configuration a device starts with.
std::string StaticEntries(int n) {
  std::string s;
  for (int i = 1; i <= n; ++i) {
    const std::string p = "xml.dhcp/static/entry[id=" + std::to_string(i) + "]/";
    // Thirteen bytes hold "0022", eight hex digits and the terminator. For i = 3 the MAC is
    // "002200000003".
    char mac[13];
    std::snprintf(mac, sizeof mac, "0022%08X", i);
    s += p + "host = h" + std::to_string(i) + "\n" + p + "mac = " + mac + "\n" + p + "ip = 10.2." +
         std::to_string(i / 250) + "." + std::to_string(1 + i % 250) + "\n" + p + "netmask = 255.255.0.0\n";
  }
  return s;
}

// One simulator serves the whole suite. Whatever a test writes to a device stays there for the
// tests that run after it.
class Dhcp : public ::testing::Test {
 protected:
  // Device 0 plain; device 1 with hundreds of leases and static entries;
  // device 2 may not switch its server (state 4).
  static void SetUpTestSuite() {
    kav::testing::ensureApp();
    // Four simulated devices. The `[*]` section gives every device empty lease tables, and the
    // `[${n}]` sections override device n. Device 3 starts with its server enabled and three
    // static entries.
    sim_ = new SimProcess(4, "[*]\ndhcp_lease = none\ndhcp_static_lease = none\n[${1}]\n" + ManyLeases(300, 260) +
                                 StaticEntries(300) + "[${2}]\ndhcp_state = 4\n[${3}]\nxml.dhcp/server/enable = 1\n" +
                                 StaticEntries(3));
  }
  static void TearDownTestSuite() {
    delete sim_;
    sim_ = nullptr;
  }

  // The window is shown before the page opens. The page pointer is kept so that Child and the
  // helpers below search the page's own widgets.
  CDhcpPage* Open(WindowFixture& w) {
    w.Show();
    page = w.Open<CDhcpPage>(kDhcpPageId);
    EXPECT_TRUE(w.WaitIdle());
    return page;
  }
  template <typename T>
  T* Child(const char* name) {
    return page->findChild<T*>(QString::fromLatin1(name));
  }
  QLineEdit* Box(const char* name) { return Child<QLineEdit>(name); }
  CIconListCtrl* StaticList() { return Child<CIconListCtrl>("staticList"); }
  // Fills the dynamic form (enable list, then the boxes in form order).
  void Dynamic(int enable, const char* start, const char* range, const char* mask, const char* gateway,
               const char* wins, const char* dns, const char* domain, const char* lease) {
    Child<QComboBox>("dynEnable")->setCurrentIndex(enable);
    const char* names[] = {"dynStart", "dynRange", "dynMask", "dynGateway", "dynWins", "dynDns", "dynDomain", "dynLease"};
    const char* values[] = {start, range, mask, gateway, wins, dns, domain, lease};
    // The eight boxes are paired by index with the eight values, in the order of the form.
    for (int i = 0; i < 8; ++i) Box(names[i])->setText(QString::fromLatin1(values[i]));
  }
  void Static(const char* host, const char* ip, const char* mac) {
    // Always picks Enable, because the page checks the static fields only when enabling.
    Child<QComboBox>("stEnable")->setCurrentIndex(1);
    Box("stHost")->setText(QString::fromLatin1(host));
    Box("stIp")->setText(QString::fromLatin1(ip));
    Box("stMac")->setText(QString::fromLatin1(mac));
  }
  void Click(const char* button) { QTest::mouseClick(Child<QPushButton>(button), Qt::LeftButton); }
  // Runs a save that writes and waits until the page has read again.
  void SaveAndSettle(WindowFixture& w, const char* button, const std::function<bool()>& written) {
    Click(button);
    ASSERT_TRUE(waitUntil(written));
    // A written value can appear before the page's re-read has finished. Waiting for the page to
    // stop being busy keeps the next step from racing that read.
    ASSERT_TRUE(waitUntil([&] { return !page->IsBusy() && w.WaitIdle(); }));
    ASSERT_TRUE(w.WaitIdle());
  }

  static SimProcess* sim_;
  CDhcpPage* page = nullptr;
};
SimProcess* Dhcp::sim_ = nullptr;

TEST_F(Dhcp, ReadShowsTheDefaultsAndTheEnablingRules) {
  WindowFixture w(*sim_, 0);
  Open(w);
  // The names are joined into the failure message, so a misspelt binding is named in the test
  // output.
  EXPECT_TRUE(page->UnboundNames().isEmpty()) << page->UnboundNames().join(' ').toStdString();
  auto* tabs = Child<QTabWidget>("tabs");
  ASSERT_EQ(tabs->count(), 3);
  EXPECT_EQ(tabs->tabText(0), "Dynamic Pool Settings");
  EXPECT_EQ(tabs->tabText(1), "Static Pool Settings");
  EXPECT_EQ(tabs->tabText(2), "Current IP List");
  EXPECT_EQ(Child<QComboBox>("dynEnable")->currentText(), "Disable");
  EXPECT_EQ(Box("dynStart")->text(), "192.168.0.100");
  EXPECT_EQ(Box("dynRange")->text(), "100");
  EXPECT_EQ(Box("dynGateway")->text(), "");  // "0.0.0.0" shows blank
  EXPECT_EQ(Box("stMask")->text(), "255.255.255.0");
  EXPECT_EQ(Box("stWins")->text(), "");
  // The pool boxes follow the enable list, which reads Disable here.
  EXPECT_FALSE(Box("dynStart")->isEnabled());
  EXPECT_TRUE(Child<QComboBox>("dynEnable")->isEnabled());
  EXPECT_EQ(StaticList()->rowCount(), 0);
  Child<QComboBox>("dynEnable")->setCurrentIndex(1);
  // No pool owns the domain name on a fresh device, so enabling also ungreys the domain box.
  EXPECT_TRUE(Box("dynStart")->isEnabled() && Box("dynDomain")->isEnabled());
  // Sets the list back to Disable so the screenshot shows the page as it was read.
  Child<QComboBox>("dynEnable")->setCurrentIndex(0);
  SaveShot(w.frame(), "frame_dhcp");
}

TEST_F(Dhcp, StateFourDisablesBothServerLists) {
  WindowFixture w(*sim_, 2);
  Open(w);
  // This device reports state 4, which disables both server lists.
  EXPECT_FALSE(Child<QComboBox>("dynEnable")->isEnabled());
  EXPECT_FALSE(Child<QComboBox>("stEnable")->isEnabled());
}

struct DynamicCase {
  const char *start, *range, *mask, *gateway, *wins, *dns, *domain, *lease;
  const char* message;
  const char* caption;
};

TEST_F(Dhcp, DynamicSaveRefusesBadFieldsInOrderAndWritesNothing) {
  WindowFixture w(*sim_, 0);
  Open(w);
  // Each row repairs the field the row before it broke and breaks the next one, so the rows follow
  // the order of the page's checks. Start .250 with range 6 gives 256, which is "Invalid IP
  // range!". Range 255 is outside 1 to 254, and lease 59 is under 60.
  const DynamicCase cases[] = {
      {"", "5", "255.255.255.0", "", "", "", "", "600", "Please input valid IP address", "Warning"},
      {"192.168.0.250", "", "255.255.255.0", "", "", "", "", "600", "Please input a number between 1 and 254.", "Warning"},
      {"192.168.0.10", "255", "255.255.255.0", "", "", "", "", "600", "Please input a number between 1 and 254.", "Warning"},
      {"192.168.0.250", "6", "255.255.255.0", "", "", "", "", "600", "Invalid IP range!", "Error"},
      {"192.168.0.250", "5", "255.0.255.0", "", "", "", "", "600", "Please input valid SubMask.", "Warning"},
      {"192.168.0.250", "5", "255.255.255.0", "0.1.2.3", "", "", "", "600", "Please input valid Gateway.", "Warning"},
      {"192.168.0.250", "5", "255.255.255.0", "", "224.0.0.1", "", "", "600", "Please input valid WINS.", "Warning"},
      {"192.168.0.250", "5", "255.255.255.0", "", "", "0.0.0.9", "", "600", "Please input valid DNS.", "Warning"},
      {"192.168.0.250", "5", "255.255.255.0", "", "", "", "my domain", "600", "Invalid Domain Name!", "Warning"},
      {"192.168.0.250", "5", "255.255.255.0", "", "", "", "lab.example", "59",
       "Please input a number between 60 and 31536000.", "Error"},
      // An address with a number over 255 anywhere in the form comes first.
      {"192.168.0.250", "", "255.300.255.0", "", "", "", "", "600",
       "Subnet Mask: \"300\" is not a number from 0 to 255.\nEach of the four numbers of an address is 0 to 255.",
       "KAV-7420"},
      // A name the device could not store is no domain name either.
      {"192.168.0.250", "5", "255.255.255.0", "", "", "", "lab\xe2\x82\xac", "600", "Invalid Domain Name!", "Warning"},
  };
  const std::string before = sim_->configXml(0);
  CShellUiRecorder ui;
  for (const DynamicCase& c : cases) {
    SCOPED_TRACE(c.message);
    // Calls are cleared on each pass, so each refused Save must show exactly one message. The icon
    // is Warning even when the caption reads "Error".
    ui.ClearCalls();
    Dynamic(1, c.start, c.range, c.mask, c.gateway, c.wins, c.dns, c.domain, c.lease);
    Click("dynSave");
    ASSERT_EQ(ui.Calls().size(), 1u);
    EXPECT_EQ(ui.Calls()[0].text, c.message);
    EXPECT_EQ(ui.Calls()[0].caption, c.caption);
    EXPECT_EQ(ui.Calls()[0].icon, QMessageBox::Warning);
  }
  // A refused Save must leave the device's configuration unchanged.
  EXPECT_EQ(sim_->configXml(0), before);
}

TEST_F(Dhcp, DynamicSaveEnablesTheServerAndTakesTheDomainName) {
  WindowFixture w(*sim_, 0);
  Open(w);
  CShellUiRecorder ui;
  // The last octet plus the range may reach 255.
  Dynamic(1, "192.168.0.250", "5", "255.255.255.0", "192.168.0.1", "", "192.168.0.2", "lab.example", "3600");
  Click("dynSave");
  // Valid fields show no message at all.
  EXPECT_TRUE(ui.Calls().empty());
  ASSERT_TRUE(w.WaitIdle());
  const std::string xml = sim_->configXml(0);
  EXPECT_EQ(Element(xml, "<dhcp>", "enable"), "1");
  // Writing a domain name from the dynamic pool makes that pool the domain owner (1).
  EXPECT_EQ(Element(xml, "<dhcp>", "domain_owner"), "1");
  EXPECT_EQ(Element(xml, "<dynamic>", "start"), "192.168.0.250");
  EXPECT_EQ(Element(xml, "<dynamic>", "range"), "5");
  EXPECT_EQ(Element(xml, "<dynamic>", "gateway"), "192.168.0.1");
  EXPECT_EQ(Element(xml, "<dynamic>", "wins"), "0.0.0.0");
  EXPECT_EQ(Element(xml, "<dynamic>", "dns"), "192.168.0.2");
  EXPECT_EQ(Element(xml, "<dynamic>", "domain"), "lab.example");
  EXPECT_EQ(Element(xml, "<dynamic>", "lease"), "3600");
  // After the read: the dynamic pool owns the domain name.
  ASSERT_TRUE(waitUntil([&] { return Child<QComboBox>("stEnable")->currentIndex() == 1; }));
  EXPECT_TRUE(Box("dynDomain")->isEnabled());
  EXPECT_FALSE(Box("stDomain")->isEnabled());

  // Disabling writes only the server control, whatever the boxes hold.
  Dynamic(0, "nonsense", "999", "", "", "", "", "bad name", "1");
  Click("dynSave");
  EXPECT_TRUE(ui.Calls().empty());
  ASSERT_TRUE(w.WaitIdle());
  const std::string off = sim_->configXml(0);
  EXPECT_EQ(Element(off, "<dhcp>", "enable"), "0");
  EXPECT_EQ(Element(off, "<dynamic>", "start"), "192.168.0.250");
  EXPECT_EQ(Element(off, "<dynamic>", "lease"), "3600");
}

TEST_F(Dhcp, StaticEntriesAddEditRefuseAndDelete) {
  WindowFixture w(*sim_, 0);
  Open(w);
  CShellUiRecorder ui;
  auto rows = [&] { return StaticList()->rowCount(); };

  // The MAC is typed in lower case.
  Static("printer", "192.168.0.20", "00a0b0c0d0e1");
  SaveAndSettle(w, "stSave", [&] { return rows() == 1; });
  EXPECT_TRUE(ui.Calls().empty());
  EXPECT_EQ(StaticList()->CellText(0, 2), "00A0B0C0D0E1");  // capitals on the device and in the list
  EXPECT_EQ(Element(sim_->configXml(0), "<static>", "mac"), "00A0B0C0D0E1");

  Static("scanner", "192.168.0.21", "00A0B0C0D0E2");
  SaveAndSettle(w, "stSave", [&] { return rows() == 2; });
  Child<QTabWidget>("tabs")->setCurrentIndex(1);
  SaveShot(w.frame(), "frame_dhcp_static");
  EXPECT_EQ(Box("stHost")->text(), "");  // the form is blanked after the read

  const std::string before = sim_->configXml(0);
  const struct {
    const char *host, *ip, *mac, *message;
  } refused[] = {
      {"", "192.168.0.30", "00A0B0C0D0F0", "Invalid Host Name!"},
      {"a b", "192.168.0.30", "00A0B0C0D0F0", "Invalid Host Name!"},
      {"cam", "", "00A0B0C0D0F0", "Please input valid IP address"},
      {"cam", "192.168.0.20", "00A0B0C0D0F0",
       "There is a existent entry with the same IP Address.Please change the IP Address. "},
      {"cam", "192.168.0.30", "01A0B0C0D0F0", "Please input valid MAC."},
      {"cam", "192.168.0.30", "00a0b0c0d0e2",
       "There is a existent entry with the same MAC Address.Please change the MAC Address. "},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.message);
    ui.ClearCalls();
    Static(c.host, c.ip, c.mac);
    Click("stSave");
    ASSERT_EQ(ui.Calls().size(), 1u);
    EXPECT_EQ(ui.Calls()[0].text, c.message);
  }
  EXPECT_EQ(sim_->configXml(0), before);

  // Editing a row and saving it with its own IP and MAC passes.
  ui.ClearCalls();
  // Sends the message a click on row 1's Edit icon would send. This loads that row into the form.
  kav::win::sendMessage(page, kMsgListAction, CDhcpPage::kEditColumn, 1);
  EXPECT_EQ(page->EditedRow(), 1);
  EXPECT_EQ(Box("stHost")->text(), "scanner");
  Box("stHost")->setText("scanner2");
  // The duplicate checks skip the edited row, so the row's own address and MAC pass.
  SaveAndSettle(w, "stSave", [&] { return StaticList()->CellText(1, 1) == "scanner2"; });
  EXPECT_TRUE(ui.Calls().empty());
  EXPECT_EQ(rows(), 2);
  // Two entries remain, so the edit replaced its row instead of adding one.
  EXPECT_EQ(Count(sim_->configXml(0), "<entry"), 2u);

  // Delete the first row: asked, then gone; the second moves up.
  ui.QueueButton(QMessageBox::Ok);
  kav::win::sendMessage(page, kMsgListAction, CDhcpPage::kDeleteColumn, 0);
  ASSERT_EQ(ui.Calls().size(), 1u);
  EXPECT_EQ(ui.Calls()[0].text, "Are you sure that you want to delete this entry ?");
  ASSERT_TRUE(waitUntil([&] { return rows() == 1 && !page->IsBusy(); }));
  EXPECT_EQ(StaticList()->CellText(0, 1), "scanner2");
  const std::string after = sim_->configXml(0);
  EXPECT_EQ(Count(after, "<entry"), 1u);
  EXPECT_EQ(Element(after, "<static>", "host"), "scanner2");

  // Cancel, and a click outside any row, do nothing.
  ui.ClearCalls();
  ui.QueueButton(QMessageBox::Cancel);
  kav::win::sendMessage(page, kMsgListAction, CDhcpPage::kDeleteColumn, 0);
  // Row 7 does not exist now that only one row is left. It raises no question, so the only call
  // recorded is the cancelled one.
  kav::win::sendMessage(page, kMsgListAction, CDhcpPage::kDeleteColumn, 7);
  EXPECT_EQ(ui.Calls().size(), 1u);
  EXPECT_EQ(Count(sim_->configXml(0), "<entry"), 1u);
}

TEST_F(Dhcp, HundredsOfEntriesAndLeasesFillEveryRow) {
  WindowFixture w(*sim_, 1);
  Open(w);
  // Device 1's 300 static entries all reach the list. Row 299 holds "h300" because entries are
  // numbered from 1.
  EXPECT_EQ(StaticList()->rowCount(), 300);
  EXPECT_EQ(StaticList()->CellText(299, 1), "h300");
  // Selecting this tab is what reads the two lease tables.
  Child<QTabWidget>("tabs")->setCurrentIndex(2);
  auto* dyn = Child<CGridListCtrl>("dynamicLeases");
  auto* st = Child<CGridListCtrl>("staticLeases");
  ASSERT_TRUE(waitUntil([&] { return dyn->rowCount() == 300 && st->rowCount() == 260; }));
  // Column 0 numbers the leases from 1, column 1 holds the host, and column 4 holds the lease
  // time.
  EXPECT_EQ(dyn->CellText(0, 0), "1");
  EXPECT_EQ(dyn->CellText(0, 1), "host0");
  EXPECT_EQ(dyn->CellText(299, 4), "1 Day");
  EXPECT_EQ(st->CellText(259, 1), "fixed259");
  SaveShot(w.frame(), "frame_dhcp_leases");

  // A device without leases: both lists stay empty.
  WindowFixture w0(*sim_, 2);
  // Cleared so that Open and Child refer to the page in the new window.
  page = nullptr;
  Open(w0);
  Child<QTabWidget>("tabs")->setCurrentIndex(2);
  ASSERT_TRUE(w0.WaitIdle());
  // An empty read changes nothing the test could wait for, so the test lets events run for a fixed
  // time before checking.
  kav::testing::spin(std::chrono::milliseconds(300));
  EXPECT_EQ(Child<CGridListCtrl>("dynamicLeases")->rowCount(), 0);
  EXPECT_EQ(Child<CGridListCtrl>("staticLeases")->rowCount(), 0);
}

// The row remembered for Edit is forgotten whenever the form is filled
// again: after a delete moved the rows up, Save adds a new entry instead of
// replacing the one that took the remembered row's place.
TEST_F(Dhcp, EditRowIsForgottenWhenTheFormIsFilledAgain) {
  WindowFixture w(*sim_, 3);
  Open(w);
  CShellUiRecorder ui;
  auto hosts = [&] {
    QStringList out;
    for (int r = 0; r < StaticList()->rowCount(); ++r) out << StaticList()->CellText(r, 1);
    return out;
  };
  ASSERT_EQ(hosts(), QStringList({"h1", "h2", "h3"}));
  // Row 1 is h2. After row 0 (h1) is deleted, h3 moves into row 1.
  kav::win::sendMessage(page, kMsgListAction, CDhcpPage::kEditColumn, 1);
  ASSERT_EQ(page->EditedRow(), 1);
  ui.QueueButton(QMessageBox::Ok);
  kav::win::sendMessage(page, kMsgListAction, CDhcpPage::kDeleteColumn, 0);
  ASSERT_TRUE(waitUntil([&] { return StaticList()->rowCount() == 2 && !page->IsBusy(); }));
  ASSERT_TRUE(w.WaitIdle());
  // The re-read after the delete forgets the edited row.
  EXPECT_EQ(page->EditedRow(), CDhcpPage::kNoRow);
  ui.ClearCalls();
  Static("camera", "10.2.0.9", "0022000000AA");
  Box("stMask")->setText("255.255.0.0");
  SaveAndSettle(w, "stSave", [&] { return StaticList()->rowCount() == 3; });
  EXPECT_TRUE(ui.Calls().empty());
  // Had row 1 still been remembered, "camera" would have replaced h3 instead of being appended.
  EXPECT_EQ(hosts(), QStringList({"h2", "h3", "camera"}));
  EXPECT_EQ(Count(sim_->configXml(3), "<entry"), 3u);
}

}  // namespace
