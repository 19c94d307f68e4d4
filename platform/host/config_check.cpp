/*
 * Accepts a file only when three checks agree: the two bytes that open a gzip stream sit right
 * after the body offset in the head, the whole file unpacks into a scratch folder as XML with a
 * named root, and the file starts with that root name followed by '0'.
 */
#include "platform/host/config_check.h"

#include <QFile>
#include <QTemporaryDir>

#include "template/config_file.h"
#include "template/xml_config_doc.h"

namespace kav::host {

bool isDeviceConfigFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  const QByteArray head = f.read(tmpl::kHeaderScan + 2);
  f.close();
  const size_t body = tmpl::FindBodyOffset(head.constData(), static_cast<size_t>(head.size()));
  if (body + 2 > static_cast<size_t>(head.size()) || static_cast<uint8_t>(head[body]) != 0x1F ||
      static_cast<uint8_t>(head[body + 1]) != 0x8B)
    return false;
  QTemporaryDir scratch;
  if (!scratch.isValid()) return false;
  const std::string xml = QFile::encodeName(scratch.filePath("config.xml")).toStdString();
  if (!tmpl::UnpackConfigFile(QFile::encodeName(path).toStdString(), xml)) return false;
  tmpl::CXmlConfigDoc doc;
  if (!doc.Load(xml) || doc.RootName().empty()) return false;
  // The head read earlier is reused, so the root name plus '0' must fit within it.
  return head.startsWith(QByteArray::fromStdString(doc.RootName()) + '0');
}

}  // namespace kav::host
