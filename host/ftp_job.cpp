#include "host/ftp_job.h"

#include "host/private_settings.h"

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
  *error = ftpSettingsProblem();
  return error->isEmpty();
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
