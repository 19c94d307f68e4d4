// How GoogleTest prints Qt values in its failure messages.
#pragma once

#include <QString>
#include <ostream>

// Found by argument-dependent lookup in Qt's namespace: the global one.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
