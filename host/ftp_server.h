// The host's FTP server: devices store backups on it and fetch firmware
// images from it.  A child process (Debian's python3-pyftpdlib) serving one
// folder with the account of the host's settings, on the addresses the
// devices are told, with only the rights the job needs: downloads by name,
// uploads of new files, or both; never a listing, a delete, a rename or an
// overwrite.  Uploads take their names only once complete.  A job may
// narrow it to one file name, and spread it over several worker processes
// when many devices come at once.
#pragma once

#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace kav::host {

class FtpServer : public QObject {
  Q_OBJECT
 public:
  enum class Rights { Fetch, Store, Both };
  struct Settings {
    QString home;
    QString user;
    QString password;
    QStringList addresses = {"127.0.0.1"};  // where devices are told to connect
    int port = 2121;
    Rights rights = Rights::Both;
    // When set, the one file of this name is all that can be fetched or
    // stored.
    QString only;
    // Processes sharing the connections (1 to kMaxWorkers).
    int workers = 1;
  };
  static constexpr int kMaxWorkers = 8;

  ~FtpServer() override;
  // Starts serving; false with *error set when the server did not come up.
  bool start(const Settings& s, QString* error);
  // Serves another folder (the module changed the home folder).
  bool moveHome(const QString& home, QString* error);
  void stop();
  bool running() const { return process_ && process_->state() == QProcess::Running; }
  int port() const { return port_; }
  QString home() const { return settings_.home; }

  const Settings& settings() const { return settings_; }

  // The script beside the host program.
  static QString scriptPath();
  // A fresh random password, the same for the whole run of the program.
  static QString runPassword();

 private:
  // What the server says on its error channel goes to the host's own, so
  // that it never piles up unread.
  void forwardErrors();

  Settings settings_;
  QProcess* process_ = nullptr;
  int port_ = 0;
};

}  // namespace kav::host
