// `orvane settings`: shows and changes the settings the module reads.
#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include "device/addresses.h"
#include "host/cli_commands.h"
#include "host/host_settings.h"

namespace kav::host {

// Exit status is 2 for a bad option or value, 1 when saving fails, and 0 otherwise. The settings
// are printed after any change.
int runSettings(const QStringList& arguments) {
  QTextStream out(stdout), err(stderr);
  QCommandLineParser p;
  p.setApplicationDescription("Shows or changes the host's FTP settings, which the module reads.");
  p.addOption({"ftp-method", "0: the host's own FTP server; 1: a remote server.", "n"});
  p.addOption({"ftp-port", "Port of the host's FTP server.", "port"});
  p.addOption({"ftp-user", "FTP account name.", "name"});
  p.addOption({"ftp-password-stdin",
               "Read the FTP account password from standard input (for a remote server; this computer's "
               "server sets a fresh one on every run)."});
  p.addOption({"remote-password-stdin", "Read the remote server's password from standard input (after the first)."});
  p.addOption({"remote-ftp", "Address of the remote FTP server.", "address"});
  p.addOption({"home", "Home folder of the host's FTP server.", "folder"});
  p.addOption({"tftp-port",
               "Port the configuration window's log page receives device logs on (TFTP; 69 unless set, which needs "
               "administrator rights on most systems; 0: any free port).",
               "port"});
  p.addOption({"json", "Print JSON."});
  p.addOption({{"h", "help"}, "This help."});
  if (!p.parse(QStringList{"orvane"} + arguments)) {
    err << "orvane settings: " << p.errorText() << "\n";
    return 2;
  }
  if (p.isSet("help")) {
    out << p.helpText().replace("orvane [options]", "orvane settings [options]");
    return 0;
  }
  // Options are laid over the settings as loaded, and the result is saved only if some option
  // changed a value.
  AdvanceSystem a = AdvanceSystem::load();
  bool changed = false;
  bool ok = true;
  // The lambda sets the shared ok to false when an option's value is not a number. The check after
  // each call then stops the run.
  auto number = [&](const char* name, int* field) {
    if (!p.isSet(name)) return;
    int v = p.value(name).toInt(&ok);
    if (!ok) return;
    *field = v;
    changed = true;
  };
  number("ftp-method", &a.ftpMethod);
  // The range checks also cover loaded values. A stored ftpMethod of 2 is refused even when
  // --ftp-method is not given.
  if (!ok || a.ftpMethod < 0 || a.ftpMethod > 1) {
    err << "orvane settings: --ftp-method takes 0 (this computer's server) or 1 (a remote server)\n";
    return 2;
  }
  number("ftp-port", &a.ftpPort);
  if (!ok || a.ftpPort <= 0 || a.ftpPort > 65535) {
    err << "orvane settings: --ftp-port takes a port from 1 to 65535\n";
    return 2;
  }
  number("tftp-port", &a.tftpPort);
  if (!ok || a.tftpPort < 0 || a.tftpPort > 65535) {
    err << "orvane settings: --tftp-port takes a port from 0 (any free port) to 65535\n";
    return 2;
  }
  // An empty --remote-ftp passes the IPv4 check, so it clears the stored address.
  if (p.isSet("remote-ftp") && !p.value("remote-ftp").isEmpty() &&
      !device::parseIpv4(p.value("remote-ftp").toStdString())) {
    err << "orvane settings: --remote-ftp takes the server's IPv4 address (" << p.value("remote-ftp")
        << " is not one)\n";
    return 2;
  }
  if (p.isSet("home") && !QFileInfo(p.value("home")).isDir()) {
    err << "orvane settings: --home takes an existing folder (" << p.value("home") << " is not one)\n";
    return 2;
  }
  auto text = [&](const char* name, QString* field) {
    if (!p.isSet(name)) return;
    *field = p.value(name);
    changed = true;
  };
  text("ftp-user", &a.ftpUserName);
  text("remote-ftp", &a.remoteFtpIpAddress);
  text("home", &a.homedir);
  // The folder is stored as an absolute path, so a relative --home does not depend on the working
  // folder of later runs.
  if (p.isSet("home")) a.homedir = QFileInfo(a.homedir).absoluteFilePath();
  // Passwords never come from the command line, where other users could read them.
  QTextStream in(stdin);
  // Each option reads one line of standard input. With both set, the first line is the FTP
  // password and the second the remote server's.
  if (p.isSet("ftp-password-stdin")) {
    a.ftpPasswordTmp = in.readLine();
    changed = true;
  }
  if (p.isSet("remote-password-stdin")) {
    a.ftpPassword = in.readLine();
    changed = true;
  }
  if (changed) {
    QString error;
    if (!a.save(&error)) {
      err << "orvane settings: " << error << "\n";
      return 1;
    }
  }
  // Passwords show only whether they are set, never their text.
  auto hidden = [](const QString& s) { return s.isEmpty() ? QString("(not set)") : QString("(set)"); };
  QJsonObject o{{"FtpMethod", a.ftpMethod},
                {"FtpPort", a.ftpPort},
                {"FtpUserName", a.ftpUserName},
                {"FtpPassword", hidden(a.ftpPassword)},
                {"FtpPasswordTmp", hidden(a.ftpPasswordTmp)},
                {"RemoteFtpIpAddress", a.remoteFtpIpAddress},
                {"homedir", a.homedir},
                {"TftpPort", a.tftpPort},
                {"file", AdvanceSystem::path()}};
  if (p.isSet("json")) {
    out << QJsonDocument(o).toJson(QJsonDocument::Indented);
  } else {
    // QJsonObject keeps its keys sorted, so the text form lists them in that order, with "file"
    // and "homedir" after the capitalised keys.
    for (auto it = o.begin(); it != o.end(); ++it)
      out << it.key() << ": " << (it.value().isDouble() ? QString::number(it.value().toInt()) : it.value().toString())
          << "\n";
  }
  return 0;
}

}  // namespace kav::host
