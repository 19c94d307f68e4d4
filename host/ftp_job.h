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

// What a job asks of the server beyond its folder and rights.
struct JobServing {
  QString only;     // the one file name served, when set
  int workers = 1;  // server processes sharing the devices
};

// With the settings choosing this computer's server (FtpMethod 0): serves
// folder, then writes the run's password as "FtpPasswordTmp", where the
// module reads the account it hands to devices.  With a remote server it
// does nothing and succeeds.  False, with *error, when the settings' FTP
// values are unusable or the server cannot start.
bool serveJob(FtpServer& server, const QString& folder, FtpServer::Rights rights, const QStringList& addresses,
              QString* error, const JobServing& how = {});

// Makes "FtpPasswordTmp" this run's password again if something else (an
// earlier run, another orvane) wrote there since; the module reads the
// account after it has asked the host to serve, so this is what it reads.
bool publishRunPassword(QString* error);

// True when the settings choose this computer's server.
bool ownFtpServer();

// The settings' FTP method and port as a job uses them: false, with a
// message naming the value and the file, when the method is neither 0 nor
// 1 or the port is not one (values edited by hand).
bool checkFtpSettings(QString* error);

// Server processes for a job of this many devices at once: one for a few,
// more for a fleet, never more than FtpServer::kMaxWorkers.
int workersFor(int devicesAtOnce);

}  // namespace kav::host
