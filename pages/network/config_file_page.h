// The Configuration File page ("Maintenance \ Configuration File"): sends a
// saved configuration file (.dcf) to the device, which takes it and
// restarts, and has the device store its configuration as a file.  The
// device moves the file itself by FTP (apSysUpGradeFTP kinds 3 and 4),
// from and to the host's FTP server (local mode) or a remote one.
//
//   - Opens a system-command handle on the window session; showing the page
//     reads it (the device's command and transfer state), as every page does.
//   - Layout, chosen once from the FTP method: local mode shows "Browse"
//     and puts "Download" alone in its section; remote mode hides "Browse",
//     shows the download name box and puts "Download" beside "Upload".
//   - Upload: PrepareFileTransfer (kind 3) on the path; the file name is the
//     text after the last folder separator; the wait "Connect to Server,
//     please wait..."; kind 3 with a 5 s time-out.
//   - Download: local mode asks for the target in a save dialog and deletes
//     an existing file of that name; remote mode takes the name box (and
//     deletes nothing on this computer).  PrepareFileTransfer (kind 4)
//     appends ".dcf" to a name without it; kind 4 with a 4 s time-out.
//   - Completion: the host stops serving the file and keeps a downloaded
//     one (a download whose file did not arrive fails); wait text and
//     status text by kind and result, then
//     timer 1 (60 s after a successful upload while the device restarts,
//     100 ms otherwise) ends the wait, clears both texts and shows the
//     result in a message box, a failure with the device's reason on a
//     line of its own.  A transfer the library refuses at once
//     ends the same way as a failed one.
#pragma once

#include <string>

#include "shell/device_page.h"

class QLabel;
class QLineEdit;
class QPushButton;

class CConfigFilePage : public CDevicePage {
  Q_OBJECT
 public:
  static constexpr int kUpload = 3;
  static constexpr int kDownload = 4;
  static constexpr int kTimerEnd = 1;
  static constexpr int kUploadTimeoutMs = 5000;
  static constexpr int kDownloadTimeoutMs = 4000;
  static constexpr int kRestartWaitMs = 60000;
  static constexpr int kShortWaitMs = 100;

  CConfigFilePage(AP_HANDLE session, QWidget* parent);

  void OnTimer(int id) override;

  void OnBrowse();
  void OnUpload();
  void OnDownload();
  // What the device's answer to a transfer does (also for tests).
  // reason: the completion's text, why the device says it failed.
  void OnTransferDone(int status, const QString& reason = QString());

  bool RemoteMode() const { return remote_; }
  int LastStatus() const { return status_; }
  bool IsTimerRunning(int id) const { return TimerRunning(id); }
  using CDevicePage::WaitDialog;

 private:
  void Start(const std::string& path, const std::string& server);

  bool remote_ = false;
  int kind_ = 0;
  int status_ = 0;
  QString reason_;
  std::string user_, password_;
  QLineEdit* uploadPath_;
  QPushButton* browse_;
  QPushButton* upload_;
  QLabel* downloadLabel_;
  QPushButton* download_;
  QLineEdit* downloadName_;
};
