#include "host/ftp_job.h"

#include <algorithm>

#include "platform/localaddr/local_address.h"
#include "host/host_settings.h"

namespace kav::host {

QStringList listenAddresses(const std::vector<std::pair<QString, QString>>& devices) {
  QStringList out;
  for (const auto& [address, mask] : devices) {
    std::string local;
    const bool found = mask.isEmpty() ? localaddr::PickLocalAddressForDevice(local, address.toStdString())
                                      : localaddr::PickLocalAddress(local, address.toStdString(), mask.toStdString());
    if (found && !out.contains(QString::fromStdString(local))) out << QString::fromStdString(local);
  }
  return out;
}

bool ownFtpServer() { return AdvanceSystem::load().ftpMethod == 0; }

bool checkFtpSettings(QString* error) {
  const AdvanceSystem a = AdvanceSystem::load();
  if (a.ftpMethod != 0 && a.ftpMethod != 1) {
    *error = QStringLiteral("FtpMethod is %1 in %2: it is 0 (this computer's FTP server) or 1 (a remote one); "
                            "set it with orvane settings --ftp-method")
                 .arg(a.ftpMethod)
                 .arg(AdvanceSystem::path());
    return false;
  }
  if (a.ftpPort < 1 || a.ftpPort > 65535) {
    *error = QStringLiteral("FtpPort is %1 in %2: it is a port from 1 to 65535; set it with orvane settings --ftp-port")
                 .arg(a.ftpPort)
                 .arg(AdvanceSystem::path());
    return false;
  }
  return true;
}

int workersFor(int devicesAtOnce) {
  // One process serves a few dozen devices without making them wait; the
  // machine's cores bound what more processes can add.
  return std::clamp((devicesAtOnce + 49) / 50, 1, FtpServer::kMaxWorkers);
}

bool publishRunPassword(QString* error) {
  AdvanceSystem settings = AdvanceSystem::load();
  const QString password = FtpServer::runPassword();
  if (settings.ftpPasswordTmp == password) return true;
  settings.ftpPasswordTmp = password;
  return settings.save(error);
}

bool serveJob(FtpServer& server, const QString& folder, FtpServer::Rights rights, const QStringList& addresses,
              QString* error, const JobServing& how) {
  if (!checkFtpSettings(error)) return false;
  AdvanceSystem settings = AdvanceSystem::load();
  if (settings.ftpMethod != 0) return true;
  if (settings.ftpUserName.isEmpty()) {
    *error = "no FTP account set (orvane settings --ftp-user NAME)";
    return false;
  }
  if (addresses.isEmpty()) {
    *error = "no address of this computer reaches the devices";
    return false;
  }
  FtpServer::Settings s;
  s.home = folder;
  s.user = settings.ftpUserName;
  s.password = FtpServer::runPassword();
  s.port = settings.ftpPort;
  s.addresses = addresses;
  s.rights = rights;
  s.only = how.only;
  s.workers = how.workers;
  // The password is written only once this run's server listens: a run
  // that fails to start (the port taken by another run) must not change the
  // account the other run's devices are told.
  if (!server.start(s, error)) return false;
  if (!publishRunPassword(error)) {
    server.stop();
    return false;
  }
  return true;
}

}  // namespace kav::host
