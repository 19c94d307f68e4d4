/*
 * Reads TFTP read and write requests and builds the ACK, ERROR and OACK packets a receiving server
 * sends, all as byte vectors with 16-bit fields high byte first. parseRequest splits a datagram
 * into its zero-terminated fields, and negotiate then checks that Request's mode and options
 * against the caller's limits. The acknowledged list negotiate fills is what makeOack writes.
 * splitFileName and isPlainFileName vet names on their own, and nothing here keeps state.
 */
#include "platform/qxtftp/packet.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace qxtftp {

namespace {

// True only when both strings end at the same index, so "octets" does not match "octet"; case is
// folded for ASCII letters.
bool equalsNoCase(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i]; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return i == a.size() && !b[i];
}

// A decimal option value without sign, blanks or overflow.
bool parseNumber(const std::string& text, uint64_t& value) {
  // Text over 19 digits is refused outright, so a 20-digit value is refused even when it would fit
  // in 64 bits. The end check rejects blanks, signs and trailing characters.
  if (text.empty() || text.size() > 19) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

// Big-endian: 0x0102 becomes the bytes 0x01, 0x02.
void put16(Bytes& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v >> 8));
  b.push_back(static_cast<uint8_t>(v & 0xff));
}

}  // namespace

uint16_t opcodeOf(const uint8_t* p, size_t n) {
  return n < 2 ? 0 : static_cast<uint16_t>(p[0] << 8 | p[1]);
}

// No length check: the caller must have checked that n >= 4.
uint16_t blockOf(const uint8_t* p) { return static_cast<uint16_t>(p[2] << 8 | p[3]); }

bool parseRequest(const uint8_t* p, size_t n, Request& out, std::string& why) {
  out = Request{};
  out.opcode = opcodeOf(p, n);
  if (out.opcode != kRrq && out.opcode != kWrq) {
    why = "not a request";
    return false;
  }
  std::vector<std::string> fields;
  // Fields start after the 2-byte opcode; a last field without its zero byte fails the whole
  // request.
  size_t at = 2;
  while (at < n) {
    const uint8_t* end = std::find(p + at, p + n, uint8_t{0});
    if (end == p + n) {
      why = "a field of the request is not terminated";
      return false;
    }
    fields.emplace_back(reinterpret_cast<const char*>(p + at), end - (p + at));
    at = end - p + 1;
  }
  // Padding shows as empty fields after the last one.  Of those, the first
  // may be the empty value of the last option: it is kept when the option
  // would lack its value otherwise.
  const size_t given = fields.size();
  while (fields.size() > 2 && fields.back().empty()) fields.pop_back();
  // Example: "f\0octet\0blksize\0\0\0\0" gives f, octet, blksize and three empty fields; the loop
  // leaves three fields, an odd count, so one empty value is restored for blksize.
  if (fields.size() < given && fields.size() > 2 && fields.size() % 2) fields.emplace_back();
  if (fields.size() < 2) {
    why = "the request lacks a file name or a mode";
    return false;
  }
  if (fields.size() % 2) {
    why = "an option of the request has no value";
    return false;
  }
  out.filename = fields[0];
  out.mode = fields[1];
  // Options keep their order and duplicates; negotiate honours only the first of each name.
  for (size_t i = 2; i < fields.size(); i += 2) out.options.emplace_back(fields[i], fields[i + 1]);
  return true;
}

Bytes makeAck(uint16_t block) {
  Bytes b;
  put16(b, kAck);
  put16(b, block);
  return b;
}

Bytes makeError(uint16_t code, const std::string& text) {
  Bytes b;
  put16(b, kError);
  put16(b, code);
  b.insert(b.end(), text.begin(), text.end());
  b.push_back(0);
  return b;
}

Bytes makeErrorWithin(uint16_t code, const std::string& text, size_t limit) {
  // Five bytes are the opcode, the code and the closing zero. A limit of 20 leaves at most 15
  // bytes of text.
  if (limit < 5) return {};
  return makeError(code, text.substr(0, limit - 5));
}

