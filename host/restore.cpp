// Sending a kept version back to its device: the device fetches the file
// from this computer's FTP server, as the configuration window's upload
// makes it do, takes it and restarts.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "KAV7420apHelp.h"
#include "host/backups.h"
#include "host/ftp_job.h"
#include "host/host_settings.h"
#include "platform/localaddr/local_address.h"

namespace kav::host {

bool sendBackup(const BackupRecord& b, const QString& device, const QString& mask, const SnmpParams& p,
                QString* error) {
  if (!ownFtpServer()) {
    *error = "a restore needs this computer's FTP server (orvane settings --ftp-method 0)";
    return false;
  }
  // The device is served a copy under its own name, alone in a folder.
  QTemporaryDir job;
  if (!job.isValid()) {
    *error = "cannot make a folder for the transfer: " + job.errorString();
    return false;
  }
  const QString name = b.version + ".dcf";
  if (!QFile::copy(b.file, job.filePath(name))) {
    *error = "cannot copy " + b.file;
    return false;
  }
  std::string local;
  const bool found = mask.isEmpty() ? localaddr::PickLocalAddressForDevice(local, device.toStdString())
                                    : localaddr::PickLocalAddress(local, device.toStdString(), mask.toStdString());
  if (!found || local.empty()) {
    *error = "no address of this computer reaches " + device;
    return false;
  }
  FtpServer server;
  if (!serveJob(server, job.path(), FtpServer::Rights::Fetch, {QString::fromStdString(local)}, error, {.only = name}))
    return false;
  const AdvanceSystem account = AdvanceSystem::load();
  const AP_HANDLE session = apSnmpOpenSession(38, "rny0043");
  if (session == 0) {
    *error = "the device access library opens no session";
    return false;
  }
  const QByteArray address = device.toLatin1(), read = p.readCommunity.toUtf8(), write = p.writeCommunity.toUtf8();
  apSnmpSetSession(session, p.port, read.constData(), write.constData(), p.timeoutMs, address.constData(), 1);
  apSnmpSetRetries(session, p.retries);
  const AP_HANDLE command = apSysCommandObjOpen(session, 0);
  const QByteArray user = account.ftpUserName.toUtf8(), password = account.ftpPasswordTmp.toUtf8(),
                   file = name.toUtf8();
  // The device answers once it has the file; the configuration window gives
  // it five seconds, a slow link its tries' time.
  const int rc = apSysUpGradeFTP(command, 3, local.c_str(), user.constData(), password.constData(), file.constData(),
                                 std::max(5000, p.totalWaitMs()), nullptr, nullptr, AP_MODE_SYNC);
  apSysCommandObjClose(command);
  apHandleClose(session);
  server.stop();
  if (rc == AP_WRONG_IMAGE) {
    *error = "the device refused the file: Wrong image file!";
    return false;
  }
  if (rc != 0) {
    char text[256] = {};
    apSnmpGetErrorMsg(rc, text);
    *error = "the device did not take the file: " + QString::fromLocal8Bit(text);
    return false;
  }
  return true;
}

}  // namespace kav::host
