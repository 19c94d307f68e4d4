// The lines of a device's log file ("LogFile.RD"): a time, " | ", a
// priority in square brackets and the message, one entry per line.
#pragma once

#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <vector>

struct CLogRow {
  QString time, priority, message;
};

// Splits one line: at " | " when the line has it, else one character
// before the first "[" (or, without "[", before "Last").  The time is what
// comes before the split, trimmed; of the rest, the part after its first
// "[" (all of it without one) holds the priority up to the first "]" and
// the message after it (the whole part, and no priority, without "]"); the
// message is not trimmed.  A line with none of " | ", "[" and "Last" is
// its message whole, with no time and no priority.  False for an empty line.
bool ParseLogLine(const QString& line, CLogRow& row);

// The rows of a log file's bytes, one per line that is not empty, in order
// (lines end with "\n" or "\r\n"; bytes are read as UTF-8).  Only the newest
// maxRows (the last lines) are made; total, when given, receives how many
// rows the file holds.
std::vector<CLogRow> ParseLog(const QByteArray& bytes, size_t maxRows = SIZE_MAX, size_t* total = nullptr);
