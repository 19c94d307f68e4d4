/*
 * Turns SNMP answers into value texts and value texts into what a set sends, each chosen by the
 * descriptor's syntax rather than by the answer's wire type. AnswerText runs RawText, which reads
 * the answer only through NumberOf and BytesOf, so a type or length that does not suit the syntax
 * gives empty text instead of a read past the value. It then applies the "(NULL)" rule and the
 * value table. AnswerFits tells a wrong type apart from an empty value. EncodeValue goes the other
 * way, parsing with ParseNumber and HexValue and packing bytes with Append, and reports every
 * refusal as a CQXException.
 */
#include "clientinfo/value_text.h"

#include <arpa/inet.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "clientinfo/qx_exception.h"
#include "clientinfo/qx_var_list.h"

namespace kav::clientinfo {
namespace {

bool IsSigned(u_char type) { return type == ASN_INTEGER; }
bool IsUnsigned(u_char type) {
  return type == ASN_COUNTER || type == ASN_GAUGE || type == ASN_TIMETICKS || type == ASN_UINTEGER;
}
bool IsBytes(u_char type) {
  return type == ASN_OCTET_STR || type == ASN_OPAQUE || type == ASN_BIT_STR || type == ASN_IPADDRESS ||
         type == ASN_NSAP;
}

// A number the answer carries, if it carries one.
bool NumberOf(const netsnmp_variable_list& var, long long& out) {
  // Counter64 comes as two halves, each masked to 32 bits before they are joined: high 1 and low 2
  // give 4294967298.
  if (var.type == ASN_COUNTER64) {
    if (!var.val.counter64 || var.val_len < sizeof(counter64)) return false;
    out = static_cast<long long>(((static_cast<uint64_t>(var.val.counter64->high) & 0xffffffffu) << 32) |
                                 (var.val.counter64->low & 0xffffffffu));
    return true;
  }
  // Every other numeric type is read through a long, so the value buffer must hold a whole long or
  // the answer carries no number.
  if (!var.val.integer || var.val_len < sizeof(long)) return false;
  if (IsSigned(var.type)) {
    out = *var.val.integer;
    return true;
  }
  if (IsUnsigned(var.type)) {
    // The mask drops sign extension, so a stored -1 of an unsigned type reads as 4294967295.
    out = static_cast<long long>(static_cast<unsigned long>(*var.val.integer) & 0xffffffffu);
    return true;
  }
  return false;
}

const u_char* BytesOf(const netsnmp_variable_list& var, size_t& length) {
  length = 0;
  if (!IsBytes(var.type) || !var.val.string) return nullptr;
  length = var.val_len;
  return var.val.string;
}

std::string Hex(const u_char* bytes, size_t length) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(length * 2);
  for (size_t i = 0; i < length; ++i) {
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 15];
  }
  return text;
}

std::string DottedBytes(const u_char* bytes, size_t length) {
  std::string text;
  for (size_t i = 0; i < length; ++i) {
    if (i) text += '.';
    text += std::to_string(bytes[i]);
  }
  return text;
}

// snprintf returns the length it wanted, which can exceed the buffer. Clamping to 127 keeps only
// what was written, so a long %f result is cut short rather than read past the end.
std::string Printf(const char* format, auto... args) {
  char buffer[128];
  int n = std::snprintf(buffer, sizeof buffer, format, args...);
  return n > 0 ? std::string(buffer, std::min<size_t>(static_cast<size_t>(n), sizeof buffer - 1)) : std::string();
}

int BcdDigit(u_char b) { return (b >> 4) * 10 + (b & 15); }

