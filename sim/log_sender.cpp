/*
 * Turns a logSendTo request text into a TFTP URL and uploads a text to that URL with libcurl on a
 * worker thread. send joins any earlier transfer before it starts the next, so each LogSender has
 * at most one transfer running, and the destructor joins the last one. The counters are atomic
 * because the worker thread increments them while other threads may read them.
 */
#include "sim/log_sender.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <charconv>
#include <cstring>

namespace kav::sim {

// Splits at the first blank: everything before it is the host with an optional ":PORT", everything
// after it is the file name, which must be non-empty and hold no slash, backslash, blank or tab.
std::string logSendUrl(std::string_view request) {
  const size_t blank = request.find(' ');
  if (blank == std::string_view::npos) return {};
  std::string_view host = request.substr(0, blank), file = request.substr(blank + 1);
  if (file.empty() || file.find_first_of("/\\ \t") != std::string_view::npos) return {};
  for (char c : file)
    if (static_cast<unsigned char>(c) < 0x20 || c == '%' || c == '?' || c == '#') return {};
  // 69 is the TFTP port, used when the host has no ":PORT". The port text must be all digits
  // within range; e.g. ":69x" fails because from_chars stops short of the end.
  int port = 69;
  if (size_t colon = host.find(':'); colon != std::string_view::npos) {
    std::string_view p = host.substr(colon + 1);
    auto [end, ec] = std::from_chars(p.data(), p.data() + p.size(), port);
    if (ec != std::errc() || end != p.data() + p.size() || port < 1 || port > 65535) return {};
    host = host.substr(0, colon);
  }
  in_addr a{};
  // Only a dotted IPv4 address passes; host names are not resolved here.
  if (inet_pton(AF_INET, std::string(host).c_str(), &a) != 1) return {};
  return "tftp://" + std::string(host) + ":" + std::to_string(port) + "/" + std::string(file);
}

namespace {

struct Source {
  const std::string* text;
  size_t at = 0;
};

// libcurl read callback: copies at most size*count bytes from where the last call stopped.
// Returning 0 once `at` reaches the end of the text tells libcurl that the upload is complete.
size_t readText(char* buffer, size_t size, size_t count, void* user) {
  auto* s = static_cast<Source*>(user);
  const size_t n = std::min(size * count, s->text->size() - s->at);
  std::memcpy(buffer, s->text->data() + s->at, n);
  s->at += n;
  return n;
}

}  // namespace

LogSender::~LogSender() {
  if (thread_.joinable()) thread_.join();
}

void LogSender::send(std::string url, std::string text, std::string source) {
  // Joining first is needed because assigning to a std::thread that is still joinable terminates
  // the program.
  if (thread_.joinable()) thread_.join();
  thread_ = std::thread([this, url = std::move(url), text = std::move(text), source = std::move(source)] {
    CURL* curl = curl_easy_init();
    bool ok = false;
    if (curl) {
      Source src{&text};
      curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
      curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
      curl_easy_setopt(curl, CURLOPT_READFUNCTION, readText);
      curl_easy_setopt(curl, CURLOPT_READDATA, &src);
      curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(text.size()));
      curl_easy_setopt(curl, CURLOPT_TIMEOUT, 5L);
      curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
      // libcurl's "host!" prefix makes CURLOPT_INTERFACE take an address, so the upload leaves
      // from the device's own address.
      const std::string iface = "host!" + source;
      if (!source.empty()) curl_easy_setopt(curl, CURLOPT_INTERFACE, iface.c_str());
      ok = curl_easy_perform(curl) == CURLE_OK;
      curl_easy_cleanup(curl);
    }
    // sent_ counts every finished attempt and failed_ the ones that did not end with CURLE_OK,
    // including when curl_easy_init returned null.
    if (!ok) ++failed_;
    ++sent_;
  });
}

}  // namespace kav::sim
