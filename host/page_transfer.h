// File transfers a configuration window's page runs through the host's own
// FTP server.  The page names one file and its direction before it tells
// the device to move it; the host serves that file alone - a copy of it for
// the device to fetch, or an empty private folder taking that one name for
// the device to store - on the address the device is told, with this run's
// password, and stops when the page says the transfer ended (or, if it
// never does, after a deadline).  A file the device stored takes its path
// only when the device reported success.
#pragma once

#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

#include "host/ftp_server.h"

class QTemporaryDir;

namespace kav::win {
class FileTransferEvent;
}

namespace kav::host {

class HostMessageWindow;

class PageTransfers {
 public:
  // Answers the page transfer messages arriving at host until destroyed.
  // freePort is asked before each transfer's server starts: it stops
  // whatever else of the host's holds the settings' port, or says (false,
  // with why) that a running job needs it.
  PageTransfers(HostMessageWindow& host, std::function<bool(QString* why)> freePort = {});
  ~PageTransfers();
  PageTransfers(const PageTransfers&) = delete;
  PageTransfers& operator=(const PageTransfers&) = delete;

  // Whether a transfer's file is being served, and the server doing it.
  bool serving() const { return server_.running(); }
  const FtpServer& server() const { return server_; }
  // How long a transfer is served at most when its page never says it ended.
  void setDeadline(int ms) { deadlineMs_ = ms; }

  void handle(win::FileTransferEvent& ev);

 private:
  bool begin(win::FileTransferEvent& ev, QString* error);
  // Stops serving; a stored file goes to its path when keep is set.
  bool end(bool keep, QString* error);

  HostMessageWindow& host_;
  std::function<bool(QString*)> freePort_;
  FtpServer server_;
  std::unique_ptr<QTemporaryDir> folder_;
  QString path_;
  QString name_;
  bool toDevice_ = true;
  bool active_ = false;
  QTimer deadline_;
  int deadlineMs_ = 120000;
};

}  // namespace kav::host
