// One transfer job's use of the host's FTP server: the account of the
// settings with this run's own password, a folder holding only the job's
// files, the rights the job needs, and the local addresses the module will
// tell the devices (it picks them the same way).
#pragma once

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

#include "host/ftp_server.h"

namespace kav::host {

// Devices as (address, mask) pairs; an empty mask lets each interface's own
// mask decide.
QStringList listenAddresses(const std::vector<std::pair<QString, QString>>& devices);

// With the settings choosing this computer's server (FtpMethod 0): writes
// the run's password as "FtpPasswordTmp", where the module reads the account
// it hands to devices, and serves folder.  With a remote server it does
// nothing and succeeds.  False, with *error, when the server cannot start.
bool serveJob(FtpServer& server, const QString& folder, FtpServer::Rights rights, const QStringList& addresses,
              QString* error);

// True when the settings choose this computer's server.
bool ownFtpServer();

}  // namespace kav::host
