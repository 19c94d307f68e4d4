// The Firmware and SSL page ("Maintenance \ Firmware and SSL"): shows the
// firmware version and has the device fetch a firmware image, an SSL
// certificate, an SSL key or a language pack by FTP (apSysUpGradeFTP kinds
// 0, 1, 2 and 13) from the host's FTP server or a remote one.
//
//   - Opens a system-command handle on the window session.  Every showing
//     reads; after the read the version goes to "Firmware Version :" and
//     the handle's style becomes 16.
//   - Upload (per kind): PrepareFileTransfer on the path (no other checks);
//     the frame disabled behind a wait dialog with the kind's text; the
//     file name after the last folder separator; a 10 s time-out for the
//     image, 4 s for the others.
//   - Completion: the host stops serving the file; a failure shows "Wrong
//     image file!" (status 500) or "Write file fail!Please try again!" in
//     the wait for 100 ms, and the message box adds the device's reason; a
//     success shows the kind's text for 100 ms, or 60 s while the device
//     restarts after an image or a language pack.  A transfer the library refuses at once ends
//     as a failure.
//   - Certificate and key go in that order: the key buttons start disabled;
//     a successful certificate swaps the two pairs, a successful key swaps
//     them back; a failure leaves them.
//   - Timer 1 ends the wait, clears the four paths and shows the result in
//     a message box.
#pragma once

#include <string>

#include "shell/device_page.h"

class CFormGrid;
class QLabel;
class QLineEdit;
class QPushButton;

class CFirmwarePage : public CDevicePage {
  Q_OBJECT
 public:
  // Transfer kinds of apSysUpGradeFTP.
  enum Kind { kFirmware = 0, kCertificate = 1, kKey = 2, kLanguagePack = 13 };
  static constexpr int kTimerEnd = 1;
  static constexpr int kFirmwareTimeoutMs = 10000;
  static constexpr int kOtherTimeoutMs = 4000;
  static constexpr int kRestartWaitMs = 60000;
  static constexpr int kShortWaitMs = 100;
  static constexpr uint32_t kVersionStyle = 16;

  CFirmwarePage(AP_HANDLE session, QWidget* parent);

  bool ReadOnShow() override { return true; }
  void OnGetDone() override;
  void OnTimer(int id) override;

  void OnBrowse(Kind kind);
  void OnUpload(Kind kind);
  // What the device's answer to a transfer does (also for tests).
  // reason: the completion's text, why the device says it failed.
  void OnTransferDone(int status, const QString& reason = QString());

  QString Version() const { return version_; }
  bool Succeeded() const { return success_; }
  int LastStatus() const { return status_; }
  bool IsTimerRunning(int id) const { return TimerRunning(id); }
  using CDevicePage::WaitDialog;

 private:
  struct Row {
    QLineEdit* path;
    QPushButton* browse;
    QPushButton* upload;
  };
  Row& RowOf(Kind kind);
  void AddRow(CFormGrid& rows, Row& row, const char* name, const char* label, Kind kind);
  void EnableRow(Row& row, bool enable);

  int mode_ = kFirmware;
  bool success_ = false;
  int status_ = 0;
  QString reason_;
  std::string user_, password_, fileName_;
  QString version_ = QStringLiteral("1.0000");
  QLabel* versionText_;
  Row firmware_{}, certificate_{}, key_{}, languagePack_{};
};
