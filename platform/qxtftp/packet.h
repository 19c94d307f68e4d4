// TFTP packets (RFC 1350 with the option extension of RFC 2347): reading
// requests and writing the few packets a receiving server sends.  Pure
// functions over bytes, no I/O, so that the fuzz target reaches all of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace qxtftp {

using Bytes = std::vector<uint8_t>;

enum Opcode : uint16_t { kRrq = 1, kWrq = 2, kData = 3, kAck = 4, kError = 5, kOack = 6 };

// Error codes of RFC 1350, and 8 of RFC 2347.
enum ErrorCode : uint16_t {
  kNotDefined = 0,
  kFileNotFound = 1,
  kAccessViolation = 2,
  kDiskFull = 3,
  kIllegalOperation = 4,
  kUnknownTid = 5,
  kFileExists = 6,
  kNoSuchUser = 7,
  kOptionRefused = 8,
};

// Largest block size a client may ask for (RFC 2348) and the plain one.
constexpr size_t kMaxBlockSize = 65464;
constexpr size_t kDefaultBlockSize = 512;

// Opcode of a datagram; 0 when it is too short to carry one.
uint16_t opcodeOf(const uint8_t* p, size_t n);
// Block number of a DATA or ACK datagram (n >= 4).
uint16_t blockOf(const uint8_t* p);

struct Request {
  uint16_t opcode = 0;
  std::string filename;
  std::string mode;  // as sent
  std::vector<std::pair<std::string, std::string>> options;  // in the order sent
};

// Reads an RRQ or WRQ: opcode, file name, mode and option pairs, each ended by
// a zero byte.  Zero bytes after the last field are padding (some clients
// fill their requests to a fixed size) and are ignored.  False with a reason
// for anything else (short, unterminated, an option without a value).
bool parseRequest(const uint8_t* p, size_t n, Request& out, std::string& why);

Bytes makeAck(uint16_t block);
Bytes makeError(uint16_t code, const std::string& text);
// An error packet of at most limit bytes, its text shortened to fit; empty
// when not even an empty text fits (5 bytes).  Answers to packets nobody
// asked for are no larger than those packets, so the server cannot be used
// to multiply traffic towards a forged source.
Bytes makeErrorWithin(uint16_t code, const std::string& text, size_t limit);
Bytes makeOack(const std::vector<std::pair<std::string, std::string>>& options);

// What a write request asks for, once checked against the server's limits.
struct TransferParams {
  size_t blockSize = kDefaultBlockSize;
  unsigned timeoutSeconds = 0;  // 0: the server's own retransmission interval
  bool netascii = false;
  bool hasSize = false;
  uint64_t size = 0;  // announced by tsize
  std::vector<std::pair<std::string, std::string>> acknowledged;  // options for the OACK
};

struct Refusal {
  uint16_t code = kNotDefined;
  std::string text;
};

// Checks the mode and negotiates blksize, tsize and timeout for a write
// request.  Unknown options are left out of the answer (RFC 2347); a tsize
// above maxFileSize is refused before any data moves; a timeout above
// maxTimeoutSeconds (or outside 1 to 255) is left out, so the server keeps
// its own interval and a client cannot hold a transfer for minutes.
bool negotiate(const Request& request, uint64_t maxFileSize, unsigned maxTimeoutSeconds,
               TransferParams& params, Refusal& refusal);

// Splits a requested file name into folder components and a final name, or
// refuses it: empty names, absolute names ("/x", "\x", "C:x"), "." and ".."
// components, empty components and control characters.  "\" separates like
// "/", since clients on other systems send it.
bool splitFileName(const std::string& name, std::vector<std::string>& parts, Refusal& refusal);

// A name splitFileName takes as one part (no folder) of at most 255 bytes:
// the only kind of name a server can be told to expect.
bool isPlainFileName(const std::string& name);

}  // namespace qxtftp
