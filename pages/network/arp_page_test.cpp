// The ARP spoofing prevention page against simulated access points: the
// list, the checks of "Add", edits, deletes and the state.
#include "pages/network/arp_page.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "pages/testing/page_fixture.h"
#include "platform/testing/qt_wait.h"
#include "shell/grid_list_ctrl.h"
#include "shell/ip_address_ctrl.h"
#include "shell/shell_ui_recorder.h"
#include "shell/test_shots.h"

namespace {

using kav::pages::testing::WindowFixture;
using kav::sim::testing::SimProcess;
using kav::testing::waitUntil;

std::string Gateways(const SimProcess& sim, size_t device) {
  const std::string xml = sim.configXml(device);
  const size_t at = xml.find("<gateways");
  if (at == std::string::npos) return "(none)";
  const size_t end = xml.find('>', at);
  if (xml[end - 1] == '/') return "";
  return xml.substr(end + 1, xml.find("</gateways>", end) - end - 1);
}

std::string ManyGateways(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) {
    char entry[40];
    std::snprintf(entry, sizeof entry, "%s10.%d.%d.1 0011223%05X", i ? "," : "", i / 200, i % 200, i);
    out += entry;
  }
  return out;
}

class Arp : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    kav::testing::ensureApp();
    sim_ = new SimProcess(7, "[*]\n"
                             "xml.arp/enable = 1\n"
                             "[${0}]\n"
                             "xml.arp/gateways = " + ManyGateways(8) + "\n"
                             "[${1}]\n"
                             "xml.arp/gateways = 192.168.0.1 0011223344AA,192.168.0.2 0011223344BB\n"
                             "[${2}]\n"
                             "xml.arp/gateways = 192.168.0.1 0011223344AA\n"
                             "[${3}]\n"
                             "max_message_size = 65507\n"
                             "xml.arp/gateways = " + ManyGateways(300) + "\n"
                             "[${4}]\n"
                             "xml.arp/gateways = " + ManyGateways(3) + "\n"
                             "[${5}]\n"
                             "xml.arp/gateways = " + ManyGateways(3) + "\n"
                             "[${6}]\n"
                             "xml.arp/gateways = 192.168.0.1 0011223344AA,192.168.0.2 0011223344BB\n");
  }
  static void TearDownTestSuite() {
    delete sim_;
    sim_ = nullptr;
  }
  CArpPage* Open(WindowFixture& w) {
    w.Show();
    auto* page = w.Open<CArpPage>(kArpPageId);
    list = page->findChild<CGridListCtrl*>("gatewayList");
    ip = page->findChild<CIpAddressCtrl*>("gatewayIp");
    mac = page->findChild<QLineEdit*>("gatewayMac");
    add = page->findChild<QPushButton*>("add");
    clear = page->findChild<QPushButton*>("clear");
    total = page->findChild<QLabel*>("totalEntries");
    return page;
  }
  // Runs `act`; with a write expected waits until the device's list changed
  // and the page read it again.
  void Act(WindowFixture& w, size_t device, const std::function<void()>& act, bool expectWrite) {
    const std::string before = Gateways(*sim_, device);
    act();
    if (!expectWrite) return;
    // The write's completion clears the mask and starts the read.
    auto* page = qobject_cast<CArpPage*>(list->window()->findChild<CArpPage*>());
    waitUntil([&] { return Gateways(*sim_, device) != before && page->WriteMask() == 0; });
    ASSERT_TRUE(w.WaitIdle());
  }

  static SimProcess* sim_;
  CGridListCtrl* list = nullptr;
  CIpAddressCtrl* ip = nullptr;
  QLineEdit* mac = nullptr;
  QPushButton *add = nullptr, *clear = nullptr;
  QLabel* total = nullptr;
};
SimProcess* Arp::sim_ = nullptr;