// The raw text of the answer before the "(NULL)" rule and the value table.
std::string RawText(int32_t syntax, const netsnmp_variable_list& var) {
  long long number = 0;
  size_t length = 0;
  const u_char* bytes = BytesOf(var, length);
  // The case follows the descriptor's syntax. A wire type that does not suit it makes NumberOf or
  // BytesOf fail, and the text comes back empty.
  switch (syntax) {
    case kSynBoolean:
      // Only 1 reads as true. 2 and every other number read as false, which matches the 1 and 2
      // that EncodeValue sends.
      return NumberOf(var, number) ? (number == 1 ? "true" : "false") : "";
    case kSynInteger:
    case kSynCounter:
    case kSynGuage:
    case kSynUInteger:
    case kSynCounter64:
      return NumberOf(var, number) ? std::to_string(number) : "";
    case kSynBitStr:
    case kSynOctetStr:
    case kSynOpaque:
    case kSynMacAddress:
      return bytes ? Hex(bytes, length) : "";
    case kSynNull:
      return "";
    case kSynObjectId:
      if (var.type != ASN_OBJECT_ID || !var.val.objid) return "";
      {
        std::string text;
        // The component count comes from the byte length: with an 8-byte oid, a val_len of 24
        // gives three components, and a zero length gives empty text.
        size_t count = var.val_len / sizeof(oid);
        for (size_t i = 0; i < count; ++i) {
          if (i) text += '.';
          text += std::to_string(static_cast<unsigned long>(var.val.objid[i]));
        }
        return text;
      }
    case kSynIpAddress:
      return bytes && length == 4 ? DottedBytes(bytes, length) : "";
    case kSynNsapAddr:
      return bytes ? DottedBytes(bytes, length) : "";
    case kSynTimeTicks:
      if (NumberOf(var, number) && number >= 0) {
        char buffer[64] = "";
        uptime_string_n(static_cast<u_long>(number), buffer, sizeof buffer);
        return buffer;
      }
      return "";
    case kSynDouble:
#ifdef NETSNMP_WITH_OPAQUE_SPECIAL_TYPES
      // These reads exist only when net-snmp is built with its opaque float and double types.
      // Otherwise only a plain number is printed.
      if (var.type == ASN_OPAQUE_DOUBLE && var.val.doubleVal && var.val_len >= sizeof(double))
        return Printf("%f", *var.val.doubleVal);
      if (var.type == ASN_OPAQUE_FLOAT && var.val.floatVal && var.val_len >= sizeof(float))
        return Printf("%f", static_cast<double>(*var.val.floatVal));
#endif
      return NumberOf(var, number) ? Printf("%f", static_cast<double>(number)) : "";
    case kSynDateTime:
      // year (high byte first), month, day, hour, minutes, seconds, tenths
      if (!bytes || length < 8) return "";
      return Printf("%d-%d-%d,%d:%d:%d.%d", (bytes[0] << 8) | bytes[1], bytes[2], bytes[3], bytes[4], bytes[5],
                    bytes[6], bytes[7]);
    case kSynBcDateTime: {
      // seconds since 1970 (UTC), or seven BCD bytes: century, year, month, day, hour, minutes, seconds
      std::tm tm{};
      if (NumberOf(var, number)) {
        std::time_t t = static_cast<std::time_t>(number);
        if (!gmtime_r(&t, &tm)) return "";
      } else if (bytes && length >= 7) {
        // struct tm counts years from 1900 and months from 0. Hour, minute and second are wrapped
        // with modulo, and a month outside 1..12 falls back to January, so strftime gets fields in
        // range.
        tm.tm_year = BcdDigit(bytes[0]) * 100 + BcdDigit(bytes[1]) - 1900;
        tm.tm_mon = BcdDigit(bytes[2]) - 1;
        tm.tm_mday = BcdDigit(bytes[3]);
        tm.tm_hour = BcdDigit(bytes[4]) % 24;
        tm.tm_min = BcdDigit(bytes[5]) % 60;
        tm.tm_sec = BcdDigit(bytes[6]) % 61;
        if (tm.tm_mon < 0 || tm.tm_mon > 11) tm.tm_mon = 0;
      } else {
        return "";
      }
      char buffer[64];
      size_t n = std::strftime(buffer, sizeof buffer, "%Y/%m/%d %H:%M:%S %p", &tm);
      return std::string(buffer, n);
    }
    case kSynDisplayStr:
      // Bytes are taken by length, not up to a zero byte, so embedded zero bytes survive. A
      // numeric answer falls back to its decimal.
      if (bytes) return std::string(reinterpret_cast<const char*>(bytes), length);
      return NumberOf(var, number) ? std::to_string(number) : "";
    default:
      throw CQXException(qx::kBadSyntax);
  }
}

