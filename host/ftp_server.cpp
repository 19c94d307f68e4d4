#include "host/ftp_server.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTextStream>

#include <sys/prctl.h>

#include <csignal>

namespace kav::host {

FtpServer::~FtpServer() { stop(); }

QString FtpServer::scriptPath() { return QCoreApplication::applicationDirPath() + "/orvane-ftp-server.py"; }

QString FtpServer::runPassword() {
  static const QString password = [] {
    QByteArray bytes(24, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
    // Letters and digits only: devices take the text as typed.
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals))
        .replace('-', 'x')
        .replace('_', 'y');
  }();
  return password;
}

bool FtpServer::start(const Settings& s, QString* error) {
  stop();
  if (!QFileInfo(s.home).isDir()) {
    *error = "the FTP home folder " + s.home + " does not exist";
    return false;
  }
  if (s.user.isEmpty()) {
    *error = "no FTP account set (orvane settings --ftp-user NAME --ftp-password-stdin)";
    return false;
  }
  if (s.port < 0 || s.port > 65535) {
    *error = QStringLiteral("the FTP port %1 is not a port (1 to 65535)").arg(s.port);
    return false;
  }
  if (s.workers < 1 || s.workers > kMaxWorkers) {
    *error = QStringLiteral("%1 FTP server processes asked for; 1 to %2 can run").arg(s.workers).arg(kMaxWorkers);
    return false;
  }
  settings_ = s;
  process_ = new QProcess(this);
  process_->setProcessChannelMode(QProcess::SeparateChannels);
  // The server ends with the host, however the host ends (killed among
  // them): it must never keep serving a folder on its own.
  process_->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
  // Debian's interpreter, where python3-pyftpdlib is installed.
  const QString python = QFileInfo::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
  process_->start(python, {scriptPath()});
  if (!process_->waitForStarted(5000)) {
    *error = "cannot start " + python + ": " + process_->errorString();
    stop();
    return false;
  }
  if (s.addresses.isEmpty()) {
    *error = "no address to serve devices on";
    stop();
    return false;
  }
  static const char* const kRights[] = {"fetch", "store", "both"};
  QJsonObject cfg{{"home", QDir(s.home).absolutePath()},
                  {"user", s.user},
                  {"password", s.password},
                  {"addresses", QJsonArray::fromStringList(s.addresses)},
                  {"port", s.port},
                  {"rights", kRights[static_cast<int>(s.rights)]},
                  {"workers", s.workers}};
  if (!s.only.isEmpty()) cfg["only"] = s.only;
  process_->write(QJsonDocument(cfg).toJson(QJsonDocument::Compact) + "\n");
  process_->closeWriteChannel();
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 10000) {
    if (process_->canReadLine()) {
      QByteArray line = process_->readLine().trimmed();
      if (line.startsWith("ready ")) {
        port_ = line.mid(6).toInt();
        forwardErrors();
        return true;
      }
      if (line.startsWith("error ")) {
        *error = "the FTP server did not start: " + QString::fromLocal8Bit(line.mid(6));
        stop();
        return false;
      }
    }
    if (process_->state() != QProcess::Running) break;
    process_->waitForReadyRead(100);
  }
  *error = "the FTP server did not start: " + QString::fromLocal8Bit(process_->readAllStandardError()).trimmed();
  stop();
  return false;
}

void FtpServer::forwardErrors() {
  auto forward = [p = process_] {
    const QByteArray text = p->readAllStandardError();
    if (!text.isEmpty()) QTextStream(stderr) << "orvane FTP server: " << QString::fromLocal8Bit(text);
  };
  connect(process_, &QProcess::readyReadStandardError, process_, forward);
  forward();
}

bool FtpServer::moveHome(const QString& home, QString* error) {
  if (home == settings_.home && running()) return true;
  Settings s = settings_;
  s.home = home;
  return start(s, error);
}

void FtpServer::stop() {
  if (!process_) return;
  process_->terminate();
  if (!process_->waitForFinished(3000)) process_->kill();
  process_->waitForFinished(1000);
  delete process_;
  process_ = nullptr;
  port_ = 0;
}

}  // namespace kav::host
