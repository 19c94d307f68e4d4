// The lines of a device's log file ("LogFile.RD"): a time, " | ", a
// priority in square brackets and the message, one entry per line.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

struct CLogRow {
  QString time, priority, message;
};

// Splits one line: at " | " when the line has it, else one character
// before the first "[" (or, without "[", before "Last").  The time is what
// comes before the split, trimmed; of the rest, the part after its first
// "[" (all of it without one) holds the priority up to the first "]" and
// the message after it (the whole part, and no priority, without "]"); the
// message is not trimmed.  False for an empty line and for a line with
// none of " | ", "[" and "Last", which cannot be split.
bool ParseLogLine(const QString& line, CLogRow& row);

// Every line of a log file's bytes that parses, in order (lines end with
// "\n" or "\r\n"; bytes are read as UTF-8).
std::vector<CLogRow> ParseLog(const QByteArray& bytes);
