// The families of the simulator joined, and the values they serve.
#include <charconv>
#include <unordered_map>

#include "device/addresses.h"
#include "sim/families/family.h"

namespace kav::sim {

// Each family file defines one, kNameFamily as device/families/list.h
// names it; joined in the order of that list.
#define KAV_SIMULATOR_yes(Name) extern const SimFamily k##Name##Family;
// A family the simulator does not serve expands to nothing, both in these declarations and in the
// array below.
#define KAV_SIMULATOR_no(Name)
// Each KAV_FAMILY entry picks the yes or no macro by its simulator argument. For example, a Dhcp
// entry with simulator yes declares kDhcpFamily.
#define KAV_FAMILY(Name, file, subtree, bindings, simulator) KAV_SIMULATOR_##simulator(Name)
#include "device/families/list.h"
#undef KAV_FAMILY
#undef KAV_SIMULATOR_yes

namespace {

#define KAV_SIMULATOR_yes(Name) &k##Name##Family,
#define KAV_FAMILY(Name, file, subtree, bindings, simulator) KAV_SIMULATOR_##simulator(Name)
// The list is included a second time, now yielding the address of each served family in list
// order.
const SimFamily* const kFamilies[] = {
#include "device/families/list.h"
};
#undef KAV_FAMILY
#undef KAV_SIMULATOR_yes
#undef KAV_SIMULATOR_no

// Every entry of every family by its name, built once.
struct Index {
  // The keys view the families' where strings, which are string literals held in static arrays, so
  // they stay valid for the whole program.
  std::unordered_map<std::string_view, ReadValue> runtime, derived;
  std::unordered_map<std::string_view, const WriteEffect*> effects;
  std::unordered_map<std::string_view, const FollowUp*> followUps;
  std::unordered_map<std::string_view, const TableShape*> tables;
};

const Index& index() {
  // The index is built on the first call. A function-local static is initialized exactly once,
  // even when callers arrive concurrently.
  static const Index all = [] {
    Index x;
    for (const SimFamily* f : kFamilies) {
      // emplace keeps the first entry for a name, so a where defined twice is served by the family
      // that comes earlier in the list.
      for (const ValueSource& s : f->runtime) x.runtime.emplace(s.where, s.read);
      for (const ValueSource& s : f->derived) x.derived.emplace(s.where, s.read);
      for (const WriteEffect& e : f->effects) x.effects.emplace(e.where, &e);
      for (const FollowUp& u : f->followUps) x.followUps.emplace(u.where, &u);
      for (const TableShape& t : f->tables) x.tables.emplace(t.table, &t);
    }
    return x;
  }();
  return all;
}

// Returns a value-initialized T when the key is absent. For every map here, that is a null
// pointer.
template <typename T>
T lookup(const std::unordered_map<std::string_view, T>& map, std::string_view key) {
  auto it = map.find(key);
  return it == map.end() ? T{} : it->second;
}

}  // namespace

std::span<const SimFamily* const> simFamilies() { return kFamilies; }

ReadValue runtimeSource(std::string_view where) {
  // An explicit runtime entry wins over any key space. Key spaces are tried in family order, and
  // the first one that serves the where answers.
  if (ReadValue read = lookup(index().runtime, where)) return read;
  for (const SimFamily* f : kFamilies)
    if (f->keys && f->keys->serves(where)) return f->keys->read;
  return nullptr;
}

ReadValue derivedSource(std::string_view where) { return lookup(index().derived, where); }
const WriteEffect* writeEffect(std::string_view where) { return lookup(index().effects, where); }
const FollowUp* followUp(std::string_view where) { return lookup(index().followUps, where); }
const TableShape* tableShape(std::string_view table) { return lookup(index().tables, table); }

// Maps the model's syntax to the net-snmp ASN type tag. A syntax outside the switch gives
// ASN_NULL.
u_char asnType(device::Syntax s) {
  switch (s) {
    case device::Syntax::Integer: return ASN_INTEGER;
    case device::Syntax::DisplayString:
    case device::Syntax::OctetString: return ASN_OCTET_STR;
    case device::Syntax::IpAddress: return ASN_IPADDRESS;
    case device::Syntax::Counter32: return ASN_COUNTER;
    case device::Syntax::Gauge32: return ASN_GAUGE;
    case device::Syntax::TimeTicks: return ASN_TIMETICKS;
  }
  return ASN_NULL;
}

// Trims spaces only, not tabs, then requires from_chars to consume all of the rest. " 42 " gives
// 42, while "42x", "" and "+5" give the fallback.
long toLong(std::string_view text, long fallback) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  long v = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  return (ec == std::errc() && p == text.data() + text.size()) ? v : fallback;
}

// String syntaxes keep the text unchanged. An IP address becomes the four bytes of parseIpv4's
// value, highest byte first, and text that does not parse gives 0. Every other syntax takes the
// decimal value, or 0.
Value textValue(device::Syntax s, std::string text) {
  Value v;
  v.type = asnType(s);
  if (device::isString(s)) {
    v.bytes = std::move(text);
  } else if (s == device::Syntax::IpAddress) {
    uint32_t a = device::parseIpv4(text).value_or(0);
    v.bytes = {static_cast<char>(a >> 24), static_cast<char>(a >> 16), static_cast<char>(a >> 8),
               static_cast<char>(a)};
  } else {
    v.integer = toLong(text, 0);
  }
  return v;
}

// A number for a string syntax is served as its decimal text, so 7 becomes "7". Otherwise the
// integer is stored directly.
Value intValue(device::Syntax s, long n) {
  if (device::isString(s)) return textValue(s, std::to_string(n));
  Value v;
  v.type = asnType(s);
  v.integer = n;
  return v;
}

}  // namespace kav::sim
