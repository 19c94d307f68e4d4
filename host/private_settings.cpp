/*
 * Makes the settings folder and file readable by their owner alone before any settings are
 * written, and checks the FTP values in that file as written. preparePrivateSettings() walks the
 * folder chain with makePrivateFolder(), which creates missing folders 0700 and tightens only the
 * settings folder itself, then creates the file or narrows it to 0600. ftpSettingsProblem() reads
 * the raw entries through QSettings, so a hand-edited value is judged as it stands in the file.
 */
#include "host/private_settings.h"

#include <QFileInfo>
#include <QSettings>

#include "device/addresses.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kav::host {
namespace {

QString failure(const QString& what, const QByteArray& path) {
  // Reads errno, so it must be called straight after the failing system call, before anything else
  // can change errno.
  return what + " " + QString::fromLocal8Bit(path) + ": " + QString::fromLocal8Bit(std::strerror(errno));
}

// Every missing folder of path is made 0700 (the configuration home among
// them, as the XDG rules ask); an existing settings folder loses the rights
// of others.
QString makePrivateFolder(const QByteArray& path, bool tighten) {
  struct stat st {};
  if (::stat(path.constData(), &st) == 0) {
    if (!S_ISDIR(st.st_mode)) {
      errno = ENOTDIR;
      return failure("cannot use the settings folder", path);
    }
    // Keeps the owner's bits and drops the rest, so a folder of 0755 becomes 0700. Only the
    // settings folder is tightened; existing ancestors such as the home folder keep their rights.
    if (tighten && (st.st_mode & 077) && ::chmod(path.constData(), st.st_mode & 0700) != 0)
      return failure("cannot make private the folder", path);
    return {};
  }
  // Parents are made first: for a/b/c with only a existing, the recursion makes a/b and then
  // a/b/c, each 0700. A slash at position 0 (the root) or no slash at all ends the recursion.
  const int slash = path.lastIndexOf('/');
  if (slash > 0)
    if (QString why = makePrivateFolder(path.left(slash), false); !why.isEmpty()) return why;
  // EEXIST is accepted, so a folder made by another process between stat() and mkdir() is not a
  // failure.
  if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) return failure("cannot make the folder", path);
  return {};
}

}  // namespace

QString preparePrivateSettings() {
  const QByteArray file = QFile::encodeName(QSettings("Vorna", "Orvane").fileName());
  const QByteArray folder = QFile::encodeName(QFileInfo(QString::fromLocal8Bit(file)).absolutePath());
  if (QString why = makePrivateFolder(folder, true); !why.isEmpty()) return why;
  // There is no O_TRUNC, so an existing file keeps its contents; the mode 0600 applies only when
  // the file is created here.
  const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return failure("cannot open the settings file", file);
  struct stat st {};
  // fchmod runs only when group or other bits are set, narrowing for example 0644 to 0600; a
  // failed fstat also counts as a failure.
  const bool ok = ::fstat(fd, &st) == 0 && ((st.st_mode & 077) == 0 || ::fchmod(fd, st.st_mode & 0600) == 0);
  ::close(fd);
  return ok ? QString() : failure("cannot make private the settings file", file);
}

}  // namespace kav::host

namespace kav::host {

QString ftpSettingsProblem() {
  QSettings s("Vorna", "Orvane");
  s.beginGroup("AdvanceSystem");
  const QString where = " in " + s.fileName();
  // A number as the module reads it: a whole number and nothing else.
  auto number = [&](const char* key, int fallback, bool* ok) {
    *ok = true;
    // A missing key takes the module's default and counts as valid. A present one must parse after
    // trimming, so " 21 " passes while "21x" or an empty value fails.
    if (!s.contains(key)) return fallback;
    return s.value(key).toString().trimmed().toInt(ok);
  };
  bool ok = true;
  // The checks run method, port, then address, and only the first problem found is reported.
  const int method = number("FtpMethod", 0, &ok);
  if (!ok || (method != 0 && method != 1))
    return QStringLiteral("FtpMethod is \"%1\"%2: it must be 0 (this computer's FTP server) or 1 (a remote one); "
                          "orvane settings --ftp-method sets it")
        .arg(s.value("FtpMethod").toString(), where);
  const int port = number("FtpPort", 2121, &ok);
  if (!ok || port < 1 || port > 65535)
    return QStringLiteral("FtpPort is \"%1\"%2: it must be a port from 1 to 65535; orvane settings --ftp-port sets it")
        .arg(s.value("FtpPort").toString(), where);
  // The address matters only with a remote server; with method 0, any text there passes.
  const QString remote = s.value("RemoteFtpIpAddress").toString();
  if (method == 1 && !device::parseIpv4(remote.toStdString()))
    return QStringLiteral("RemoteFtpIpAddress is \"%1\"%2: with FtpMethod 1 it must be the remote server's IPv4 "
                          "address; orvane settings --remote-ftp sets it")
        .arg(remote, where);
  return {};
}

}  // namespace kav::host