// For these syntaxes empty text is a real empty value. For any other syntax, empty text means the
// answer could not be read.
bool KeepsEmpty(int32_t syntax) {
  return syntax == kSynBitStr || syntax == kSynOctetStr || syntax == kSynOpaque || syntax == kSynMacAddress ||
         syntax == kSynDisplayStr;
}

bool ParseNumber(const std::string& text, bool allowNegative, long long& out) {
  // Empty text is its own error, -512. It is thrown here rather than returned as false, so callers
  // report it apart from -513.
  if (text.empty()) throw CQXException(-512);
  const char* begin = text.c_str();
  char* end = nullptr;
  errno = 0;
  out = std::strtoll(begin, &end, 10);
  // The text passes only when strtoll consumed all of it, did not overflow and found a digit.
  // Leading blanks pass and trailing ones fail. A negative, such as "-3" for a Counter, fails
  // unless it is allowed.
  return errno == 0 && end && *end == '\0' && end != begin && (allowNegative || out >= 0);
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

template <typename T>
void Append(std::vector<u_char>& bytes, const T& value) {
  const auto* p = reinterpret_cast<const u_char*>(&value);
  bytes.insert(bytes.end(), p, p + sizeof(T));
}

}  // namespace

std::string AnswerText(const QxVarDesc& desc, const netsnmp_variable_list& var) {
  std::string text = RawText(desc.syntax, var);
  // A Null syntax, an unreadable number or a too short date all give "(NULL)", while an empty
  // octet string stays empty.
  if (text.empty()) return KeepsEmpty(desc.syntax) ? text : kNullText;
  long long number = 0;
  // The value table is consulted only for a readable number. With no matching pair the decimal
  // stays, so 7 without a pair prints "7".
  if (desc.values && NumberOf(var, number)) {
    if (const char* pair = ValueTextOf(desc.values, static_cast<long>(number))) return pair;
  }
  return text;
}

bool AnswerFits(const QxVarDesc& desc, const netsnmp_variable_list& var) {
  long long number = 0;
  size_t length = 0;
  const bool bytes = IsBytes(var.type) && (var.val.string || var.val_len == 0);
  switch (desc.syntax) {
    case kSynBoolean:
    case kSynInteger:
    case kSynCounter:
    case kSynGuage:
    case kSynUInteger:
    case kSynCounter64:
    case kSynTimeTicks:
      return NumberOf(var, number);
    case kSynBitStr:
    case kSynOctetStr:
    case kSynOpaque:
    case kSynMacAddress:
    case kSynDisplayStr:
    case kSynNsapAddr:
      return bytes;
    case kSynIpAddress:
      return BytesOf(var, length) && length == 4;
    case kSynObjectId:
      return var.type == ASN_OBJECT_ID && (var.val.objid || var.val_len == 0);
    case kSynDouble:
#ifdef NETSNMP_WITH_OPAQUE_SPECIAL_TYPES
      if (var.type == ASN_OPAQUE_DOUBLE || var.type == ASN_OPAQUE_FLOAT) return true;
#endif
      return NumberOf(var, number);
    case kSynDateTime:
    case kSynBcDateTime:
      // Dates fit as bytes or as a number even when too short for RawText, which then gives
      // "(NULL)" rather than a wrong-type refusal.
      return bytes || NumberOf(var, number);
    default:
      return true;  // AnswerText refuses a syntax it has no text for
  }
}

