#include "template/config_diff.h"

#include <map>
#include <optional>
#include <set>

#include "template/xml_text.h"

namespace kav::tmpl {
namespace {

using Leaves = std::vector<std::pair<std::string, std::string>>;

// The text an element holds itself, beside any child elements (a WEP key
// sits in <wepkey> before its <keyformat> and <keylength>); nullopt when an
// element with child elements has none.
std::optional<std::string> ownText(const TiXmlElement* element) {
  std::optional<std::string> text;
  for (const TiXmlNode* node = element->FirstChild(); node; node = node->NextSibling())
    if (const TiXmlText* t = node->ToText()) text = text.value_or("") + t->Value();
  if (!text && !element->FirstChildElement()) text = "";
  return text;
}

// "inf[id=1]" for an element with an id attribute, the tag otherwise; a
// second sibling with the same of these gets "[2]" and so on (a device may
// hold two <inf id="1">), so that every setting has a path of its own.
void collect(const TiXmlElement* element, const std::string& prefix, Leaves& out) {
  std::map<std::string, int> seen;
  std::set<std::string> used;
  for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
    std::string base = child->Value() ? child->Value() : "";
    if (const char* id = child->Attribute("id")) base += std::string("[id=") + id + "]";
    const int n = ++seen[base];
    std::string step = n > 1 ? base + "[" + std::to_string(n) + "]" : base;
    while (!used.insert(step).second) step = base + "[" + std::to_string(++seen[base]) + "]";
    const std::string path = prefix.empty() ? step : prefix + "/" + step;
    if (auto text = ownText(child)) out.emplace_back(path, std::move(*text));
    if (child->FirstChildElement()) collect(child, path, out);
  }
}

}  // namespace

std::optional<Leaves> ConfigLeaves(std::string_view xml) {
  TiXmlDocument doc;
  if (!ParseXmlText(doc, xml, TIXML_ENCODING_UTF8) || !doc.RootElement()) return std::nullopt;
  Leaves out;
  collect(doc.RootElement(), "", out);
  return out;
}

std::optional<std::vector<ConfigChange>> DiffConfigXml(std::string_view before, std::string_view after) {
  auto old = ConfigLeaves(before);
  auto now = ConfigLeaves(after);
  if (!old || !now) return std::nullopt;
  std::map<std::string, std::string> oldByPath(old->begin(), old->end());
  std::vector<ConfigChange> changes;
  for (const auto& [path, text] : *now) {
    auto it = oldByPath.find(path);
    if (it == oldByPath.end()) {
      changes.push_back({path, std::nullopt, text});
      continue;
    }
    if (it->second != text) changes.push_back({path, it->second, text});
    oldByPath.erase(it);
  }
  for (const auto& [path, text] : *old)
    if (oldByPath.count(path)) changes.push_back({path, text, std::nullopt});
  return changes;
}

}  // namespace kav::tmpl
