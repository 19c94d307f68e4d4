// The host's settings the module reads: QSettings("Vorna", "Orvane"), group
// AdvanceSystem.  The file holds FTP passwords, so it is kept readable by
// its owner only.
#pragma once

#include <QString>

namespace kav::host {

struct AdvanceSystem {
  int ftpMethod = 0;  // 0: the host's own FTP server, else a remote one
  int ftpPort = 2121;
  QString ftpUserName;
  QString ftpPassword;     // the remote server's (batch upgrade)
  QString ftpPasswordTmp;  // used in every other case, the host's own server among them
  QString remoteFtpIpAddress;
  QString homedir;
  // Port of the TFTP server the configuration window's log page receives
  // device logs on; 0: any free port (the device is told which).
  int tftpPort = 69;

  static AdvanceSystem load();
  // What is wrong with the values, for the person who typed them; empty
  // when nothing is: a method other than 0 or 1, a port out of range, a
  // remote server that is not an IPv4 address, a home folder that is not
  // one, a TFTP port out of range.
  QString problem() const;
  // Writes every value and makes the file private to its owner.
  bool save(QString* error) const;
  // The file the values live in.
  static QString path();
};

}  // namespace kav::host
