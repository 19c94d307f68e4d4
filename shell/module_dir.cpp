#include "shell/module_dir.h"

#include <dlfcn.h>

#include <QDir>
#include <QFileInfo>

namespace {
QString& Override() {
  static QString dir;
  return dir;
}
}  // namespace

QString ModuleDirectory() {
  if (!Override().isEmpty()) return Override();
  // The module's file does not move while it is loaded: found once.
  static const QString loadedFrom = [] {
    Dl_info info{};
    // Any symbol of this library: dladdr names the object that holds it.
    if (dladdr(reinterpret_cast<void*>(&ModuleDirectory), &info) && info.dli_fname && *info.dli_fname)
      return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
    return QString();
  }();
  return loadedFrom.isEmpty() ? QDir::currentPath() : loadedFrom;
}

QString ModuleDataPath(const QString& relative) {
  return ModuleDirectory() + QStringLiteral("/KAV-7420/") + relative;
}

void SetModuleDirectoryOverride(const QString& dir) { Override() = dir; }
