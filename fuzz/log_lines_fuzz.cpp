// The device's log file as the log page reads it (pages/status/log_lines):
// any bytes split into lines, each parsed or skipped; every parsed row's
// parts come from its line.
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "pages/status/log_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const std::vector<CLogRow> rows = ParseLog(bytes);
  const QString text = QString::fromUtf8(bytes);
  for (const CLogRow& r : rows) {
    if (r.time.size() + r.priority.size() + r.message.size() > text.size()) std::abort();
  }
  return 0;
}
