// The System page ("System"): the device's one-shot commands - restart,
// factory defaults, clearing the language pack, and for the frame's
// "Configuration" menu save-and-activate and discard (their buttons exist
// but are hidden).
//
//   - Opens a system-command handle on the window session; showing the page
//     reads it (the device's command and transfer state), as every page does.
//   - Every command asks first ("Warning", OK and Cancel); Cancel sends
//     nothing.  A command is apSysCommand(handle, code, time) and a write.
//   - Restart: nothing at once; the wait "Device is rebooting,Please
//     Wait..." for 75 s, the restart (code 0) sent by timer 2 after 2 s.
//   - Restore: code 1 at once, the restart after 2 s, the wait for 70 s.
//   - Discard: code 3 at once, the restart after 2 s, the wait for 50 s.
//   - Save and activate: code 2 written synchronously, then the page holds
//     itself busy (message 0x0502 answers 1) behind the wait "Device is
//     activing,Please Wait..." for 20 s; no restart follows.
//   - Cancel on save-and-activate or discard enables the frame again (the
//     menu command may have come while it was disabled).
//   - Clear language pack: code 4 written synchronously, no wait; the
//     message says success only when both the command and its write went
//     through.
//   - Timer 2 sends the restart synchronously; timer 1 ends the wait,
//     enables the frame and clears the busy hold.  A failed write shows its
//     text in the status line and the timers run on.
#pragma once

#include "shell/device_page.h"

class QPushButton;

class CSystemPage : public CDevicePage {
  Q_OBJECT
 public:
  // apSysCommand codes.
  enum Code { kRestart = 0, kFactoryDefaults = 1, kSaveAndActivate = 2, kDiscardChanges = 3, kClearLanguagePack = 4 };
  // Page timers.
  static constexpr int kTimerEndWait = 1;
  static constexpr int kTimerRestart = 2;
  static constexpr int kRestartDelayMs = 2000;
  static constexpr int kRestartWaitMs = 75000;
  static constexpr int kRestoreWaitMs = 70000;
  static constexpr int kDiscardWaitMs = 50000;
  static constexpr int kActivateWaitMs = 20000;

  CSystemPage(AP_HANDLE session, QWidget* parent);

  bool OnFrameCommand(int command) override;
  void OnTimer(int id) override;

  // The buttons.
  void OnRestart();
  void OnRestore();
  void OnClearLanguagePack();
  void OnSaveAndActivate();
  void OnDiscard();

  bool IsTimerRunning(int id) const { return TimerRunning(id); }
  using CDevicePage::WaitDialog;

 private:
  bool Confirm(const char* text);
  void StartWait(const char* text, int waitMs, bool restartAfter);

  QPushButton* restart_;
  QPushButton* restore_;
  QPushButton* clear_;
  QPushButton* saveActive_;
  QPushButton* discard_;
};
