// Every page with address boxes, in the window against a simulated access
// point: a number over 255 typed into a box is refused with the field
// named, the box keeps what was typed and nothing reaches the device.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <functional>
#include <string>

#include "pages/testing/page_fixture.h"
#include "platform/testing/qt_wait.h"
#include "shell/device_page.h"
#include "shell/ip_address_ctrl.h"
#include "shell/page_table.h"
#include "shell/shell_ui_recorder.h"

namespace {

using kav::pages::testing::WindowFixture;
using kav::sim::testing::SimProcess;

// Looks up the page's child of type T by object name; when none matches, the test records a
// failure that names it, and the null is still returned.
template <typename T>
T* Child(QWidget* page, const char* name) {
  auto* w = page->findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(w, nullptr) << name;
  return w;
}

// QComboBox::setCurrentIndex alone does not emit activated, which Qt sends only for a user's
// choice, so the signal is emitted here by hand for pages that react to it.
void Choose(QWidget* page, const char* combo, int index) {
  auto* c = Child<QComboBox>(page, combo);
  c->setCurrentIndex(index);
  emit c->activated(index);
}

TEST(AddressBoxes, NumbersOver255AreRefusedOnEveryPage) {
  kav::testing::ensureApp();
  SimProcess sim(1, "[*]\nxml.arp/enable = 1\n");
  WindowFixture w(sim);
  w.Show();
  // page is the page id to open, box is the address box given the bad value, button is the one
  // clicked, field is the name the refusal must quote, and prepare sets the page's other controls
  // first.
  struct Case {
    int page;
    const char* box;
    const char* button;
    const char* field;
    std::function<void(QWidget*)> prepare;
  };
  const auto nothing = [](QWidget*) {};
  const Case cases[] = {
      {kLanPageId, "ipAddress", "save", "IP Address", nothing},
      {kLanPageId, "gateway", "save", "Default Gateway",
       [](QWidget* p) {
         // A valid address and mask, so the single refusal expected is the one for the gateway
         // box.
         Child<QLineEdit>(p, "ipAddress")->setText("192.168.0.50");
         Child<QLineEdit>(p, "subnetMask")->setText("255.255.255.0");
       }},
      {kDhcpPageId, "dynStart", "dynSave", "IP Assigned From", [](QWidget* p) { Choose(p, "dynEnable", 1); }},
      {kDhcpPageId, "dynDns", "dynSave", "DNS", [](QWidget* p) { Choose(p, "dynEnable", 1); }},
      {kDhcpPageId, "stIp", "stSave", "Assigned IP",
       [](QWidget* p) {
         Choose(p, "stEnable", 1);
         Child<QLineEdit>(p, "stHost")->setText("printer");
       }},
      {kArpPageId, "gatewayIp", "add", "Gateway IP Address", [](QWidget* p) { Choose(p, "arpStatus", 1); }},
      {kAdminPageId, "trapServer", "save", "Trap Server IP",
       [](QWidget* p) { Child<QCheckBox>(p, "trapStatus")->setChecked(true); }},
      {kAdminPageId, "rangeFrom", "add", "IP Range From",
       [](QWidget* p) {
         Child<QCheckBox>(p, "limitIp")->setChecked(true);
         Child<QLineEdit>(p, "rangeTo")->setText("10.0.0.9");
       }},
      {kQosPageId, "host1First", "add", "Host 1 IP Range",
       [](QWidget* p) {
         Child<QComboBox>(p, "qosStatus")->setCurrentIndex(1);
         Child<QLineEdit>(p, "name")->setText("voice");
       }},
      {kTimePageId, "ntpServer", "save", "NTP Server",
       [](QWidget* p) { Child<QCheckBox>(p, "ntpEnable")->setChecked(true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    CDevicePage* page = w.OpenPage(c.page);
    ASSERT_NE(page, nullptr);
    c.prepare(page);
    auto* box = Child<CIpAddressCtrl>(page, c.box);
    // Only the last of the four numbers is over 255, so the expected message quotes "300".
    box->setText("10.0.0.300");
    // The simulator's configuration before the click, compared afterwards to show that nothing was
    // written.
    const std::string before = sim.configXml();
    // Collects the messages the shell shows while the click runs; exactly one, the refusal, is
    // expected.
    CShellUiRecorder ui;
    Child<QAbstractButton>(page, c.button)->click();
    ASSERT_TRUE(w.WaitIdle());
    ASSERT_EQ(ui.Calls().size(), 1u);
    EXPECT_EQ(ui.Calls()[0].text, QStringLiteral("%1: \"300\" is not a number from 0 to 255.\n"
                                                 "Each of the four numbers of an address is 0 to 255.")
                                      .arg(c.field));
    // The refused text stays in the box rather than being cleared or corrected.
    EXPECT_EQ(box->text(), "10.0.0.300");
    // A short wait, so that a write sent despite the refusal would have reached the simulator
    // before the comparison.
    kav::testing::spin(std::chrono::milliseconds(50));
    EXPECT_EQ(sim.configXml(), before) << "nothing written";
    // The next page starts from what the device holds.
    w.OpenPage(kHomePageId);
  }
}

}  // namespace