// Eight gateways: "Add" and "Clear" are off until a row is edited.
TEST_F(Arp, FullListAndEdit) {
  WindowFixture w(*sim_, 0);
  CArpPage* page = Open(w);
  EXPECT_EQ(list->rowCount(), 8);
  EXPECT_EQ(total->text(), "Total Entries: 8");
  EXPECT_EQ(list->CellText(0, 1), "10.0.0.1");
  EXPECT_EQ(list->CellText(0, 2), "001122300000");
  EXPECT_FALSE(add->isEnabled());
  EXPECT_FALSE(clear->isEnabled());
  SaveShot(w.frame(), "frame_arp");
  page->OnListAction(list, 3, 2);
  EXPECT_TRUE(add->isEnabled() && clear->isEnabled());
  EXPECT_EQ(ip->text(), "10.0.2.1");
  EXPECT_EQ(page->EditedRow(), 2);
  // Re-saving the edited row with its own addresses passes; a lower-case
  // MAC goes out in upper case.
  CShellUiRecorder ui;
  mac->setText("00aabbccddee");
  Act(w, 0, [&] { QTest::mouseClick(add, Qt::LeftButton); }, true);
  EXPECT_TRUE(ui.Calls().empty());
  EXPECT_EQ(list->rowCount(), 8);
  EXPECT_EQ(list->CellText(2, 2), "00AABBCCDDEE");
  EXPECT_NE(Gateways(*sim_, 0).find("10.0.2.1 00AABBCCDDEE"), std::string::npos);
  EXPECT_EQ(page->EditedRow(), CArpPage::kNoRow);
}

// "Add": each check in its order, its text and title; none writes.
TEST_F(Arp, AddChecks) {
  WindowFixture w(*sim_, 1);
  CArpPage* page = Open(w);
  CShellUiRecorder ui;
  const struct {
    const char *ip, *mac, *message, *title;
  } cases[] = {
      {"", "0011223344CC", "Please Input IP Address!", "Warning"},
      {"127.0.0.1", "0011223344CC", "Invalid IP Address.", "Warning"},
      {"192.168.0.2", "0011223344CC", "The IP Address has already been added in the list!", "Warning"},
      {"192.168.0.3", "", "Please Input MAC Address!", "Warning"},
      {"192.168.0.3", "00112233", "Please input valid MAC Address.", "Error"},
      {"192.168.0.3", "000000000000", "Please input valid MAC Address.", "Error"},
      {"192.168.0.3", "0111223344CC", "Please input valid MAC Address.", "Error"},
      {"192.168.0.3", "0011223344bb", "The MAC Address has already been added in the list!", "Warning"},
  };
  const std::string before = Gateways(*sim_, 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    ui.ClearCalls();
    ip->setText(c.ip);
    mac->setText(c.mac);
    QTest::mouseClick(add, Qt::LeftButton);
    ASSERT_EQ(ui.Calls().size(), 1u);
    EXPECT_EQ(ui.Calls()[0].text, c.message);
    EXPECT_EQ(ui.Calls()[0].caption, c.title);
  }
  EXPECT_EQ(mac->text(), "0011223344BB");  // upper-cased in its box
  kav::testing::spin(std::chrono::milliseconds(30));
  EXPECT_EQ(Gateways(*sim_, 1), before);
  // A new gateway is added and the list read again.
  ui.ClearCalls();
  ip->setText("192.168.0.3");
  mac->setText("0011223344cc");
  Act(w, 1, [&] { QTest::mouseClick(add, Qt::LeftButton); }, true);
  EXPECT_EQ(Gateways(*sim_, 1), "192.168.0.1 0011223344AA,192.168.0.2 0011223344BB,192.168.0.3 0011223344CC");
  EXPECT_EQ(list->rowCount(), 3);
  EXPECT_EQ(ip->text(), "");  // cleared
  // The Delete icon removes its row without asking.
  Act(w, 1, [&] { page->OnListAction(list, 4, 0); }, true);
  EXPECT_TRUE(ui.Calls().empty());
  EXPECT_EQ(Gateways(*sim_, 1), "192.168.0.2 0011223344BB,192.168.0.3 0011223344CC");
  EXPECT_EQ(list->rowCount(), 2);
}

