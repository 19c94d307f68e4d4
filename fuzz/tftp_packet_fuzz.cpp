// Datagrams the TFTP server receives: the first is read as a request
// (parsed, padded with zero bytes and parsed again, answered within its own
// size, negotiated under the server's bounds, its file name split, checked
// as a name a server may expect and created in a scratch root), the rest
// are fed to one write transfer with the time moving between them.
// Input: [request length: 2 bytes][request], then records of
// [time step in 10 ms: 1 byte][length: 2 bytes][datagram].
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/qxtftp/packet.h"
#include "platform/qxtftp/receiver.h"
#include "platform/qxtftp/root_folder.h"

namespace {

using namespace qxtftp;

// Keeps what a transfer writes, and checks that nothing arrives after the
// end and that the bound holds.
class MemorySink : public Sink {
 public:
  explicit MemorySink(uint64_t max) : max_(max) {}
  bool write(const uint8_t* p, size_t n, std::string&) override {
    if (closed_) abort();
    size_ += n;
    // netascii decoding only shrinks, so the bound holds for what is written too.
    if (size_ > max_) abort();
    return true;
  }
  bool commit(std::string&) override {
    if (closed_) abort();
    closed_ = true;
    return true;
  }
  void discard() override { closed_ = true; }

 private:
  uint64_t max_;
  uint64_t size_ = 0;
  bool closed_ = false;
};

const RootFolder& scratchRoot() {
  static RootFolder* root = [] {
    char dir[] = "/tmp/qxtftp-fuzz-XXXXXX";
    if (!mkdtemp(dir)) abort();
    auto* r = new RootFolder;
    std::string why;
    if (!r->open(dir, why)) abort();
    return r;
  }();
  return *root;
}

uint16_t take16(const uint8_t*& p, size_t& n) {
  if (n < 2) {
    n = 0;
    return 0;
  }
  const uint16_t v = static_cast<uint16_t>(p[0] << 8 | p[1]);
  p += 2;
  n -= 2;
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint8_t* p = data;
  size_t n = size;
  size_t len = take16(p, n);
  if (len > n) len = n;
  Request request;
  std::string why;
  const bool parsed = parseRequest(p, len, request, why);
  // Whatever the server says to a stranger fits in what the stranger sent.
  if (makeErrorWithin(kAccessViolation, why.empty() ? request.filename : why, len).size() > len) abort();
  if (parsed) {
    // Zero bytes after a request change nothing in it.
    std::vector<uint8_t> padded(p, p + len);
    padded.resize(len + 1 + (len % 7), 0);
    Request again;
    if (!parseRequest(padded.data(), padded.size(), again, why) || again.filename != request.filename ||
        again.mode != request.mode || again.options != request.options)
      abort();
  }
  p += len;
  n -= len;
  if (!parsed) return 0;

  constexpr uint64_t kMax = 100000;
  constexpr unsigned kMaxTimeout = 5;
  TransferParams params;
  Refusal refusal;
  if (!negotiate(request, kMax, kMaxTimeout, params, refusal)) return 0;
  if (params.blockSize < 8 || params.blockSize > kMaxBlockSize) abort();
  if (params.hasSize && params.size > kMax) abort();
  if (params.timeoutSeconds > kMaxTimeout) abort();

  std::vector<std::string> parts;
  const bool plain = isPlainFileName(request.filename);
  if (splitFileName(request.filename, parts, refusal)) {
    for (const auto& part : parts)
      if (part.empty() || part == "." || part == ".." || part.find('/') != std::string::npos) abort();
    if (plain != (parts.size() == 1 && request.filename.size() <= 255)) abort();
    if (auto sink = scratchRoot().createFile(request.filename, refusal)) sink->discard();
  } else if (plain) {
    abort();
  }
  if (plain && request.filename.find_first_of("/\\") != std::string::npos) abort();

  MemorySink sink(kMax);
  int64_t now = 0;
  Receiver rx(params, Timing{100, 2}, kMax, sink, now);
  Bytes reply;
  while (n >= 3 && rx.state() != Receiver::State::Done && rx.state() != Receiver::State::Failed) {
    now += *p++ * 10;
    --n;
    size_t packet = take16(p, n);
    if (packet > n) packet = n;
    if (now >= rx.deadline()) rx.onTimer(now, reply);
    rx.onPacket(p, packet, now, reply);
    if (rx.bytesReceived() > kMax) abort();
    p += packet;
    n -= packet;
  }
  return 0;
}
