// Templates as the extraction writes them: nine sections, each key written
// without its family prefix and band infix ("SSID=..." under
// "[2.4GHz_WirelessSettings]").  The application reads full keys
// ("AWS_80211g_SSID=..."); the host turns one form into the other.
#pragma once

#include <string>
#include <string_view>

namespace kav::tmpl {

// The prefix a section gives its keys ("SCR_80211g_" for
// "[2.4GHz_SecuritySettings]"), or null for a header that is not one of the
// nine.
const char* SectionPrefix(std::string_view header);

// The template with every key under a known section header given its
// section's prefix.  Keys that already carry it, lines outside any known
// section, blank lines and comments (";" or "#") stay as they are; headers
// and "ItemCounts=" lines go.  Line ends become "\n".
std::string ExpandTemplateKeys(std::string_view text);

}  // namespace kav::tmpl
