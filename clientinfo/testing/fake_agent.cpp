/*
 * Runs a small SNMP responder on a loopback UDP port, on its own thread, for tests. Each datagram
 * is parsed by a minimal BER reader into a FakeRequest, logged under a mutex and passed to the
 * test's handler. The FakeResponse is encoded back with the request's version, community and
 * request id, unless it is marked silent. CFakeMib keeps objects sorted by name and answers
 * lookups; CClientTableAgent fills one with a client table and lets a test spoil answers step by
 * step.
 */
#include "clientinfo/testing/fake_agent.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

namespace kav::clientinfo::testing {
namespace {

using Bytes = std::vector<uint8_t>;

// Cursor over a byte range; any malformed read clears ok, and callers check ok at the end rather
// than after every step.
struct Reader {
  const uint8_t* p;
  const uint8_t* end;
  bool ok = true;

  // Reads one TLV; returns its tag and sets body to its contents.
  int Next(Reader& body) {
    if (end - p < 2) return ok = false, -1;
    int tag = *p++;
    size_t length = *p++;
    // The long form takes at most three length bytes: 0x82 0x01 0x00 reads as 256.
    if (length & 0x80) {
      int n = length & 0x7f;
      if (n > 3 || end - p < n) return ok = false, -1;
      length = 0;
      while (n--) length = length << 8 | *p++;
    }
    // A length past the end of the buffer fails instead of producing a body that reaches beyond
    // it.
    if (static_cast<size_t>(end - p) < length) return ok = false, -1;
    body = Reader{p, p + length};
    p += length;
    return tag;
  }
  long Integer() {
    Reader body{nullptr, nullptr};
    if (Next(body) != 0x02) return ok = false, 0;
    // Sign-extends from the first byte: a body FF reads as -1, and 00 80 reads as 128.
    long value = body.p < body.end && (*body.p & 0x80) ? -1 : 0;
    for (const uint8_t* q = body.p; q < body.end; ++q) value = value << 8 | *q;
    return value;
  }
};

// The first number holds two arcs: below 80 it splits into value/40 and value%40, otherwise the
// first arc is 2. For example, 43 gives 1.3.
Oid DecodeOid(const uint8_t* p, const uint8_t* end) {
  Oid oid;
  uint32_t value = 0;
  bool first = true;
  for (; p < end; ++p) {
    value = value << 7 | (*p & 0x7f);
    if (*p & 0x80) continue;
    if (first) {
      oid.push_back(value < 80 ? value / 40 : 2);
      oid.push_back(value < 80 ? value % 40 : value - 80);
      first = false;
    } else {
      oid.push_back(value);
    }
    value = 0;
  }
  return oid;
}

// Short form below 128; otherwise one or two length bytes follow a marker byte.
void PutLength(Bytes& out, size_t length) {
  if (length < 0x80) {
    out.push_back(static_cast<uint8_t>(length));
  } else if (length < 0x100) {
    out.push_back(0x81);
    out.push_back(static_cast<uint8_t>(length));
  } else {
    out.push_back(0x82);
    out.push_back(static_cast<uint8_t>(length >> 8));
    out.push_back(static_cast<uint8_t>(length));
  }
}

Bytes Tlv(int tag, const Bytes& body) {
  Bytes out{static_cast<uint8_t>(tag)};
  PutLength(out, body.size());
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// Minimal two's-complement: leading 00 or FF bytes are dropped while the next byte still carries
// the sign. So 128 gives 00 80, -1 gives FF, and 2 gives 02.
Bytes IntBody(long value) {
  Bytes out;
  for (int shift = 56; shift > 0; shift -= 8) {
    uint8_t byte = static_cast<uint8_t>(value >> shift);
    uint8_t next = static_cast<uint8_t>(value >> (shift - 8));
    if (out.empty() && ((byte == 0 && !(next & 0x80)) || (byte == 0xff && (next & 0x80)))) continue;
    out.push_back(byte);
  }
  out.push_back(static_cast<uint8_t>(value));
  return out;
}

// Base-128 with the high bit set on every byte but the last, and the first two arcs combined as
// first*40+second. A name shorter than two arcs encodes as one zero byte.
Bytes OidBody(const Oid& oid) {
  Bytes out;
  if (oid.size() < 2) return {0};
  auto put = [&](uint32_t v) {
    uint8_t tmp[5];
    int n = 0;
    do {
      tmp[n++] = v & 0x7f;
      v >>= 7;
    } while (v);
    while (n--) out.push_back(static_cast<uint8_t>(tmp[n] | (n ? 0x80 : 0)));
  };
  put(oid[0] * 40 + oid[1]);
  for (size_t i = 2; i < oid.size(); ++i) put(oid[i]);
  return out;
}

// The two integers after the request id are read and dropped. A false return makes Run discard the
// datagram without logging or counting it.
bool Parse(const uint8_t* data, size_t size, long& version, FakeRequest& request, long& requestId) {
  Reader top{data, data + size};
  Reader message{nullptr, nullptr};
  if (top.Next(message) != 0x30) return false;
  version = message.Integer();
  Reader community{nullptr, nullptr};
  if (message.Next(community) != 0x04) return false;
  request.community.assign(community.p, community.end);
  Reader pdu{nullptr, nullptr};
  request.command = message.Next(pdu);
  requestId = pdu.Integer();
  pdu.Integer();
  pdu.Integer();
  Reader list{nullptr, nullptr};
  if (pdu.Next(list) != 0x30) return false;
  while (list.p < list.end && list.ok) {
    Reader binding{nullptr, nullptr}, name{nullptr, nullptr}, value{nullptr, nullptr};
    if (list.Next(binding) != 0x30 || binding.Next(name) != 0x06) return false;
    FakeBinding b;
    b.name = DecodeOid(name.p, name.end);
    b.value.type = static_cast<uint8_t>(binding.Next(value));
    b.value.bytes.assign(value.p, value.end);
    request.bindings.push_back(std::move(b));
  }
  return message.ok && pdu.ok && list.ok;
}

// Builds from the inside out: bindings into the list, then id, error status, error index and list
// into the PDU, then version, community and PDU. The PDU tag is fixed whatever the request's
// command was.
Bytes Build(long version, const std::string& community, long requestId, const FakeResponse& response) {
  Bytes list;
  for (const FakeBinding& b : response.bindings) {
    Bytes binding = Tlv(0x06, OidBody(b.name));
    Bytes value = Tlv(b.value.type, b.value.bytes);
    binding.insert(binding.end(), value.begin(), value.end());
    Bytes wrapped = Tlv(0x30, binding);
    list.insert(list.end(), wrapped.begin(), wrapped.end());
  }
  Bytes pdu = Tlv(0x02, IntBody(requestId));
  for (const Bytes& part : {Tlv(0x02, IntBody(response.errorStatus)), Tlv(0x02, IntBody(response.errorIndex)),
                            Tlv(0x30, list)})
    pdu.insert(pdu.end(), part.begin(), part.end());
  Bytes message = Tlv(0x02, IntBody(version));
  Bytes c = Tlv(0x04, Bytes(community.begin(), community.end()));
  message.insert(message.end(), c.begin(), c.end());
  Bytes p = Tlv(0xA2, pdu);
  message.insert(message.end(), p.begin(), p.end());
  return Tlv(0x30, message);
}

}  // namespace

FakeValue FakeValue::Int(long value) { return {0x02, IntBody(value)}; }
FakeValue FakeValue::Str(const std::string& text) { return {0x04, Bytes(text.begin(), text.end())}; }
FakeValue FakeValue::Octets(const std::vector<uint8_t>& bytes) { return {0x04, bytes}; }

Oid OidOf(const std::string& dotted) {
  Oid oid;
  size_t start = dotted[0] == '.' ? 1 : 0;
  while (start < dotted.size()) {
    size_t dot = dotted.find('.', start);
    oid.push_back(static_cast<uint32_t>(std::stoul(dotted.substr(start, dot - start))));
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  return oid;
}

// Binding port 0 lets the system pick a free port, which getsockname reads back; the thread starts
// last, once every member it uses is set.
CFakeAgent::CFakeAgent(Handler handler) : m_handler(std::move(handler)) {
  m_socket = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (m_socket < 0 || bind(m_socket, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
    throw std::runtime_error("fake agent: cannot bind");
  socklen_t length = sizeof a;
  getsockname(m_socket, reinterpret_cast<sockaddr*>(&a), &length);
  m_port = ntohs(a.sin_port);
  if (pipe(m_wake) != 0) throw std::runtime_error("fake agent: pipe");
  m_thread = std::thread([this] { Run(); });
}

// The pipe write makes poll in Run return, so the thread exits before its socket is closed.
CFakeAgent::~CFakeAgent() {
  char byte = 0;
  (void)!write(m_wake[1], &byte, 1);
  m_thread.join();
  close(m_socket);
  close(m_wake[0]);
  close(m_wake[1]);
}

// Returns a copy taken under the lock, because Run appends from its own thread.
std::vector<FakeRequest> CFakeAgent::Log() {
  std::lock_guard lock(m_mutex);
  return m_log;
}

void CFakeAgent::Run() {
  uint8_t buffer[65536];
  for (;;) {
    pollfd fds[2] = {{m_socket, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) continue;
    // The wake pipe wins over a pending datagram, so shutdown is not delayed.
    if (fds[1].revents) return;
    sockaddr_in from{};
    socklen_t fromLength = sizeof from;
    ssize_t n = recvfrom(m_socket, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
    if (n <= 0) continue;
    long version = 0, requestId = 0;
    FakeRequest request;
    if (!Parse(buffer, static_cast<size_t>(n), version, request, requestId)) continue;
    // Counts only requests that parsed.
    ++m_requests;
    {
      std::lock_guard lock(m_mutex);
      m_log.push_back(request);
    }
    // The handler runs on the agent thread, outside the lock.
    FakeResponse response = m_handler(request);
    if (response.silent) continue;
    Bytes packet = Build(version, request.community, requestId, response);
    sendto(m_socket, packet.data(), packet.size(), 0, reinterpret_cast<sockaddr*>(&from), fromLength);
  }
}

// Keeps m_objects sorted by name, which Answer's binary search relies on; setting an existing name
// replaces its value.
void CFakeMib::Set(const Oid& name, FakeValue value) {
  auto it = std::lower_bound(m_objects.begin(), m_objects.end(), name,
                             [](const FakeBinding& b, const Oid& n) { return b.name < n; });
  if (it != m_objects.end() && it->name == name) {
    it->value = std::move(value);
  } else {
    m_objects.insert(it, FakeBinding{name, std::move(value)});
  }
}

// Answers bindings in order; index is 1-based and names the failing binding in an error answer,
// which echoes the request's bindings.
FakeResponse CFakeMib::Answer(const FakeRequest& request) const {
  FakeResponse response;
  int index = 0;
  for (const FakeBinding& asked : request.bindings) {
    ++index;
    // Command 0xA1 takes the first object strictly after the asked name, 0xA3 echoes the binding,
    // and any other command needs an exact match.
    if (request.command == 0xA1) {
      auto it = std::upper_bound(m_objects.begin(), m_objects.end(), asked.name,
                                 [](const Oid& n, const FakeBinding& b) { return n < b.name; });
      // Past the last object, the answer carries error status 2 and the asked bindings, which the
      // session tests treat as the end of a walk.
      if (it == m_objects.end()) return FakeResponse{false, 2, index, request.bindings};
      response.bindings.push_back(*it);
    } else if (request.command == 0xA3) {
      response.bindings.push_back(asked);
    } else {
      auto it = std::find_if(m_objects.begin(), m_objects.end(), [&](const FakeBinding& b) { return b.name == asked.name; });
      if (it == m_objects.end()) return FakeResponse{false, 2, index, request.bindings};
      response.bindings.push_back(*it);
    }
  }
  return response;
}

// Name under the fixed table prefix, with column and then row appended.
Oid CClientTableAgent::Column(int column, uint32_t row) {
  Oid name = OidOf("1.3.6.1.4.1.32473.10.37.38.2.1.3.3.4.2.1");
  name.push_back(static_cast<uint32_t>(column));
  name.push_back(row);
  return name;
}

// Requests with command 0xA3 are echoed and the rest answered from m_mib; for 0xA1 the spoil
// callback gets a step count starting at 1 and may rewrite the answer.
CClientTableAgent::CClientTableAgent(int clients, Spoil spoil)
    : m_spoil(std::move(spoil)), m_agent([this](const FakeRequest& request) {
        if (request.command == 0xA3) return FakeResponse{false, 0, 0, request.bindings};  // the refresh
        FakeResponse response = m_mib.Answer(request);
        if (request.command == 0xA1 && m_spoil) m_spoil(++m_steps, request, response);
        return response;
      }) {
  m_mib.Set(OidOf("1.3.6.1.4.1.32473.10.37.38.2.1.3.3.1.1.1.34.1"), FakeValue::Int(0));
  for (uint32_t row = 1; row <= static_cast<uint32_t>(clients); ++row) {
    // Six-byte value with the row in the last two bytes, so row 258 gives 0 0 0 0 1 2.
    m_mib.Set(Column(2, row), FakeValue::Octets({0, 0, 0, 0, static_cast<uint8_t>(row >> 8), static_cast<uint8_t>(row)}));
    m_mib.Set(Column(3, row), FakeValue::Int(0));
    m_mib.Set(Column(4, row), FakeValue::Int(6));
    m_mib.Set(Column(5, row), FakeValue::Int(-40));
    m_mib.Set(Column(6, row), FakeValue::Int(0));
    m_mib.Set(Column(7, row), FakeValue::Str("1"));
  }
  // Past the table: an object the walk must take for its end.
  m_mib.Set(OidOf("1.3.6.1.4.1.32473.10.37.38.2.1.3.3.4.3.1.0"), FakeValue::Int(0));
}

}  // namespace kav::clientinfo::testing
