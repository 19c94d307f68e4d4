// The host's fleet store file as the host opens it at start: any bytes as
// the file.  Opening must end with a usable store, the file either read or
// kept aside byte for byte, and taking a device afterwards.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "host/store.h"
#include "work_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string home = kav::fuzz::MakeWorkDir("host_store_fuzz");
  static int argc = 1;
  static char name[] = "host_store_fuzz";
  static char* argv[] = {name, nullptr};
  static auto* app = new QCoreApplication(argc, argv);
  (void)app;
  const QString folder = QString::fromStdString(home) + "/data";
  QDir(folder).removeRecursively();
  QDir().mkpath(folder);
  const QString path = folder + "/fleet.sqlite";
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return 0;
  }
  kav::host::Store store;
  QString notice;
  if (!store.open(path, &notice)) std::abort();
  if (!notice.isEmpty()) {
    const QStringList aside = QDir(folder).entryList({"fleet.sqlite.unreadable-*"}, QDir::Files);
    if (aside.size() != 1) std::abort();
    QFile kept(folder + "/" + aside[0]);
    if (!kept.open(QIODevice::ReadOnly) || kept.readAll() != bytes) std::abort();
  }
  store.devices();
  store.history({.limit = 100});
  store.backups("127.0.0.1");
  kav::host::StoredDevice d;
  d.address = "127.0.0.1";
  if (!store.putDevice(d)) std::abort();
  return 0;
}
