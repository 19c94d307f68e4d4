// Templates as the host reads them before any device is touched: the
// sectioned form expanded to full keys, every value checked against what
// a device can hold, and the texts the host shows about them.
#include <stdlib.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "template/template_sections.h"
#include "template/template_values.h"
#include "template/xml_text.h"

namespace {

// What the host prints: no control bytes, valid UTF-8.
void CheckShown(std::string_view text) {
  for (char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) abort();
  }
  if (!kav::tmpl::IsValidUtf8(text)) abort();
  for (size_t i = 0; i + 1 < text.size(); ++i)
    if (static_cast<unsigned char>(text[i]) == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) abort();
}

size_t Lines(std::string_view text) {
  size_t n = 0;
  for (char c : text) n += c == '\n';
  return n + 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string expanded = kav::tmpl::ExpandTemplateKeys(text);
  // Each line gains at most its section's prefix (eleven characters) and
  // a line end; no header of the nine sections is left.
  if (expanded.size() > size + Lines(text) * 12) abort();
  size_t begin = 0;
  while (begin < expanded.size()) {
    size_t end = expanded.find('\n', begin);
    if (end == std::string::npos) abort();  // every line ends in "\n"
    if (kav::tmpl::SectionPrefix(std::string_view(expanded).substr(begin, end - begin))) abort();
    begin = end + 1;
  }

  const kav::tmpl::TemplateCheck check = kav::tmpl::CheckTemplateText(expanded);
  if (check.settings + check.refusedLines + check.unknownLines + check.ignored > Lines(expanded)) abort();
  if (check.refused.size() > check.refusedLines || check.unknown.size() > check.unknownLines) abort();
  for (const std::string& r : check.refused) CheckShown(r);
  for (const std::string& k : check.unknown) CheckShown(k);

  // The same bytes as one value of every kind of key.
  for (const char* key : {"AWS_80211g_SSID", "AWS_80211a_Channel", "SYS_Telnet_timeout", "SYS_Password",
                          "Flt_80211g_filter_mac_add1", "SCR_80211g_key1", "SYS_Mask", "MUL_80211g_SSID2_Group_Key"}) {
    if (auto problem = kav::tmpl::TemplateValueProblem(key, text)) CheckShown(*problem);
  }
  const std::string shown = kav::tmpl::Printable(text, 64);
  CheckShown(shown);
  // Cut short, with the length said, only when longer than the limit.
  if ((size > 64) != (shown != kav::tmpl::Printable(text, size))) abort();
  return 0;
}
