// The System page in the window against simulated access points: what each
// command sends and when, the waits, and the frame's "Configuration" menu.
#include "pages/network/system_page.h"

#include <gtest/gtest.h>

#include <QTimer>
#include <fstream>

#include "pages/testing/page_fixture.h"
#include "platform/testing/qt_wait.h"
#include "platform/win/messages.h"
#include "shell/shell_ui_recorder.h"
#include "shell/test_shots.h"

namespace {

using kav::pages::testing::WindowFixture;
using kav::sim::testing::SimProcess;

// One simulated process serves the whole suite. Each test opens a different device index (0 to 3),
// so one test's changes are not checked by another.
class SystemPage : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    kav::testing::ensureApp();
    sim_ = new SimProcess(4,
                          "[*]\n"
                          "restart_seconds = 1\n"
                          "xml.wlan/inf[id=1]/ssid = Office\n");
  }
  static void TearDownTestSuite() {
    delete sim_;
    sim_ = nullptr;
  }
  static SimProcess* sim_;
};
SimProcess* SystemPage::sim_ = nullptr;

// True while the configuration of device `device` still holds the Office ssid seeded in
// SetUpTestSuite; its loss shows the factory defaults were applied.
bool HasOffice(const SimProcess& sim, size_t device) {
  return sim.configXml(device).find("<ssid>Office</ssid>") != std::string::npos;
}

// Flattens each recorded message box into "caption: text", so a whole sequence compares with one
// EXPECT_EQ.
QStringList Messages(const CShellUiRecorder& ui) {
  QStringList texts;
  for (const auto& c : ui.Calls()) texts << c.caption + ": " + c.text;
  return texts;
}

TEST_F(SystemPage, RestoreSendsFactoryDefaultsAndTheRestartTwoSecondsLater) {
  WindowFixture w(*sim_, 0);
  w.Show();
  auto* page = w.Open<CSystemPage>(kSystemPageId);
  ASSERT_TRUE(page);
  EXPECT_EQ(w.frame()->StatusText(), "Read from the device successfully.") << "showing the page reads it";
  // isVisibleTo(page) checks the hidden state relative to the page, whether or not the window is
  // on screen.
  EXPECT_FALSE(page->findChild<QWidget*>("saveActive")->isVisibleTo(page));
  EXPECT_FALSE(page->findChild<QWidget*>("discard")->isVisibleTo(page));
  SaveShot(w.frame(), "frame_system");
  ASSERT_TRUE(HasOffice(*sim_, 0));

  // The recorder starts after the page is open, so it captures only the messages from the commands
  // below. With no button queued, the confirmation goes through, as the wait dialog that follows
  // shows.
  CShellUiRecorder ui;
  page->OnRestore();
  EXPECT_EQ(Messages(ui), QStringList{"Warning: Device will reboot and module will be disconnected, continue?"});
  ASSERT_TRUE(page->WaitDialog());
  EXPECT_EQ(page->WaitDialog()->Text(), "Device is rebooting,Please Wait...");
  EXPECT_TRUE(w.frame()->IsHeld());
  EXPECT_TRUE(page->IsTimerRunning(CSystemPage::kTimerRestart));
  EXPECT_TRUE(page->IsTimerRunning(CSystemPage::kTimerEndWait));
  // Restore leaves the busy hold off; in this file only save-and-activate sets it.
  EXPECT_FALSE(page->IsBusy());
  // The defaults reach the device's configuration.
  EXPECT_TRUE(kav::testing::waitUntil([&] { return !HasOffice(*sim_, 0); }));
  // The restart comes from timer 2, after two seconds.
  EXPECT_TRUE(kav::testing::waitUntil([&] { return !page->IsTimerRunning(CSystemPage::kTimerRestart); }));
  // The end-wait timer outlasts the restart timer: 70 s against 2 s.
  EXPECT_TRUE(page->IsTimerRunning(CSystemPage::kTimerEndWait));
  // Called directly instead of waiting out the real 70 s.
  page->OnTimer(CSystemPage::kTimerEndWait);
  EXPECT_FALSE(w.frame()->IsHeld());
  // Passes whether ending the wait destroys the dialog or only hides it.
  EXPECT_TRUE(!page->WaitDialog() || !page->WaitDialog()->isVisible());
}

