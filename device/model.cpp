#include "model.h"

#include <charconv>
#include <iterator>
#include <unordered_map>

#include "device/families/families.h"

namespace kav::device {
namespace {

// Nodes above the subtrees of the families, which no family owns.
const NodeDef kSharedNodes[] = {
    {"kavMgmt", "2"},
    {"kavMgmtObjects", "2.1"},
    {"kavDot11", "2.1.3.3"},
    {"kavCommand", "2.1.5"},
};

const ListedFamily kFamilies[] = {
#define KAV_FAMILY(Name, file, subtree, bindings, simulator) {&k##Name##Family, subtree},
#include "device/families/list.h"
#undef KAV_FAMILY
};

// The family tables joined once, in the order of the list; rows keep their
// addresses for the life of the process, so pointers to them serve as keys.
template <typename T>
std::vector<T> joined(std::span<const T> Family::*part) {
  std::vector<T> v;
  for (const ListedFamily& f : kFamilies) {
    std::span<const T> rows = f.family->*part;
    v.insert(v.end(), rows.begin(), rows.end());
  }
  return v;
}

const std::vector<ObjectDef>& allObjects() {
  static const std::vector<ObjectDef> all = joined(&Family::objects);
  return all;
}

const std::vector<TableDef>& allTables() {
  static const std::vector<TableDef> all = joined(&Family::tables);
  return all;
}

const std::vector<NodeDef>& allNodes() {
  static const std::vector<NodeDef> all = [] {
    std::vector<NodeDef> v(std::begin(kSharedNodes), std::end(kSharedNodes));
    const std::vector<NodeDef> own = joined(&Family::nodes);
    v.insert(v.end(), own.begin(), own.end());
    return v;
  }();
  return all;
}

const std::vector<NotificationDef>& allNotifications() {
  static const std::vector<NotificationDef> all = joined(&Family::notifications);
  return all;
}

}  // namespace

std::span<const ListedFamily> families() { return kFamilies; }
std::span<const ObjectDef> objects() { return allObjects(); }
std::span<const TableDef> tables() { return allTables(); }
std::span<const NodeDef> nodes() { return allNodes(); }
std::span<const NotificationDef> notifications() { return allNotifications(); }

const ObjectDef* findByName(std::string_view name) {
  // Every field of every record the library fills or takes is looked up by
  // name, so the names are indexed once (the model never changes).  A name
  // listed twice keeps its first row, as a search in table order would.
  static const std::unordered_map<std::string_view, const ObjectDef*> index = [] {
    std::unordered_map<std::string_view, const ObjectDef*> byName;
    for (const auto& o : allObjects()) byName.emplace(o.name, &o);
    return byName;
  }();
  auto it = index.find(name);
  return it == index.end() ? nullptr : it->second;
}

const TableDef* findTable(std::string_view name) {
  for (const auto& t : allTables())
    if (name == t.name) return &t;
  return nullptr;
}

const NotificationDef* findNotification(std::string_view name) {
  for (const auto& n : allNotifications())
    if (name == n.name) return &n;
  return nullptr;
}

std::vector<uint32_t> parseOid(std::string_view dotted) {
  std::vector<uint32_t> out;
  while (!dotted.empty()) {
    if (dotted.front() == '.') {
      dotted.remove_prefix(1);
      continue;
    }
    uint32_t v = 0;
    auto [p, ec] = std::from_chars(dotted.data(), dotted.data() + dotted.size(), v);
    if (ec != std::errc()) return {};
    out.push_back(v);
    dotted.remove_prefix(static_cast<size_t>(p - dotted.data()));
  }
  return out;
}

std::string oidText(std::span<const uint32_t> oid) {
  std::string s;
  for (uint32_t v : oid) {
    if (!s.empty()) s += '.';
    s += std::to_string(v);
  }
  return s;
}

std::vector<uint32_t> oidOf(const ObjectDef& def) {
  auto base = parseOid(kEnterpriseOid);
  auto tail = parseOid(def.oid);
  base.insert(base.end(), tail.begin(), tail.end());
  return base;
}

std::vector<uint32_t> oidOf(const NotificationDef& def) {
  auto base = parseOid(kEnterpriseOid);
  auto tail = parseOid(def.oid);
  base.insert(base.end(), tail.begin(), tail.end());
  return base;
}

std::vector<uint32_t> instanceOid(const ObjectDef& def, uint32_t row) {
  auto oid = oidOf(def);
  oid.push_back(def.table ? row : 0);
  return oid;
}

bool usedBy(const ObjectDef& def, Feature feature, uint32_t mask) {
  for (const Use& u : def.uses)
    if (u.group != 0 && u.feature == feature && (u.group & mask) != 0) return true;
  return false;
}

namespace {

// The objects each feature uses, in model order, found once: every request
// a page sends looks up its objects here, and a walk of the whole model per
// request cost more than the rest of the request together.
const std::vector<const ObjectDef*>& objectsUsedBy(Feature feature) {
  static const auto index = [] {
    std::unordered_map<Feature, std::vector<const ObjectDef*>> byFeature;
    for (const auto& o : allObjects())
      for (const Use& u : o.uses) {
        if (u.group == 0) continue;
        auto& list = byFeature[u.feature];
        if (list.empty() || list.back() != &o) list.push_back(&o);
      }
    return byFeature;
  }();
  static const std::vector<const ObjectDef*> none;
  auto it = index.find(feature);
  return it == index.end() ? none : it->second;
}

}  // namespace

std::vector<const ObjectDef*> objectsOf(Feature feature, uint32_t mask) {
  std::vector<const ObjectDef*> out;
  for (const ObjectDef* o : objectsUsedBy(feature))
    if (usedBy(*o, feature, mask)) out.push_back(o);
  return out;
}

}  // namespace kav::device