QxEncodedValue EncodeValue(const QxVarDesc& desc, const std::string& text) {
  QxEncodedValue out;
  long long number = 0;
  auto integer = [&](u_char type, bool allowNegative) {
    const char* pair = nullptr;
    // A value-table text is matched exactly before any parsing, so its pair's number is sent
    // instead of the text.
    for (const QxValuePair* p = desc.values; p && p->text; ++p)
      if (text == p->text) {
        number = p->value;
        pair = p->text;
        break;
      }
    if (!pair && !ParseNumber(text, allowNegative, number)) throw CQXException(-513);
    // Signed syntaxes must fit in 32 bits signed, unsigned ones in 32 bits unsigned, so
    // "4294967296" as a Counter raises -513.
    if (allowNegative ? (number < INT32_MIN || number > INT32_MAX) : number > UINT32_MAX)
      throw CQXException(-513);
    out.type = type;
    Append(out.bytes, static_cast<long>(number));
  };
  switch (desc.syntax) {
    case kSynBoolean:
      // Empty text raises -513 here, not -512, because ParseNumber is never reached.
      if (text != "true" && text != "false") throw CQXException(-513);
      out.type = ASN_INTEGER;
      Append(out.bytes, static_cast<long>(text == "true" ? 1 : 2));  // TruthValue
      break;
    case kSynInteger: integer(ASN_INTEGER, true); break;
    case kSynCounter: integer(ASN_COUNTER, false); break;
    case kSynGuage:
    case kSynUInteger: integer(ASN_GAUGE, false); break;
    case kSynTimeTicks: integer(ASN_TIMETICKS, false); break;
    case kSynCounter64: {
      if (!ParseNumber(text, false, number)) throw CQXException(-513);
      // The number is split into 32-bit halves: 4294967297 gives high 1 and low 1.
      counter64 c{static_cast<u_long>(static_cast<uint64_t>(number) >> 32),
                  static_cast<u_long>(static_cast<uint64_t>(number) & 0xffffffffu)};
      out.type = ASN_COUNTER64;
      Append(out.bytes, c);
      break;
    }
    case kSynBitStr:
    case kSynOctetStr:
    case kSynOpaque:
    case kSynMacAddress: {
      // Text must be whole hex pairs: "0a1B" gives 0x0A 0x1B, and "abc" raises -513. Empty text
      // gives an empty value.
      if (text.size() % 2) throw CQXException(-513);
      for (size_t i = 0; i < text.size(); i += 2) {
        int hi = HexValue(text[i]), lo = HexValue(text[i + 1]);
        if (hi < 0 || lo < 0) throw CQXException(-513);
        out.bytes.push_back(static_cast<u_char>(hi * 16 + lo));
      }
      out.type = desc.syntax == kSynOpaque ? ASN_OPAQUE : ASN_OCTET_STR;
      break;
    }
    case kSynDisplayStr:
      out.type = ASN_OCTET_STR;
      out.bytes.assign(text.begin(), text.end());
      break;
    case kSynIpAddress: {
      in_addr a{};
      if (inet_pton(AF_INET, text.c_str(), &a) != 1) throw CQXException(-513);
      out.type = ASN_IPADDRESS;
      Append(out.bytes, a.s_addr);
      break;
    }
    case kSynObjectId: {
      QxOid parsed = ParseOid(text.c_str());
      // An OID parsed into fewer than two components is refused with -513.
      if (parsed.size() < 2) throw CQXException(-513);
      out.type = ASN_OBJECT_ID;
      for (uint32_t part : parsed) Append(out.bytes, static_cast<oid>(part));
      break;
    }
    case kSynNull:
      out.type = ASN_NULL;
      break;
    default:
      throw CQXException(qx::kBadSyntax);
  }
  return out;
}

}  // namespace kav::clientinfo