Bytes makeOack(const std::vector<std::pair<std::string, std::string>>& options) {
  Bytes b;
  put16(b, kOack);
  for (const auto& [name, value] : options) {
    b.insert(b.end(), name.begin(), name.end());
    b.push_back(0);
    b.insert(b.end(), value.begin(), value.end());
    b.push_back(0);
  }
  return b;
}

bool negotiate(const Request& request, uint64_t maxFileSize, unsigned maxTimeoutSeconds,
               TransferParams& params, Refusal& refusal) {
  // On refusal, params may still hold what was read from the options before the refused one.
  params = TransferParams{};
  if (equalsNoCase(request.mode, "netascii")) {
    params.netascii = true;
  } else if (!equalsNoCase(request.mode, "octet")) {
    refusal = {kIllegalOperation, "Unknown transfer mode \"" + request.mode + "\""};
    return false;
  }
  bool seenBlksize = false, seenTsize = false, seenTimeout = false;
  for (const auto& [name, value] : request.options) {
    uint64_t n = 0;
    // A repeated option fails the !seen test and is skipped like an unknown one.
    if (equalsNoCase(name, "blksize") && !seenBlksize) {
      seenBlksize = true;
      if (!parseNumber(value, n) || n < 8) {
        refusal = {kOptionRefused, "Block size \"" + value + "\" refused"};
        return false;
      }
      // A larger request is answered with the largest size we take.
      params.blockSize = static_cast<size_t>(std::min<uint64_t>(n, kMaxBlockSize));
      params.acknowledged.emplace_back("blksize", std::to_string(params.blockSize));
    } else if (equalsNoCase(name, "tsize") && !seenTsize) {
      seenTsize = true;
      // The tsize is acknowledged with the client's own text, not the parsed number.
      if (!parseNumber(value, n)) continue;  // unreadable: not acknowledged
      if (n > maxFileSize) {
        refusal = {kDiskFull, "File of " + value + " bytes is larger than the " +
                                  std::to_string(maxFileSize) + " bytes this server takes"};
        return false;
      }
      params.hasSize = true;
      params.size = n;
      params.acknowledged.emplace_back("tsize", value);
    } else if (equalsNoCase(name, "timeout") && !seenTimeout) {
      seenTimeout = true;
      // Out of range or above the server's bound: not acknowledged.
      if (!parseNumber(value, n) || n < 1 || n > 255 || n > maxTimeoutSeconds) continue;
      params.timeoutSeconds = static_cast<unsigned>(n);
      params.acknowledged.emplace_back("timeout", value);
    }
  }
  return true;
}

bool splitFileName(const std::string& name, std::vector<std::string>& parts, Refusal& refusal) {
  parts.clear();
  auto refuse = [&](const std::string& why) {
    refusal = {kAccessViolation, why};
    return false;
  };
  if (name.empty()) return refuse("Empty file name");
  if (name[0] == '/' || name[0] == '\\') return refuse("Absolute file names are not accepted");
  if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0])))
    return refuse("Absolute file names are not accepted");
  std::string part;
  // A '/' sentinel past the end lets the last part go through the same checks. So "a/" ends with
  // an empty part and is refused, while "a\\b" gives a and b.
  for (size_t i = 0; i <= name.size(); ++i) {
    const char c = i < name.size() ? name[i] : '/';
    // The cast lets bytes of 0x80 and above through as ordinary characters.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
      return refuse("Control characters in the file name");
    if (c != '/' && c != '\\') {
      part += c;
      continue;
    }
    if (part.empty()) return refuse("Empty folder name in the file name");
    if (part == "." || part == "..") return refuse("\"..\" and \".\" are not accepted in file names");
    parts.push_back(part);
    part.clear();
  }
  return true;
}

bool isPlainFileName(const std::string& name) {
  std::vector<std::string> parts;
  Refusal refusal;
  // One part means the name held no separator.
  return name.size() <= 255 && splitFileName(name, parts, refusal) && parts.size() == 1;
}

}  // namespace qxtftp
