/*
 * Serves one file at a time between this computer and a device through an FTP server, driven by
 * the host message window's file-transfer events. A serve-file message makes begin stage the file
 * in a temporary folder and start server_ for the requesting address. Any other message, the
 * deadline timer or destruction calls end, which stops the server, moves a file the device stored
 * into place when the transfer succeeded, and removes the folder.
 */
#include "host/page_transfer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "device/addresses.h"
#include "host/ftp_job.h"
#include "host/host_window.h"
#include "platform/win/messages.h"

namespace kav::host {

PageTransfers::PageTransfers(HostMessageWindow& host, std::function<bool(QString*)> freePort)
    : host_(host), freePort_(std::move(freePort)) {
  deadline_.setSingleShot(true);
  QObject::connect(&deadline_, &QTimer::timeout, &deadline_, [this] {
    QString ignored;
    end(false, &ignored);
  });
  // The handler captures this, which is why the destructor clears it before anything else.
  host_.onFileTransfer = [this](win::FileTransferEvent& ev) { handle(ev); };
}

PageTransfers::~PageTransfers() {
  host_.onFileTransfer = nullptr;
  QString ignored;
  end(false, &ignored);
}

void PageTransfers::handle(win::FileTransferEvent& ev) {
  // Every transfer event is claimed here, and its result goes back through ev.ok and ev.error.
  ev.handled = true;
  if (ev.message() == win::kMsgServeFile) {
    // A transfer whose page never said it ended (its window closed) ends
    // here: one file at a time.
    QString ignored;
    end(false, &ignored);
    ev.ok = begin(ev, &ev.error);
    // A failed begin may leave a folder behind, which this end removes.
    if (!ev.ok) end(false, &ignored);
  } else {
    ev.ok = end(ev.succeeded, &ev.error);
  }
}

bool PageTransfers::begin(win::FileTransferEvent& ev, QString* error) {
  if (!checkFtpSettings(error)) return false;
  if (!ownFtpServer()) {
    *error = "the settings now choose a remote FTP server; open the configuration window again";
    return false;
  }
  // The device connects to ev.server, so it must be a concrete IPv4 address.
  if (!device::parseIpv4(ev.server.toStdString()) || ev.server == "0.0.0.0") {
    *error = "no address of this computer reaches the device";
    return false;
  }
  const QFileInfo file(ev.path);
  path_ = file.absoluteFilePath();
  name_ = file.fileName();
  toDevice_ = ev.toDevice;
  if (name_.isEmpty()) {
    *error = "no file named in " + ev.path;
    return false;
  }
  if (toDevice_ && !file.isFile()) {
    *error = "no file " + ev.path;
    return false;
  }
  // A file the device stores waits beside its path, so that it takes the
  // path by a rename; a file it fetches is a copy made now, which nothing
  // can change while the device reads it.
  const QString parent = toDevice_ ? QDir::tempPath() : file.absolutePath();
  folder_ = std::make_unique<QTemporaryDir>(parent + "/.orvane-transfer-XXXXXX");
  if (!folder_->isValid()) {
    *error = "cannot make a folder in " + parent + ": " + folder_->errorString();
    return false;
  }
  if (toDevice_ && !QFile::copy(path_, folder_->filePath(name_))) {
    *error = "cannot read " + path_;
    return false;
  }
  if (freePort_ && !freePort_(error)) return false;
  JobServing how;
  how.only = name_;
  // Rights follow the direction: the device fetches a file sent to it and stores a file coming
  // back.
  if (!serveJob(server_, folder_->path(), toDevice_ ? FtpServer::Rights::Fetch : FtpServer::Rights::Store,
                {ev.server}, error, how))
    return false;
  active_ = true;
  deadline_.start(deadlineMs_);
  return true;
}

bool PageTransfers::end(bool keep, QString* error) {
  deadline_.stop();
  server_.stop();
  const bool wasActive = active_;
  active_ = false;
  bool ok = true;
  // Only an active, successful transfer from the device is moved into place; a failure or a
  // transfer to the device only discards the folder.
  if (wasActive && keep && !toDevice_) {
    const QString arrived = folder_->filePath(name_);
    if (!QFileInfo(arrived).isFile()) {
      *error = "the device reported the file stored, but no file arrived";
      ok = false;
    } else if (::rename(QFile::encodeName(arrived).constData(), QFile::encodeName(path_).constData()) != 0) {
      *error = "cannot keep the file as " + path_ + ": " + QString::fromLocal8Bit(strerror(errno));
      ok = false;
    }
  }
  // Deleting the QTemporaryDir removes the folder with whatever is in it, including an arrived
  // file that could not be renamed.
  folder_.reset();
  return ok;
}

}  // namespace kav::host
