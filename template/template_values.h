// What a template may set on a device.  Every key the application writes
// has the values the device can take for it: the texts of its value table
// ("Disable", "Enable"), a number in its range, a text within its length,
// an address, a channel of its band, a WEP key.  A value outside them is
// refused by name instead of being written as it is (a 10 MiB SSID, channel
// 200, a telnet time-out of "banana").
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kav::tmpl {

enum class KeyUse {
  kUnknown,  // the application has no place for the key
  kIgnored,  // a key of the vocabulary the application does not write
             // (additional SSIDs 4 to 7, the filter entry count)
  kWritten,  // the application writes it (or acts on it)
};
KeyUse TemplateKeyUse(std::string_view key);

// Why the device cannot take value for key ("longer than 32 bytes", "not
// one of: Disable, Enable"), or nullopt when it can or when the
// application writes nothing for the key.  An empty value is checked like
// any other: only "SYS_Password" may be empty.
std::optional<std::string> TemplateValueProblem(std::string_view key, std::string_view value);

// A whole template as the application reads it (full keys, "key=value"
// lines; lines starting with "[" and lines without "=" are no settings).
struct TemplateCheck {
  size_t settings = 0;       // lines a device can take
  size_t refusedLines = 0;   // lines with a value no device can take
  size_t unknownLines = 0;   // lines whose key the application has no place for
  size_t ignored = 0;        // lines of known keys it does not write, or with an empty value
  // The first few refused lines ("KEY: reason") and unknown keys, printable.
  std::vector<std::string> refused;
  std::vector<std::string> unknown;
};
TemplateCheck CheckTemplateText(std::string_view text);

// Text safe to show on a terminal or in a window: control bytes, DEL, C1
// controls, bytes that are not UTF-8 and "\" written as \xNN (and "\\");
// a text longer than maxBytes is cut there and its length added.
std::string Printable(std::string_view text, size_t maxBytes = 80);

}  // namespace kav::tmpl
