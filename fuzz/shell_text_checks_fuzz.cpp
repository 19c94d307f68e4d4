// What an operator types, as the window's text checks take it: the input
// is one text (UTF-8, as a box would hold it) given to every check and
// conversion, with the promises of their contracts checked on the way.
#include <QByteArray>
#include <QString>
#include <cstdint>

#include "shell/text_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const QString half = text.left(text.size() / 2);
  const QString rest = text.mid(text.size() / 2);

  if (IsValidHostIp(text) && !IsValidGatewayIp(text) && text != QLatin1String("0.0.0.0")) __builtin_trap();
  if (IsValidSubnetMask(text)) {
    const uint32_t mask = DottedToNumber(text);
    if (mask == 0 || (~mask & (~mask + 1)) != 0) __builtin_trap();  // ones, then zeros
  }
  DottedToNumber(text);
  NetworkAddress(half, rest);
  const QString compact = MacToCompact(text);
  if (IsValidMac(compact) && (compact.size() != 12 || IsMulticastMac(compact))) __builtin_trap();
  IsValidMac(text);
  IsAllBlank(text);
  HasNoEdgeBlank(text);
  IsSevenBit(text);
  IsEmailAddress(text);
  HexToNumber(text, -1);
  ParseNumber(text, -1);
  const QByteArray bytes = HexToBytes(text);
  if (bytes.size() > text.size() / 2) __builtin_trap();
  return 0;
}
