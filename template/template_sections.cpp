/*
 * Maps the nine section headers of a template to the prefixes their keys carry in full form, and
 * rewrites a template from short keys to full keys, line by line. ExpandTemplateKeys looks up each
 * header with SectionPrefix and keeps the latest known header's prefix until the next header.
 */
#include "template/template_sections.h"

namespace kav::tmpl {
namespace {

struct Section {
  const char* header;
  const char* prefix;
};

// Listed in the order the extraction writes the sections; SectionPrefix returns the prefix of the
// first header that matches.
constexpr Section kSections[] = {
    {"[System]", "SYS_"},
    {"[5GHz_WirelessSettings]", "AWS_80211a_"},
    {"[2.4GHz_WirelessSettings]", "AWS_80211g_"},
    {"[5GHz_SecuritySettings]", "SCR_80211a_"},
    {"[2.4GHz_SecuritySettings]", "SCR_80211g_"},
    {"[5GHz_Filter]", "Flt_80211a_"},
    {"[2.4GHz_Filter]", "Flt_80211g_"},
    {"[5GHz_MultiSSIDSettings]", "MUL_80211a_"},
    {"[2.4GHz_MultiSSIDSettings]", "MUL_80211g_"},
};

// Strips spaces and tabs at both ends, and a CR at the end only.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

}  // namespace

const char* SectionPrefix(std::string_view header) {
  for (const Section& s : kSections)
    if (trim(header) == s.header) return s.prefix;
  return nullptr;
}

std::string ExpandTemplateKeys(std::string_view text) {
  std::string out;
  std::string_view prefix;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without "\n" still gets one appended below.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::string_view bare = trim(line);
    // A known header sets the prefix and is dropped. An unknown header clears the prefix and is
    // kept, so "X=1" under "[Other]" stays as it is.
    if (!bare.empty() && bare.front() == '[') {
      const char* p = SectionPrefix(bare);
      prefix = p ? p : "";
      if (p) continue;
    } else if (bare.rfind("ItemCounts=", 0) == 0) {
      continue;
    } else if (!prefix.empty() && !bare.empty() && bare.front() != ';' && bare.front() != '#' &&
               bare.find('=') != std::string_view::npos && bare.rfind(prefix, 0) != 0) {
      out.append(prefix);
      out.append(bare);
      out.push_back('\n');
      continue;
    }
    out.append(line);
    out.push_back('\n');
  }
  return out;
}

}  // namespace kav::tmpl
