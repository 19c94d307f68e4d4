// The log page ("Status \ Log"): the device's log, which the device sends
// as "LogFile.RD" to the TFTP server this page owns, and the log settings
// (log server, e-mail notification, schedule).
//
//   - Showing reads the settings (timer 1, 500 ms, with the frame disabled
//     and busy), then asks the device to send its log (a write) and reads
//     again once the write is done; each read fills the settings and loads
//     the log file.  "Refresh" asks for the log alone.
//   - The TFTP server serves the module's data folder on the port of the
//     setting AdvanceSystem/TftpPort (69 unless set; 0: a free port); the
//     device is told "address" for port 69, else "address:port".  A server
//     that could not start says why above the list and in the status line,
//     and no log is asked for: a log that cannot arrive never looks like an
//     empty log.
//   - Before asking, an old "LogFile.RD" is removed, so another device's or
//     an earlier log is never shown as this one.  The file is loaded again
//     when the server reports it arrived; when it has not arrived 5 seconds
//     after the device took the request, the file error is shown.
//   - Loading: lines that parse (log_lines.h) become rows, the rest are
//     skipped; the count label shows the number of rows.
//   - Clear (only with rows): empties the list, count "0", clears the
//     device's log.  Save validates the three panels in order; a failure
//     shows its message and writes nothing.
#pragma once

#include <memory>

#include "shell/device_page.h"

class CGridListCtrl;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;
class QxTFTPServer;
struct QxTFTPMsg;

class CLogPage : public CDevicePage {
  Q_OBJECT
 public:
  static constexpr const char* kLogFileName = "LogFile.RD";

  CLogPage(AP_HANDLE session, QWidget* parent);
  ~CLogPage() override;

  bool ReadOnShow() override;
  void OnShowReadSent() override;
  void OnGetDone() override;
  void OnSetDone(intptr_t lParam) override;
  void OnTimer(int id) override;

  void RequestLog();
  void ClearLog();
  bool Save();
  // Loads the log file into the list; reportMissing: a missing file is an
  // error to show (else it is still on its way).
  void LoadLogFile(bool reportMissing);

  QTabBar* Tabs() const { return tabs_; }
  CGridListCtrl* List() const { return list_; }
  QLabel* CountLabel() const { return count_; }
  QLabel* ServerError() const { return serverError_; }
  QxTFTPServer* Server() const { return server_.get(); }
  QString LogFilePath() const;
  // The address text the device is told to send its log to.
  QString LogTarget() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum Pending { kNone, kGetLog, kClear, kSave };

  void BuildView();
  void BuildSettings();
  void FillSettings();
  void UpdateMailEnabling();
  void Busy();
  void OnTransfer(QxTFTPMsg* msg);

  QTabBar* tabs_ = nullptr;
  QWidget* view_ = nullptr;
  QWidget* settings_ = nullptr;
  CGridListCtrl* list_ = nullptr;
  QLabel* count_ = nullptr;
  QLabel* serverError_ = nullptr;
  QPushButton* clear_ = nullptr;
  QPushButton* refresh_ = nullptr;
  // settings
  QLineEdit* logServer_ = nullptr;
  QCheckBox* system_ = nullptr;
  QCheckBox* wireless_ = nullptr;
  QCheckBox* notice_ = nullptr;
  QCheckBox* mailEnable_ = nullptr;
  QLineEdit* from_ = nullptr;
  QLineEdit* to_ = nullptr;
  QLineEdit* mailServer_ = nullptr;
  QLineEdit* port_ = nullptr;
  QLineEdit* user_ = nullptr;
  QLineEdit* password_ = nullptr;
  QLineEdit* confirm_ = nullptr;
  QComboBox* kind_ = nullptr;       // hidden row
  QCheckBox* auth_ = nullptr;       // hidden row
  QCheckBox* ssl_ = nullptr;        // hidden row
  QComboBox* schedule_ = nullptr;
  QPushButton* save_ = nullptr;

  std::unique_ptr<AP_LOG_EMAIL> email_;
  std::unique_ptr<QxTFTPServer> server_;
  Pending pending_ = kNone;
  bool awaitingLog_ = false;
};
