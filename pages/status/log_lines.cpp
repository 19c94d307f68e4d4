#include "pages/status/log_lines.h"

#include <QByteArray>

bool ParseLogLine(const QString& line, CLogRow& row) {
  if (line.isEmpty()) return false;
  qsizetype split = line.indexOf(QLatin1String(" | "));
  if (split < 0) {
    qsizetype at = line.indexOf(u'[');
    if (at < 0) at = line.indexOf(QLatin1String("Last"));
    if (at < 0) return false;
    split = at - 1;
  }
  row.time = split > 0 ? line.left(split).trimmed() : QString();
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

std::vector<CLogRow> ParseLog(const QByteArray& bytes) {
  std::vector<CLogRow> rows;
  for (QByteArray line : bytes.split('\n')) {
    if (line.endsWith('\r')) line.chop(1);
    CLogRow row;
    if (ParseLogLine(QString::fromUtf8(line), row)) rows.push_back(std::move(row));
  }
  return rows;
}
