#include "host/ftp_job.h"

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

bool serveJob(FtpServer& server, const QString& folder, FtpServer::Rights rights, const QStringList& addresses,
              QString* error) {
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
  const QString password = FtpServer::runPassword();
  FtpServer::Settings s;
  s.home = folder;
  s.user = settings.ftpUserName;
  s.password = password;
  s.port = settings.ftpPort;
  s.addresses = addresses;
  s.rights = rights;
  // The password is written only once this run's server listens: a run
  // that fails to start (the port taken by another run) must not change the
  // account the other run's devices are told.
  if (!server.start(s, error)) return false;
  if (settings.ftpPasswordTmp != password) {
    settings.ftpPasswordTmp = password;
    if (!settings.save(error)) {
      server.stop();
      return false;
    }
  }
  return true;
}

}  // namespace kav::host
