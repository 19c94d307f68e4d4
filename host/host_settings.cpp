/*
 * Reads, checks and writes the AdvanceSystem group of the host's settings file, which the module
 * reads as well. load starts from a default-built struct, so any key never written keeps its
 * default. problem is meant to run before save and reports the first bad value. save narrows the
 * umask while QSettings writes, so a newly made file never has wider rights, and then sets
 * owner-only permissions. path returns the file name of the same settings that the other three
 * use.
 */
#include "host/host_settings.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <sys/stat.h>

#include "device/addresses.h"
#include "host/private_settings.h"

namespace kav::host {

AdvanceSystem AdvanceSystem::load() {
  QSettings s("Vorna", "Orvane");
  s.beginGroup("AdvanceSystem");
  AdvanceSystem a;
  // A missing key falls back to the field's initial value, e.g. no FtpPort gives 2121; a stored
  // text that is not a number turns into 0 through toInt.
  a.ftpMethod = s.value("FtpMethod", a.ftpMethod).toInt();
  a.ftpPort = s.value("FtpPort", a.ftpPort).toInt();
  a.ftpUserName = s.value("FtpUserName").toString();
  a.ftpPassword = s.value("FtpPassword").toString();
  a.ftpPasswordTmp = s.value("FtpPasswordTmp").toString();
  a.remoteFtpIpAddress = s.value("RemoteFtpIpAddress").toString();
  a.homedir = s.value("homedir").toString();
  a.tftpPort = s.value("TftpPort", a.tftpPort).toInt();
  return a;
}

bool AdvanceSystem::save(QString* error) const {
  // A new file is made private from its first byte, not just afterwards.
  preparePrivateSettings();
  // The mask removes group and other rights from any file that QSettings creates during sync; the
  // old mask is restored straight after sync.
  const mode_t old = umask(077);
  QSettings s("Vorna", "Orvane");
  s.beginGroup("AdvanceSystem");
  s.setValue("FtpMethod", ftpMethod);
  s.setValue("FtpPort", ftpPort);
  // The four texts are cut to 255 characters only in what is written; the struct keeps its full
  // values.
  s.setValue("FtpUserName", ftpUserName.left(255));
  s.setValue("FtpPassword", ftpPassword.left(255));
  s.setValue("FtpPasswordTmp", ftpPasswordTmp.left(255));
  s.setValue("RemoteFtpIpAddress", remoteFtpIpAddress.left(255));
  s.setValue("homedir", homedir);
  s.setValue("TftpPort", tftpPort);
  s.sync();
  umask(old);
  // status is read after sync, so a failed write shows up here and the permissions are then left
  // untouched.
  if (s.status() != QSettings::NoError) {
    *error = "cannot write " + s.fileName();
    return false;
  }
  QFile::setPermissions(s.fileName(), QFile::ReadOwner | QFile::WriteOwner);
  return true;
}

QString AdvanceSystem::problem() const {
  // The checks run in this order and only the first failing one is returned, e.g. method 2 with
  // port 0 reports only the method.
  if (ftpMethod != 0 && ftpMethod != 1) return "The server is 0 (this computer's) or 1 (a remote one).";
  if (ftpPort <= 0 || ftpPort > 65535) return "The port is a number from 1 to 65535.";
  if (!remoteFtpIpAddress.isEmpty() && !device::parseIpv4(remoteFtpIpAddress.toStdString()))
    return "The remote server address " + remoteFtpIpAddress + " is not an IPv4 address.";
  if (!homedir.isEmpty() && !QFileInfo(homedir).isDir()) return "The home folder " + homedir + " does not exist.";
  // Unlike the FTP port, 0 is accepted here and means any free port.
  if (tftpPort < 0 || tftpPort > 65535) return "The log's TFTP port is a number from 0 (any free port) to 65535.";
  return {};
}

QString AdvanceSystem::path() { return QSettings("Vorna", "Orvane").fileName(); }

}  // namespace kav::host
