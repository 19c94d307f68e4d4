// Test helper: a TFTP client on a raw UDP socket that sends exactly what it
// is told, from the loopback address it is given, and packets written out
// by hand rather than with the server's code.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kav::testing::tftp {

using Bytes = std::string;
using Options = std::vector<std::pair<Bytes, Bytes>>;

inline Bytes u16(unsigned v) { return Bytes{static_cast<char>(v >> 8), static_cast<char>(v & 0xff)}; }

inline Bytes request(unsigned opcode, const Bytes& name, const Bytes& mode, const Options& options = {}) {
  Bytes b = u16(opcode) + name + '\0' + mode + '\0';
  for (const auto& [k, v] : options) b += k + '\0' + v + '\0';
  return b;
}
inline Bytes dataPacket(unsigned block, const Bytes& payload) { return u16(3) + u16(block) + payload; }

struct Packet {
  Bytes bytes;
  uint16_t fromPort = 0;
  unsigned opcode() const { return bytes.size() < 2 ? 0 : uint8_t(bytes[0]) << 8 | uint8_t(bytes[1]); }
  // Block number of DATA and ACK, error code of ERROR.
  unsigned number() const { return bytes.size() < 4 ? 0 : uint8_t(bytes[2]) << 8 | uint8_t(bytes[3]); }
};

class RawClient {
 public:
  // A socket on address (a loopback address: every 127.x.y.z is this
  // computer's), sending to server at serverAddress.
  explicit RawClient(const std::string& address = "127.0.0.1", const std::string& serverAddress = "127.0.0.1")
      : server_(serverAddress) {
    fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in self = make(address, 0);
    bind(fd_, reinterpret_cast<sockaddr*>(&self), sizeof self);
  }
  ~RawClient() { close(fd_); }
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  void send(uint16_t port, const Bytes& b) {
    sockaddr_in to = make(server_, port);
    sendto(fd_, b.data(), b.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  }
  // The next datagram within timeoutMs.
  std::optional<Packet> receive(int timeoutMs = 5000) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) return std::nullopt;
    char buf[70000];
    sockaddr_in from{};
    socklen_t len = sizeof from;
    const ssize_t n = recvfrom(fd_, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
    if (n < 0) return std::nullopt;
    return Packet{Bytes(buf, static_cast<size_t>(n)), ntohs(from.sin_port)};
  }
  // Sends a request and returns the first answer.
  std::optional<Packet> ask(uint16_t port, const Bytes& packet, int timeoutMs = 5000) {
    send(port, packet);
    return receive(timeoutMs);
  }
  // Sends content in lock-step after an accepted request (first: the
  // server's first answer); the server's answer to the last block, or to
  // the block it refused.
  std::optional<Packet> sendFile(const Packet& first, const Bytes& content, size_t blockSize = 512) {
    std::optional<Packet> answer;
    unsigned block = 1;
    for (size_t at = 0;; at += blockSize, ++block) {
      send(first.fromPort, dataPacket(block & 0xffff, content.substr(std::min(at, content.size()), blockSize)));
      answer = receive();
      if (!answer || answer->opcode() != 4 || at + blockSize > content.size()) return answer;
    }
  }

 private:
  static sockaddr_in make(const std::string& address, uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    inet_pton(AF_INET, address.c_str(), &a.sin_addr);
    a.sin_port = htons(port);
    return a;
  }
  int fd_ = -1;
  std::string server_;
};

}  // namespace kav::testing::tftp