TEST_F(SystemPage, CancelSendsNothingAndLeavesTheFrameEnabled) {
  WindowFixture w(*sim_, 1);
  w.Show();
  auto* page = w.Open<CSystemPage>(kSystemPageId);
  ASSERT_TRUE(page);
  CShellUiRecorder ui;
  for (int command : {kCmdSaveAndActive, kCmdDiscardChanges}) {
    // The frame is held before each command, so the check below shows that Cancel itself releases
    // it.
    w.frame()->Hold(true);
    ui.QueueButton(QMessageBox::Cancel);
    EXPECT_TRUE(page->OnFrameCommand(command));
    EXPECT_FALSE(w.frame()->IsHeld()) << command;
    EXPECT_FALSE(page->WaitDialog());
    EXPECT_FALSE(page->IsBusy());
  }
  ui.QueueButton(QMessageBox::Cancel);
  page->OnRestore();
  ui.QueueButton(QMessageBox::Cancel);
  page->OnRestart();
  // Neither cancelled command armed the restart timer, and HasOffice shows restore's defaults were
  // never sent.
  EXPECT_FALSE(page->IsTimerRunning(CSystemPage::kTimerRestart));
  EXPECT_FALSE(page->WaitDialog());
  EXPECT_TRUE(HasOffice(*sim_, 1));
  EXPECT_EQ(Messages(ui),
            (QStringList{"Warning: Device will Save and active, continue?",
                         "Warning: All of your changes will be discarded and device will reboot continue?",
                         "Warning: Device will reboot and module will be disconnected, continue?",
                         "Warning: Device will reboot, continue?"}));
}

// The frame's "Save And Active" while the AP Array page is on show: the
// frame waits on the System page's busy answer, which holds until the wait
// of save-and-activate ends; nothing restarts.
TEST_F(SystemPage, SaveAndActivateKeepsThePageBusyThroughTheFramesWait) {
  WindowFixture w(*sim_, 2);
  w.Show();
  // The page is taken from the view without opening it, and the AP Array page is shown instead.
  // The menu command therefore reaches a page that is not on show.
  auto* page = static_cast<CSystemPage*>(w.frame()->View()->Page(kSystemPageId));
  ASSERT_TRUE(page);
  ASSERT_TRUE(w.OpenPage(kApArrayPageId));
  CShellUiRecorder ui;
  bool busyDuringWait = false, frameDisabledDuringWait = false;
  QString waitText;
  // Scheduled before RunCommand, which does not return while the page answers busy. The lambda
  // runs during that wait, samples the state, then ends the wait itself so RunCommand can return.
  QTimer::singleShot(300, page, [&] {
    busyDuringWait = kav::win::sendMessage(page, kMsgBusyQuery) == 1;
    frameDisabledDuringWait = w.frame()->IsHeld();
    if (page->WaitDialog()) waitText = page->WaitDialog()->Text();
    EXPECT_TRUE(page->IsTimerRunning(CSystemPage::kTimerEndWait));
    EXPECT_FALSE(page->IsTimerRunning(CSystemPage::kTimerRestart));
    page->OnTimer(CSystemPage::kTimerEndWait);  // the 20 seconds are over
  });
  w.frame()->RunCommand(kCmdSaveAndActive);  // returns once the page is no longer busy
  EXPECT_TRUE(busyDuringWait);
  EXPECT_TRUE(frameDisabledDuringWait);
  EXPECT_EQ(waitText, "Device is activing,Please Wait...");
  // Once the end-wait handler has run, the busy query answers 0.
  EXPECT_EQ(kav::win::sendMessage(page, kMsgBusyQuery), 0);
  EXPECT_FALSE(w.frame()->IsHeld());
  EXPECT_EQ(Messages(ui), QStringList{"Warning: Device will Save and active, continue?"});
  // The frame reads the AP Array page again once the wait is over.
  ASSERT_TRUE(w.WaitIdle());
  EXPECT_EQ(w.frame()->StatusText(), "Read from the device successfully.");
  // Save-and-activate sends no factory defaults, so the device keeps its Office ssid.
  EXPECT_TRUE(HasOffice(*sim_, 2));
}

TEST_F(SystemPage, ClearLanguagePackRemovesThePackAndSaysSo) {
  // The pack file is written into the simulated device's state directory before the page opens;
  // its removal proves the command reached the device.
  const std::string pack = sim_->stateDir() + "/" + sim_->address(3) + "/langpack.bin";
  std::ofstream(pack) << "pack";
  WindowFixture w(*sim_, 3);
  w.Show();
  auto* page = w.Open<CSystemPage>(kSystemPageId);
  ASSERT_TRUE(page);
  CShellUiRecorder ui;
  page->OnClearLanguagePack();
  EXPECT_EQ(Messages(ui),
            (QStringList{"Warning: Clear the language pack?", "KAV-7420: Clear the language pack success."}));
  EXPECT_FALSE(std::ifstream(pack).good());
  EXPECT_FALSE(page->WaitDialog());
  EXPECT_FALSE(w.frame()->IsHeld());
}

}  // namespace
