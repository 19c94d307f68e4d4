// The address box: what typing keeps, and the refusal of a number over 255
// with the field named, on its own and inside a page's exchange.
#include "shell/ip_address_ctrl.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <QWidget>

#include "platform/testing/qt_wait.h"
#include "shell/data_exchange.h"
#include "shell/shell_ui_recorder.h"
#include "shell/validators.h"

namespace {

class AddressBox : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { kav::testing::ensureApp(); }
  void SetUp() override {
    box = new CIpAddressCtrl(&page);
    box->setObjectName("dynStart");
    (new QLabel(QStringLiteral("IP Assigned From"), &page))->setBuddy(box);
    page.show();
  }
  CShellUiRecorder ui;
  QWidget page;
  CIpAddressCtrl* box = nullptr;
};

// Typed key by key, a group is never cut to fit: "300" stays "300".
TEST_F(AddressBox, TypingKeepsEveryDigit) {
  const struct {
    const char* typed;
    const char* shown;
  } cases[] = {
      {"192.168.0.300", "192.168.0.300"},
      {"10.0.0.1000", "10.0.0.1000"},
      {"255.255.255.0", "255.255.255.0"},
      {"1.2.3.4.5", "1.2.3.45"},  // a fifth group has no place: its dot is not taken
      {"10a.0.0.1", "10.0.0.1"},  // nor is a letter
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    box->clear();
    QTest::keyClicks(box, c.typed);
    EXPECT_EQ(box->text(), c.shown);
  }
}

TEST_F(AddressBox, NumbersOver255AreRefusedNamingTheField) {
  const struct {
    const char* text;
    const char* part;  // "" when the box passes
  } cases[] = {
      {"192.168.0.300", "300"}, {"256.1.1.1", "256"},     {"10.0.0.0255", ""},  {"10.0.0.1000", "1000"},
      {"192.168.0.30", ""},     {"", ""},                 {"N/A", ""},          {"10.999.0.1", "999"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ui.ClearCalls();
    box->setText(c.text);
    EXPECT_EQ(box->OversizedPart(), c.part);
    const bool passes = !*c.part;
    EXPECT_EQ(CheckAddressBoxes(&page, {nullptr, box}), passes);
    if (passes) {
      EXPECT_TRUE(ui.Calls().empty());
      continue;
    }
    ASSERT_EQ(ui.Calls().size(), 1u);
    EXPECT_EQ(ui.Calls()[0].text, QStringLiteral("IP Assigned From: \"%1\" is not a number from 0 to 255.\n"
                                                 "Each of the four numbers of an address is 0 to 255.")
                                      .arg(c.part));
    EXPECT_EQ(ui.Calls()[0].icon, QMessageBox::Warning);
    EXPECT_EQ(box->text(), c.text) << "never shortened";
  }
}

// Inside an exchange the address text is taken as it is, and a number over
// 255 fails the exchange on that box before any check of the page.
TEST_F(AddressBox, ExchangeFailsOnTheBox) {
  box->setText("10.0.0.300");
  CDataExchange dx(&page, true);
  QString text;
  ExchangeAddressText(dx, box, text);
  ValidateIp(dx, text, 61719);
  EXPECT_EQ(text, "10.0.0.300");
  EXPECT_TRUE(dx.Failed());
  EXPECT_EQ(dx.FailedControl(), box);
  ASSERT_EQ(ui.Calls().size(), 1u);
  EXPECT_TRUE(ui.Calls()[0].text.startsWith("IP Assigned From: \"300\""));
}

}  // namespace
