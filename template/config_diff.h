// What a change did to a device configuration: the settings whose text
// differs between two versions of the configuration XML, by element path
// ("wlan/inf[id=1]/ssid", the form the device model uses).  For previews
// of a template and for checking a device took what it was sent.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kav::tmpl {

struct ConfigChange {
  std::string path;
  std::optional<std::string> before;  // nullopt: the element did not exist
  std::optional<std::string> after;   // nullopt: the element is gone
};

// Settings compared by path: the text of every element without child
// elements, and the text of an element that has child elements beside them
// (nullopt before or after: no such element, or no such text).  In document
// order of `after`, then what only `before` has.  Nullopt when either text
// is no XML document.
std::optional<std::vector<ConfigChange>> DiffConfigXml(std::string_view before, std::string_view after);

// Those settings' texts by path.
std::optional<std::vector<std::pair<std::string, std::string>>> ConfigLeaves(std::string_view xml);

}  // namespace kav::tmpl
