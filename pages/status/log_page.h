// The log page ("Status \ Log"): the device's log, which the device sends
// as "LogFile.RD" to the TFTP server this page owns, and the log settings
// (log server, e-mail notification, schedule).
//
//   - Showing reads the settings (timer 1, 500 ms, with the frame disabled
//     and busy), then asks the device to send its log (a write) and reads
//     again once the write is done; each read fills the settings.  The log
//     is asked for once the first read has been handled (or has failed), so
//     the settings show without waiting for the local address and the
//     server.  "Refresh" asks for the log alone.
//   - The log comes only from the page's own request: asking for it tells
//     the TFTP server to expect "LogFile.RD" from the device's address
//     (the one the home page read), into a private folder of that request,
//     at most kMaxLogBytes; nothing else is taken.  The server listens on
//     the local address the device is told ("address" for port 69, else
//     "address:port"), on the port of the setting
//     AdvanceSystem/TftpPort (69 unless set; 0: a free port), and starts
//     when the first request needs it.
//   - Each request first empties the list.  When the page cannot ask (no
//     local address reaches the device, the server cannot listen, it
//     stopped) the reason shows above the list and in the status line and
//     the list stays empty; a port that cannot be had comes with how to
//     choose another.
//   - The list is filled when the request's file has arrived, and the
//     request then ends (its folder removed).  When nothing arrived 5
//     seconds after the device took the request (and no transfer is under
//     way), the file error is shown and the request ends.
//   - Loading: every line that is not empty becomes a row (log_lines.h),
//     the newest kMaxLogRows of them; the count label shows the number of
//     rows, and how many the log held when it held more.
//   - Clear (only with rows): empties the list, count "0", clears the
//     device's log.  Save validates the three panels in order; a failure
//     shows its message and writes nothing.
#pragma once

#include <QString>
#include <memory>

#include "shell/device_page.h"

class CGridListCtrl;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;
class QTemporaryDir;
class QxTFTPServer;
struct QxTFTPMsg;

class CLogPage : public CDevicePage {
  Q_OBJECT
 public:
  static constexpr const char* kLogFileName = "LogFile.RD";
  static constexpr quint64 kMaxLogBytes = quint64{1} << 20;
  static constexpr size_t kMaxLogRows = 5000;

  CLogPage(AP_HANDLE session, QWidget* parent);
  ~CLogPage() override;

  // The server's bounds for logs: one transfer at a time from a device, a
  // few logs' worth of bytes held.
  static void SetUpServer(QxTFTPServer& server);

  bool ReadOnShow() override;
  void OnShowReadSent() override;
  void OnGetDone() override;
  void OnSetDone(intptr_t lParam) override;
  void OnRequestFailed(bool write) override;
  void OnTimer(int id) override;

  void RequestLog();
  void ClearLog();
  bool Save();

  QTabBar* Tabs() const { return tabs_; }
  CGridListCtrl* List() const { return list_; }
  QLabel* CountLabel() const { return count_; }
  QLabel* ServerError() const { return serverError_; }
  QxTFTPServer* Server() const { return server_.get(); }
  // The address text the device is told to send its log to.
  QString LogTarget() const;
  // Why the log is not shown, empty when it can be asked for.
  QString LogProblem() const { return logProblem_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum Pending { kNone, kGetLog, kClear, kSave };

  void BuildView();
  void BuildSettings();
  void FillSettings();
  void UpdateMailEnabling();
  void Busy();
  void OnTransfer(QxTFTPMsg* msg);
  void LoadLogFile(const QString& path);
  // Starts the server on local (again, when it serves another address or
  // port than wanted); false with the reason in problem.
  bool StartServer(const QString& local, QString& problem);
  // Shows why the log cannot be asked for, with an empty list.
  void CannotAsk(const QString& why);
  void EndRequest();
  // Shares the list's width out among its columns.
  void SizeColumns();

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
  std::unique_ptr<QTemporaryDir> tftpRoot_;  // the server's private folder
  std::unique_ptr<QxTFTPServer> server_;
  Pending pending_ = kNone;
  bool logDue_ = false;       // showing asks for the log once its read is handled
  quint64 request_ = 0;       // the outstanding request of the server
  bool awaitingLog_ = false;  // the device took the request
  bool transferring_ = false;
  QString lastFailure_;       // of a transfer for the outstanding request
  QString logProblem_;
};
