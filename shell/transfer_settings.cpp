#include "shell/transfer_settings.h"

#include <QCoreApplication>
#include <QSettings>
#include <QWidget>

#include "platform/localaddr/local_address.h"
#include "platform/win/messages.h"
#include "shell/shell_ui.h"

namespace kav::shell {
namespace {

bool gHostServer = true;
// A transfer the host serves a file for, until the page says it ended.
bool gServing = false;

constexpr int kMaxText = 255;  // the host writes texts of at most this length

QSettings* openSettings() {
  auto* s = new QSettings("Vorna", "Orvane");
  s->beginGroup("AdvanceSystem");
  return s;
}

std::string readText(QSettings& s, const char* key) {
  return s.value(key).toString().toStdString().substr(0, kMaxText);
}

void plainMessage(const char* text) { CShellUi::Show(nullptr, QString::fromUtf8(text)); }

std::string afterLastSlash(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string upToLastSlash(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Has the host serve the one file of a transfer.  False, with its message
// shown, when the host cannot.
bool ServeOnHost(const std::string& path, int kind, const std::string& server) {
  QWidget* host = win::hostMessageWindow();
  if (!host) return true;  // no host: nothing to exchange, the transfer starts all the same
  win::FileTransferEvent ev(win::kMsgServeFile);
  ev.path = QString::fromStdString(path);
  ev.toDevice = kind != kConfigFromDevice && kind != kAclFromDevice;
  ev.server = QString::fromStdString(server);
  QCoreApplication::sendEvent(host, &ev);
  if (!ev.handled) {
    // A host that knows only the home folder exchange serves the folder.
    SetHostHomeFolder(upToLastSlash(path));
    return true;
  }
  if (!ev.ok) {
    CShellUi::Show(nullptr, "The FTP server of this computer cannot serve the file: " + ev.error);
    return false;
  }
  gServing = true;
  return true;
}

}  // namespace

void ReadFtpMethod() {
  std::unique_ptr<QSettings> s(openSettings());
  if (s->contains("FtpMethod")) gHostServer = s->value("FtpMethod").toInt() == 0;
}

bool IsHostFtpServer() { return gHostServer; }

bool ReadFtpAccount(std::string& user, std::string& password) {
  std::unique_ptr<QSettings> s(openSettings());
  if (s->childKeys().isEmpty()) return false;
  user = readText(*s, "FtpUserName");
  password = readText(*s, "FtpPasswordTmp");
  return true;
}

std::string ReadRemoteFtpAddress() {
  std::unique_ptr<QSettings> s(openSettings());
  return readText(*s, "RemoteFtpIpAddress");
}

std::string GetHostHomeFolder() {
  QWidget* host = win::hostMessageWindow();
  if (!host) return {};
  win::sendMessage(host, win::kMsgGetHomeFolder);
  std::unique_ptr<QSettings> s(openSettings());
  return readText(*s, "homedir");
}

void SetHostHomeFolder(const std::string& folder) {
  QWidget* host = win::hostMessageWindow();
  if (!host) return;
  {
    // A fleet's jobs name the same folder again and again: the file is
    // rewritten only when the folder changes.
    std::unique_ptr<QSettings> s(openSettings());
    if (s->value("homedir").toString() != QString::fromStdString(folder)) {
      s->setValue("homedir", QString::fromStdString(folder));
      s->sync();
    }
  }
  win::sendMessage(host, win::kMsgSetHomeFolder);
}

bool PrepareFileTransfer(std::string& path, std::string& user, std::string& password, std::string& server,
                         int kind) {
  if (path.empty()) {
    plainMessage("Empty file is not accept!");
    return false;
  }
  if (IsHostFtpServer()) {
    const std::string name = afterLastSlash(path);
    auto has = [&](const char* ext) { return name.find(ext) != std::string::npos; };
    bool ok = true;
    switch (kind) {
      case kFirmwareImage: ok = has(".tfp") || has(".bin"); break;
      case kSslCertificate:
      case kSslKey: ok = has(".pem"); break;
      case kConfigToDevice: ok = has(".dcf") || has(".DCF"); break;
      case kConfigFromDevice:
        if (!has(".dcf") && !has(".DCF")) path += ".dcf";
        break;
      case kAclToDevice: ok = has(".acl") || has(".ACL"); break;
      case kAclFromDevice:
        if (!has(".acl") && !has(".ACL")) path += ".acl";
        break;
      default: break;
    }
    if (!ok) {
      plainMessage("File format error! Please try again!");
      return false;
    }
  } else {
    server = ReadRemoteFtpAddress();
  }
  if (server.empty() || server == "0.0.0.0") localaddr::PickLocalAddressForCurrentDevice(server);
  // Serving first: the host writes its run's password when its server
  // starts, and the account read after that is the one it accepts.
  if (IsHostFtpServer() && !ServeOnHost(path, kind, server)) return false;
  ReadFtpAccount(user, password);
  return true;
}

QString TransferFailureText(const char* text, const QString& reason) {
  const QString own = QString::fromLatin1(text);
  return reason.isEmpty() ? own : own + "\n" + reason;
}

bool EndFileTransfer(bool succeeded, std::string* why) {
  if (!gServing) return true;
  gServing = false;
  QWidget* host = win::hostMessageWindow();
  if (!host) return true;
  win::FileTransferEvent ev(win::kMsgFileTransferEnded);
  ev.succeeded = succeeded;
  QCoreApplication::sendEvent(host, &ev);
  if (!ev.handled || ev.ok) return true;
  if (why) *why = ev.error.toStdString();
  return false;
}

std::string AfterLastSeparator(const std::string& path) {
  const size_t at = path.find_last_of('/');
  return at == std::string::npos ? path : path.substr(at + 1);
}

}  // namespace kav::shell
