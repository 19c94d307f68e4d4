/*
 * Reads a firmware image's first 64 bytes and returns the version text at byte 28, but only when
 * the magic matches and bytes 10 and 11 are 1 and 0.
 */
#include "host/firmware_image.h"

#include <QFile>

namespace kav::host {

QString firmwareImageVersion(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QByteArray header = f.read(64);
  constexpr int kVersionAt = 28, kVersionWidth = 16;
  if (header.size() < 64 || !header.startsWith(QByteArray("KAV7420FW\0", 10)) || header[10] != 1 || header[11] != 0)
    return {};
  // 1 to 15 printable characters and at least one NUL after them.
  QByteArray version = header.mid(kVersionAt, kVersionWidth);
  const qsizetype end = version.indexOf('\0');
  // A result of -1 means there is no NUL in the 16 bytes, and 0 means the version is empty; either
  // way the function returns empty.
  if (end <= 0) return {};
  version.truncate(end);
  for (char c : version)
    if (c < 0x20 || c > 0x7e) return {};
  return QString::fromLatin1(version);
}

}  // namespace kav::host
