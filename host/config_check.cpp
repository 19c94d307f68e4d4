/*
 * Decides whether a file is a device configuration file and, through the module, makes a template
 * from one. The check goes from cheap to costly: gzip magic right after the header, then unpacking
 * into a scratch directory and loading the XML to compare its root name with the header.
 * makeTemplate validates source and target, has the module write into a hidden partial file beside
 * the target, and renames it over the target only when the module reports success.
 */
#include "host/config_check.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <QTemporaryDir>

#include "host/module_api.h"
#include "template/config_file.h"
#include "template/xml_config_doc.h"

namespace kav::host {

bool isDeviceConfigFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  // Two bytes beyond the header scan, so the gzip magic still fits when the body starts at the end
  // of the scanned part.
  const QByteArray head = f.read(tmpl::kHeaderScan + 2);
  f.close();
  const size_t body = tmpl::FindBodyOffset(head.constData(), static_cast<size_t>(head.size()));
  // 0x1F 0x8B opens every gzip stream; without it unpacking could pass plain bytes through.
  if (body + 2 > static_cast<size_t>(head.size()) || static_cast<uint8_t>(head[body]) != 0x1F ||
      static_cast<uint8_t>(head[body + 1]) != 0x8B)
    return false;
  // The scratch directory and the unpacked XML inside it are removed when it goes out of scope.
  QTemporaryDir scratch;
  if (!scratch.isValid()) return false;
  const std::string xml = QFile::encodeName(scratch.filePath("config.xml")).toStdString();
  if (!tmpl::UnpackConfigFile(QFile::encodeName(path).toStdString(), xml)) return false;
  tmpl::CXmlConfigDoc doc;
  if (!doc.Load(xml) || doc.RootName().empty()) return false;
  // The header must be the root name followed by '0': a root named "cfg" needs a file starting
  // "cfg0".
  return head.startsWith(QByteArray::fromStdString(doc.RootName()) + '0');
}

int makeTemplate(ModuleApi& api, const QString& source, const QString& target, QString* error) {
  const QFileInfo src(source), tgt(target);
  if (!src.isFile()) {
    *error = "cannot read the configuration file " + source;
    return 1;
  }
  // Absolute paths compare even when the target is absent; canonical paths also catch links, but
  // only when the target exists.
  if (src.absoluteFilePath() == tgt.absoluteFilePath() ||
      (tgt.exists() && src.canonicalFilePath() == tgt.canonicalFilePath())) {
    *error = "the template " + target + " would replace the configuration file it is made from";
    return 2;
  }
  if (!isDeviceConfigFile(source)) {
    *error = source + " is not a device configuration file";
    return 1;
  }
  if (tgt.exists() && (!tgt.isFile() || !tgt.isWritable())) {
    *error = "cannot write the template " + target;
    return 1;
  }
  // The partial file sits in the target's directory, so the rename stays on one file system; e.g.
  // target "t.xml" under pid 42 gives ".t.xml.part-42".
  const QString partial = tgt.absoluteDir().filePath("." + tgt.fileName() + ".part-" +
                                                     QString::number(QCoreApplication::applicationPid()));
  QFile probe(partial);
  if (!probe.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
    *error = "cannot write the template " + target + ": " + probe.errorString();
    return 1;
  }
  probe.close();
  const int written = api.parseFile(QFile::encodeName(source).constData(), QFile::encodeName(partial).constData());
  bool kept = false;
  // Only the module's 1 counts as a written template.
  if (written == 1) {
    kept = ::rename(QFile::encodeName(partial).constData(), QFile::encodeName(target).constData()) == 0;
    if (!kept) *error = "cannot write the template " + target + ": " + QString::fromLocal8Bit(strerror(errno));
  } else {
    *error = "no template made from " + source;
  }
  // After a successful rename the partial name no longer exists; otherwise this removes the
  // leftover.
  QFile::remove(partial);
  return kept ? 0 : 1;
}

}  // namespace kav::host
