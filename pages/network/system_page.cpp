/*
 * Builds the page's button rows and turns each button or Configuration menu command into a
 * confirmation, an apSysCommand on the handle opened in the constructor, a device write and a
 * timed wait. StartWait shows the wait dialog and arms the end-wait timer, and for restart,
 * restore and discard it also arms the restart timer. OnTimer later sends the restart when that
 * timer fires and closes the wait when the other one does. OnFrameCommand routes the frame's two
 * commands to the same handlers the hidden buttons use.
 */
#include "pages/network/system_page.h"

#include <QLabel>
#include <QPushButton>

#include "shell/form_rows.h"
#include "shell/main_frame.h"
#include "shell/page_widgets.h"
#include "shell/shell_ui.h"

namespace {

// Passed as apSysCommand's time argument for every command except save-and-activate, which gets
// kActivateTimeMs.
constexpr int kCommandTimeMs = 3000;
constexpr int kActivateTimeMs = 6000;
// Shared by restart, restore and discard; save-and-activate shows its own text.
constexpr const char* kRebootingText = "Device is rebooting,Please Wait...";

}  // namespace

CSystemPage::CSystemPage(AP_HANDLE session, QWidget* parent)
    : CDevicePage(kSystemPageId, parent),
      restart_(NamedButton(this, "restart", "Restart")),
      restore_(NamedButton(this, "restore", "Restore")),
      clear_(NamedButton(this, "clear", "Clear")),
      saveActive_(NamedButton(this, "saveActive", "SaveActive")),
      discard_(NamedButton(this, "discard", "Discard")) {
  CFormGrid rows(PageColumn(this, ScrollManager()));
  rows.Row(QStringLiteral("Restart the Device"), restart_);
  rows.Row(QStringLiteral("Restore to Factory Default Settings"), restore_);
  rows.Row(QStringLiteral("Clear Language Pack"), clear_);
  // Run only through the frame's "Configuration" menu.
  rows.Row(QStringLiteral("Save and Active"), saveActive_)->hide();
  rows.Row(QStringLiteral("Discard Changes"), discard_)->hide();
  saveActive_->hide();
  discard_->hide();

  connect(restart_, &QPushButton::clicked, this, &CSystemPage::OnRestart);
  connect(restore_, &QPushButton::clicked, this, &CSystemPage::OnRestore);
  connect(clear_, &QPushButton::clicked, this, &CSystemPage::OnClearLanguagePack);
  connect(saveActive_, &QPushButton::clicked, this, &CSystemPage::OnSaveAndActivate);
  connect(discard_, &QPushButton::clicked, this, &CSystemPage::OnDiscard);

  // Every handler below reaches this handle through Handle().
  SetHandle(apSysCommandObjOpen(session, 0));
}

bool CSystemPage::OnFrameCommand(int command) {
  // Returns true only for the two commands handled here; any other command gives false.
  if (command == kCmdSaveAndActive) OnSaveAndActivate();
  else if (command == kCmdDiscardChanges) OnDiscard();
  else return false;
  return true;
}

bool CSystemPage::Confirm(const char* text) {
  return CShellUi::Current().Message(this, QString::fromLatin1(text), QStringLiteral("Warning"),
                                     QMessageBox::NoIcon, 0, QMessageBox::Ok | QMessageBox::Cancel) ==
         QMessageBox::Ok;
}

void CSystemPage::StartWait(const char* text, int waitMs, bool restartAfter) {
  ShowWaitDialog(QString::fromLatin1(text));
  StartTimer(kTimerEndWait, waitMs);
  // The restart falls inside the longer wait. For restore, the restart is sent at 2 s and the wait
  // ends at 70 s.
  if (restartAfter) StartTimer(kTimerRestart, kRestartDelayMs);
}

void CSystemPage::OnRestart() {
  if (!Confirm("Device will reboot, continue?")) return;
  StartWait(kRebootingText, kRestartWaitMs, true);
}

void CSystemPage::OnRestore() {
  if (!Confirm("Device will reboot and module will be disconnected, continue?")) return;
  CheckResult(apSysCommand(Handle(), kFactoryDefaults, kCommandTimeMs));
  WriteToDevice(true);
  StartWait(kRebootingText, kRestoreWaitMs, true);
}

void CSystemPage::OnClearLanguagePack() {
  if (!Confirm("Clear the language pack?")) return;
  // Written synchronously so that the message can say what the device did,
  // not only whether the command was queued.
  int rc = apSysCommand(Handle(), kClearLanguagePack, kCommandTimeMs);
  // rc takes the write's result only when the command returned AP_OK, so the message says success
  // only if both succeeded; a failed command goes through CheckResult first.
  if (rc == AP_OK) rc = WriteToDevice(false);
  else CheckResult(rc);
  CShellUi::Show(this, QString::fromLatin1(rc != AP_OK ? "Clear the language pack fail."
                                                       : "Clear the language pack success."));
}

void CSystemPage::OnSaveAndActivate() {
  if (!Confirm("Device will Save and active, continue?")) {
    if (CMainFrame* frame = Frame()) frame->Hold(false);
    return;
  }
  CheckResult(apSysCommand(Handle(), kSaveAndActivate, kActivateTimeMs));
  WriteToDevice(false);
  // Busy is set before the wait opens and cleared only by the end-wait timer. restartAfter is
  // false, so timer 2 is never armed here.
  HoldBusy(true);
  StartWait("Device is activing,Please Wait...", kActivateWaitMs, false);
}

void CSystemPage::OnDiscard() {
  if (!Confirm("All of your changes will be discarded and device will reboot continue?")) {
    if (CMainFrame* frame = Frame()) frame->Hold(false);
    return;
  }
  CheckResult(apSysCommand(Handle(), kDiscardChanges, kCommandTimeMs));
  WriteToDevice(true);
  StartWait(kRebootingText, kDiscardWaitMs, true);
}

void CSystemPage::OnTimer(int id) {
  if (id == kTimerRestart) {
    // The write follows only when CheckResult accepts the restart command's result.
    if (CheckResult(apSysCommand(Handle(), kRestart, kCommandTimeMs))) WriteToDevice(false);
  } else if (id == kTimerEndWait) {
    EndWaitDialog();
    HoldBusy(false);
  }
}