// "Add" checks the IP address before it touches the MAC address: the MAC
// box is put in capitals only once the address passed.  Each failure has
// its box, icon and focus: the address checks take the focus to the IP box
// (an address box number over 255 also selects the text, an invalid
// address empties the box), the duplicate and MAC checks leave it where it
// was.  What passes goes out with the address trimmed.
TEST_F(Arp, AddCheckOrderAndFocus) {
  WindowFixture w(*sim_, 6);
  CArpPage* page = Open(w);
  CShellUiRecorder ui;
  const QString kBox = QStringLiteral("Gateway IP Address: \"300\" is not a number from 0 to 255.\n"
                                      "Each of the four numbers of an address is 0 to 255.");
  const auto warning = QMessageBox::Warning;
  const struct {
    const char *ip, *mac;
    QString message;
    const char* caption;
    QMessageBox::Icon icon;
    bool focusIp;
    const char *ipAfter, *macAfter;
  } cases[] = {
      {"", "zz", "Please Input IP Address!", "Warning", warning, true, "", "zz"},
      {"192.168.0.300", "zz", kBox, "KAV-7420", warning, true, "192.168.0.300", "zz"},
      {"127.0.0.1", "zz", "Invalid IP Address.", "Warning", warning, true, "", "zz"},
      {" 192.168.0.2", "zz", "The IP Address has already been added in the list!", "Warning", warning, false,
       " 192.168.0.2", "zz"},
      {"192.168.0.9", "", "Please Input MAC Address!", "Warning", warning, false, "192.168.0.9", ""},
      {"192.168.0.9", "zz", "Please input valid MAC Address.", "Error", QMessageBox::Critical, false, "192.168.0.9",
       "ZZ"},
      {"192.168.0.9", "0011223344bb", "The MAC Address has already been added in the list!", "Warning", warning,
       false, "192.168.0.9", "0011223344BB"},
  };
  const std::string before = Gateways(*sim_, 6);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message.toStdString());
    ui.ClearCalls();
    ip->setText(c.ip);
    mac->setText(c.mac);
    add->setFocus();
    QTest::mouseClick(add, Qt::LeftButton);
    ASSERT_EQ(ui.Calls().size(), 1u);
    EXPECT_EQ(ui.Calls()[0].text, c.message);
    EXPECT_EQ(ui.Calls()[0].caption, c.caption);
    EXPECT_EQ(ui.Calls()[0].icon, c.icon);
    EXPECT_EQ(page->focusWidget(), c.focusIp ? static_cast<QWidget*>(ip) : add);
    EXPECT_EQ(ip->selectedText(), c.message == kBox ? QString(c.ip) : QString());
    EXPECT_EQ(ip->text(), c.ipAfter);
    EXPECT_EQ(mac->text(), c.macAfter);
  }
  kav::testing::spin(std::chrono::milliseconds(30));
  EXPECT_EQ(Gateways(*sim_, 6), before);
  ui.ClearCalls();
  ip->setText(" 192.168.0.9 ");
  mac->setText("0011223344dd");
  Act(w, 6, [&] { QTest::mouseClick(add, Qt::LeftButton); }, true);
  EXPECT_TRUE(ui.Calls().empty());
  EXPECT_EQ(Gateways(*sim_, 6), "192.168.0.1 0011223344AA,192.168.0.2 0011223344BB,192.168.0.9 0011223344DD");
}

