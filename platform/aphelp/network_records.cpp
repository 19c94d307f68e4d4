/*
 * Parses and rebuilds the device texts for administrator address ranges and ARP gateways, and maps
 * console time-outs between a list index and seconds. A shared splitter cuts text into blank- or
 * tab-separated words. The range parser takes those words in pairs, while the gateway parser first
 * cuts at commas and then splits each entry. The text builders join records back with single
 * blanks and commas.
 */
#include "platform/aphelp/network_records.h"

#include <array>

namespace kav::aphelp {
namespace {

// Runs of blanks and tabs separate words, so "  a  b " gives {"a","b"} with no empty words; the
// views point into text and live only as long as it does.
std::vector<std::string_view> words(std::string_view text) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    const size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
    if (i > start) out.push_back(text.substr(start, i - start));
  }
  return out;
}

constexpr std::array<int64_t, 6> kTimeoutSeconds = {60, 180, 300, 600, 900, 0};

}  // namespace

std::vector<std::pair<std::string, std::string>> adminRanges(std::string_view text) {
  std::vector<std::pair<std::string, std::string>> out;
  const auto w = words(text);
  // Stops once four ranges are kept; with words a b c, the lone c is never paired because i + 1
  // must still be in range.
  for (size_t i = 0; i + 1 < w.size() && out.size() < kMaxAdminRanges; i += 2)
    if (w[i] != "0.0.0.0") out.emplace_back(std::string(w[i]), std::string(w[i + 1]));
  return out;
}

std::string adminRangesText(const std::vector<std::pair<std::string, std::string>>& ranges) {
  std::string out;
  for (const auto& [from, to] : ranges) {
    if (!out.empty()) out += ' ';
    out += from + ' ' + to;
  }
  return out;
}

int32_t consoleTimeoutIndex(int64_t seconds) {
  for (size_t i = 0; i < kTimeoutSeconds.size(); ++i)
    if (kTimeoutSeconds[i] == seconds) return static_cast<int32_t>(i);
  return 2;
}

int64_t consoleTimeoutSeconds(int index) {
  return index >= 0 && index < static_cast<int>(kTimeoutSeconds.size()) ? kTimeoutSeconds[index] : 300;
}

std::vector<ArpGateway> arpGateways(std::string_view text) {
  std::vector<ArpGateway> out;
  while (!text.empty()) {
    const size_t comma = text.find(',');
    const auto w = words(text.substr(0, comma));
    if (!w.empty()) out.push_back({std::string(w[0]), w.size() > 1 ? std::string(w[1]) : std::string()});
    // With no comma left, the rest is consumed and the loop ends; "a,,b" visits an empty middle
    // entry that adds nothing.
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
  }
  return out;
}

std::string arpGatewaysText(const std::vector<ArpGateway>& gateways) {
  std::string out;
  for (const ArpGateway& g : gateways) {
    if (!out.empty()) out += ',';
    out += g.ip + ' ' + g.mac;
  }
  return out;
}

}  // namespace kav::aphelp
