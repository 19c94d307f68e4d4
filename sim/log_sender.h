// The log of a simulated device and how it leaves the device: as a text
// file written to a TFTP server (libcurl) on a thread of its own, so that
// the SNMP answer that asked for it does not wait for the transfer.
#pragma once

#include <atomic>
#include <string>
#include <string_view>
#include <thread>

namespace kav::sim {

// "ADDRESS[:PORT] FILE" as written to logSendTo: the TFTP URL, or "" when
// the text is not of that form (ADDRESS dotted IPv4, PORT 1..65535 and 69
// when absent, FILE a plain name without "/" or blanks).
std::string logSendUrl(std::string_view request);

class LogSender {
 public:
  LogSender() = default;
  ~LogSender();  // waits for a transfer in progress (bounded by its time-out)
  LogSender(const LogSender&) = delete;
  LogSender& operator=(const LogSender&) = delete;

  // Uploads text to url from the address source (the device's own; empty:
  // the system's choice); a transfer still running is waited for first.
  void send(std::string url, std::string text, std::string source = {});
  // Transfers finished, and of them the ones that failed (for tests).
  int sent() const { return sent_; }
  int failed() const { return failed_; }

 private:
  std::thread thread_;
  std::atomic<int> sent_{0}, failed_{0};
};

}  // namespace kav::sim
