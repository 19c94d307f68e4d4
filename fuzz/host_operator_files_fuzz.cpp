// What the host reads from files an operator may have edited or picked
// (host/): the settings file's FTP values, as a job checks them before it
// uses them, and a firmware image's header, as the window reads the version
// it asks about and waits for.  The input is the file's text for both.  A
// settings problem always names the value it is about; a version is at
// most 15 printable characters.
#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/work_dir.h"
#include "host/firmware_image.h"
#include "host/private_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static int argc = 1;
  static char name[] = "host_operator_files_fuzz";
  static char* argv[] = {name, nullptr};
  static QCoreApplication* app = new QCoreApplication(argc, argv);
  (void)app;
  static const QString dir = QString::fromStdString(kav::fuzz::MakeWorkDir("host_operator_files_fuzz"));
  static const bool pathSet = [] {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir);
    return kav::host::preparePrivateSettings().isEmpty();
  }();
  if (!pathSet) std::abort();
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const QString file = QSettings("Vorna", "Orvane").fileName();
  {
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) std::abort();
  }
  const QString problem = kav::host::ftpSettingsProblem();
  if (!problem.isEmpty() && !problem.startsWith("FtpMethod is ") && !problem.startsWith("FtpPort is ") &&
      !problem.startsWith("RemoteFtpIpAddress is "))
    std::abort();
  const QString version = kav::host::firmwareImageVersion(file);
  if (version.size() > 15) std::abort();
  for (QChar c : version)
    if (c.unicode() < 0x20 || c.unicode() > 0x7e) std::abort();
  return 0;
}
