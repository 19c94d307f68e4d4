#include "template/config_diff.h"

#include <map>

#include "template/xml_text.h"

namespace kav::tmpl {
namespace {

using Leaves = std::vector<std::pair<std::string, std::string>>;

// "inf[id=1]" for an element with an id attribute, the tag otherwise; a
// second sibling of the same name without an id gets "[2]" and so on, so
// that every leaf has a path of its own.
void collect(const TiXmlElement* element, const std::string& prefix, Leaves& out) {
  std::map<std::string, int> seen;
  for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
    std::string step = child->Value() ? child->Value() : "";
    if (const char* id = child->Attribute("id")) {
      step += std::string("[id=") + id + "]";
    } else if (int n = ++seen[step]; n > 1) {
      step += "[" + std::to_string(n) + "]";
    }
    const std::string path = prefix.empty() ? step : prefix + "/" + step;
    if (child->FirstChildElement()) {
      collect(child, path, out);
    } else {
      const char* text = child->GetText();
      out.emplace_back(path, text ? text : "");
    }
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
