/*
 * Turns the bytes of a device log into rows of time, priority and message. ParseLog makes two
 * passes over the lines: the first counts them, the second skips all but the newest maxRows and
 * hands each remaining line to ParseLogLine.
 */
#include "pages/status/log_lines.h"

#include <QByteArray>
#include <cstring>

bool ParseLogLine(const QString& line, CLogRow& row) {
  if (line.isEmpty()) return false;
  qsizetype split = line.indexOf(QLatin1String(" | "));
  if (split < 0) {
    qsizetype at = line.indexOf(u'[');
    if (at < 0) at = line.indexOf(QLatin1String("Last"));
    if (at < 0) {
      row.time.clear();
      row.priority.clear();
      row.message = line;
      return true;
    }
    // Puts the split one character before the "[" or "Last". For "12:00 [Info]x", "[" is at 6, so
    // split is 5, the time is "12:00" and the rest starts at "[". When "[" is at 0, split becomes
    // -1, the time is empty and the rest is the whole line.
    split = at - 1;
  }
  row.time = split > 0 ? line.left(split).trimmed() : QString();
  // In the " | " case the rest begins "| [Info]...". The prefix up to the first "[" is then
  // dropped.
  QString rest = line.mid(split + 1);
  if (const qsizetype open = rest.indexOf(u'['); open >= 0) rest = rest.mid(open + 1);
  if (const qsizetype close = rest.indexOf(u']'); close >= 0) {
    row.priority = rest.left(close);
    row.message = rest.mid(close + 1);
  } else {
    row.priority.clear();
    row.message = rest;
  }
  return true;
}

namespace {

// Calls f(begin, length) for each line that is not empty, without its end.
template <typename F>
void ForEachLine(const QByteArray& bytes, F&& f) {
  const char* p = bytes.constData();
  const qsizetype n = bytes.size();
  qsizetype start = 0;
  while (start < n) {
    const char* nl = static_cast<const char*>(std::memchr(p + start, '\n', static_cast<size_t>(n - start)));
    qsizetype end = nl ? nl - p : n;
    qsizetype length = end - start;
    // Drops the "\r" of a "\r\n" ending.
    if (length > 0 && p[start + length - 1] == '\r') --length;
    // Empty lines never reach f and are not counted. A false from f stops the walk.
    if (length > 0 && !f(p + start, length)) return;
    start = end + 1;
  }
}

}  // namespace

std::vector<CLogRow> ParseLog(const QByteArray& bytes, size_t maxRows, size_t* total) {
  // A first pass counts, so that a file of millions of lines costs no more
  // than the rows kept.
  size_t lines = 0;
  ForEachLine(bytes, [&](const char*, qsizetype) { return ++lines, true; });
  if (total) *total = lines;
  // Example: 10 lines with maxRows 3 gives skip 7, so only the last 3 lines are parsed.
  size_t skip = lines > maxRows ? lines - maxRows : 0;
  std::vector<CLogRow> rows;
  rows.reserve(lines - skip);
  ForEachLine(bytes, [&](const char* line, qsizetype length) {
    // The skipped lines are the oldest; they are never converted to QString.
    if (skip) return --skip, true;
    CLogRow row;
    if (ParseLogLine(QString::fromUtf8(line, length), row)) rows.push_back(std::move(row));
    return true;
  });
  return rows;
}