// "Delete All" with one row: one delete, written asynchronously, then read.
TEST_F(Arp, DeleteAllOneRow) {
  WindowFixture w(*sim_, 2);
  CArpPage* page = Open(w);
  CShellUiRecorder ui;
  Act(w, 2, [&] { QTest::mouseClick(page->findChild<QPushButton*>("deleteAll"), Qt::LeftButton); }, true);
  ASSERT_EQ(ui.Calls().size(), 1u);
  EXPECT_EQ(ui.Calls()[0].text, "Are you sure delete all the rules?");
  EXPECT_EQ(Gateways(*sim_, 2), "");
  EXPECT_EQ(list->rowCount(), 0);
  EXPECT_EQ(total->text(), "Total Entries: 0");
  EXPECT_FALSE(page->findChild<QPushButton*>("deleteAll")->isEnabled());
  // Disabling the feature and saving writes the state; the list stays.
  auto* status = page->findChild<QComboBox*>("arpStatus");
  status->setCurrentIndex(0);
  emit status->activated(0);
  EXPECT_FALSE(ip->isEnabled() || add->isEnabled());
  const std::string before = sim_->configXml(2);
  QTest::mouseClick(page->findChild<QPushButton*>("save"), Qt::LeftButton);
  waitUntil([&] { return sim_->configXml(2) != before; });
  const std::string xml = sim_->configXml(2);
  const std::string arp = xml.substr(xml.find("<arp>"), xml.find("</arp>") - xml.find("<arp>"));
  EXPECT_NE(arp.find("<enable>0</enable>"), std::string::npos) << arp;
}

// A device with hundreds of gateways fills the list whole.
TEST_F(Arp, ManyRows) {
  WindowFixture w(*sim_, 3);
  Open(w);
  EXPECT_EQ(list->rowCount(), 300);
  EXPECT_EQ(total->text(), "Total Entries: 300");
  EXPECT_EQ(list->CellText(299, 1), "10.1.99.1");
  EXPECT_EQ(list->CellText(299, 0), "300");
}

// The row remembered for Edit is forgotten when the list is read again (the
// page shown anew here): "Add" then adds a new gateway instead of replacing
// whatever now stands in the remembered row.
TEST_F(Arp, EditRowIsForgottenWhenTheListIsReadAgain) {
  WindowFixture w(*sim_, 4);
  CArpPage* page = Open(w);
  CShellUiRecorder ui;
  page->OnListAction(list, 3, 1);
  ASSERT_EQ(page->EditedRow(), 1);
  w.OpenPage(kHomePageId);
  w.OpenPage(kArpPageId);
  EXPECT_EQ(page->EditedRow(), CArpPage::kNoRow);
  ASSERT_EQ(list->rowCount(), 3);
  ip->setText("10.9.0.1");
  mac->setText("00112230FFFF");
  Act(w, 4, [&] { QTest::mouseClick(add, Qt::LeftButton); }, true);
  EXPECT_TRUE(ui.Calls().empty());
  EXPECT_EQ(Gateways(*sim_, 4),
            "10.0.0.1 001122300000,10.0.1.1 001122300001,10.0.2.1 001122300002,10.9.0.1 00112230FFFF");
}

// "Delete All" that fails part way (here the second delete: the row no
// longer matches what the device has) reads the list again, so it shows
// what the device kept rather than what the page remembered.
TEST_F(Arp, DeleteAllReadsTheListAgainAfterAFailure) {
  WindowFixture w(*sim_, 5);
  CArpPage* page = Open(w);
  CShellUiRecorder ui;
  ASSERT_EQ(list->rowCount(), 3);
  list->SetCellText(1, 1, "10.250.0.1");
  const std::string before = Gateways(*sim_, 5);
  QTest::mouseClick(page->findChild<QPushButton*>("deleteAll"), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return list->rowCount() == 2 && !page->IsBusy(); }));
  ASSERT_TRUE(w.WaitIdle());
  EXPECT_EQ(Gateways(*sim_, 5), "10.0.1.1 001122300001,10.0.2.1 001122300002");
  EXPECT_EQ(list->CellText(0, 1), "10.0.1.1");
  EXPECT_EQ(list->CellText(1, 1), "10.0.2.1");
  EXPECT_EQ(total->text(), "Total Entries: 2");
  EXPECT_NE(Gateways(*sim_, 5), before);
}

}  // namespace
