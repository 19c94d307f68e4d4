// Moving texts between the controls and the fixed-width text fields of the
// device access library's records.  A field the library left without a
// terminator is read up to its width, never past it.
#pragma once

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "shell/device_text.h"

// The text of a zero-terminated field, never reading past its width.
inline QString FieldText(const char* field, std::size_t width) {
  return QString::fromLatin1(field, static_cast<qsizetype>(strnlen(field, width)));
}

template <std::size_t N>
QString FieldText(const char (&field)[N]) {
  return FieldText(field, N);
}

// Copies text into a field of `width` bytes, cut to fit, zero-filled to its
// end.  Texts the operator typed are checked with IsDeviceText first
// (device_text.h).
inline void SetField(char* field, std::size_t width, const QString& text) {
  if (width == 0) return;
  const QByteArray bytes = DeviceBytes(text);
  const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(bytes.size()), width - 1);
  std::memcpy(field, bytes.constData(), n);
  std::memset(field + n, 0, width - n);
}

template <std::size_t N>
void SetField(char (&field)[N], const QString& text) {
  SetField(field, N, text);
}
