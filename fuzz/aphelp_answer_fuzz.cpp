// Device answers as the device access library takes them: the fuzz input
// picks a feature of the device model and a style mask of its groups (all
// of them, or one), and becomes the answers to whatever the transfer of
// that feature asks (a GET of its scalars, the walks of its tables, the
// progress of a file transfer); then the records of the feature's binding
// tables are filled from what was taken, the texts the library takes apart
// are parsed, and the host's records are built as the module builds them.
//
// The features and their groups come from the model's rows and the records
// from the library's binding tables, so a family added there is driven
// here without a change.
#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

#include "device/model.h"
#include "module/host_records.h"
#include "platform/aphelp/binding.h"
#include "platform/aphelp/device_info_records.h"
#include "platform/aphelp/filter_records.h"
#include "platform/aphelp/handles.h"
#include "platform/aphelp/multissid_records.h"
#include "platform/aphelp/network_records.h"
#include "platform/aphelp/performance_records.h"
#include "platform/aphelp/schedule_records.h"
#include "platform/aphelp/transfer.h"
#include "platform/aphelp/vlan_records.h"
#include "platform/aphelp/wds_records.h"
#include "platform/aphelp/wireless_records.h"

namespace {

using namespace kav::aphelp;
using kav::device::Feature;

struct Input {
  const uint8_t* p;
  size_t n;
  uint8_t byte() {
    if (!n) return 0;
    --n;
    return *p++;
  }
  std::vector<uint8_t> bytes(size_t max) {
    size_t k = std::min<size_t>(byte() % (max + 1), n);
    std::vector<uint8_t> v(p, p + k);
    p += k;
    n -= k;
    return v;
  }
};

// An answer to request: for each variable asked, the same name, a nearby
// name or an arbitrary one, with a value of a type the input picks.
snmp_pdu* answerTo(const snmp_pdu* request, Input& in) {
  snmp_pdu* a = snmp_pdu_create(SNMP_MSG_RESPONSE);
  a->errstat = in.byte() % 8 == 0 ? in.byte() % 20 : 0;
  int count = 0;
  for (const netsnmp_variable_list* v = request->variables; v; v = v->next_variable) ++count;
  int repeats = request->command == SNMP_MSG_GETBULK ? 1 + in.byte() % 4 : 1;
  if (in.byte() % 16 == 0) count += in.byte() % 3;  // more or fewer than asked
  for (int r = 0; r < repeats; ++r) {
    const netsnmp_variable_list* v = request->variables;
    for (int i = 0; i < count; ++i) {
      std::vector<oid> name;
      if (v) name.assign(v->name, v->name + v->name_length);
      uint8_t how = in.byte();
      if (how % 4 == 1 && !name.empty()) name.back() += how / 4;
      if (how % 4 == 2) name.push_back(how);
      if (how % 4 == 3) {
        name.clear();
        for (uint8_t b : in.bytes(12)) name.push_back(b);
      }
      if (name.empty()) name.push_back(0);
      static const u_char kTypes[] = {ASN_INTEGER, ASN_OCTET_STR, ASN_COUNTER, ASN_GAUGE, ASN_TIMETICKS,
                                      ASN_IPADDRESS, ASN_NULL, SNMP_NOSUCHOBJECT, SNMP_NOSUCHINSTANCE,
                                      SNMP_ENDOFMIBVIEW, ASN_OBJECT_ID};
      u_char type = kTypes[in.byte() % (sizeof kTypes)];
      std::vector<uint8_t> value = in.bytes(type == ASN_OCTET_STR ? 255 : 8);
      if (type == ASN_INTEGER || type == ASN_COUNTER || type == ASN_GAUGE || type == ASN_TIMETICKS) {
        long n = 0;
        if (!value.empty()) std::memcpy(&n, value.data(), std::min(value.size(), sizeof n));
        snmp_pdu_add_variable(a, name.data(), name.size(), type, &n, sizeof n);
      } else if (type == ASN_IPADDRESS) {
        value.resize(4);
        snmp_pdu_add_variable(a, name.data(), name.size(), type, value.data(), 4);
      } else if (type == ASN_OBJECT_ID) {
        oid o[2] = {1, 3};
        snmp_pdu_add_variable(a, name.data(), name.size(), type, o, sizeof o);
      } else {
        snmp_pdu_add_variable(a, name.data(), name.size(), type, value.data(), value.size());
      }
      if (v) v = v->next_variable;
    }
  }
  return a;
}

bool endsWithin(const char* text, size_t width) { return text && memchr(text, 0, width) != nullptr; }

// What a transfer can be asked for: a feature with every group it has, or
// with one of them.
struct Choice {
  Feature feature;
  uint32_t mask;
  std::vector<const BindingTable*> records;  // binding tables with an object of the feature
};

std::vector<Choice> makeChoices() {
  std::map<Feature, uint32_t> groups;
  for (const kav::device::ObjectDef& o : kav::device::objects())
    for (const kav::device::Use& u : o.uses)
      if (u.group != 0) groups[u.feature] |= u.group;
  std::vector<Choice> out;
  for (const auto& [feature, all] : groups) {
    std::vector<const BindingTable*> records;
    for (const BindingTable& t : bindingTables())
      for (const Binding& b : t.bindings) {
        const kav::device::ObjectDef* def = b.object ? kav::device::findByName(b.object) : nullptr;
        if (def && kav::device::usedBy(*def, feature, ~0u)) {
          records.push_back(&t);
          break;
        }
      }
    out.push_back({feature, all, records});
    for (uint32_t bit = 1; bit != 0; bit <<= 1)
      if (all & bit) out.push_back({feature, bit, records});
  }
  return out;
}

// The rows a table record is filled for: those read for its first column
// of a table of any length, or none (the record's bindings name their rows).
std::vector<uint32_t> recordRows(const BindingTable& t, const LocalCopy& values) {
  for (const Binding& b : t.bindings) {
    const kav::device::ObjectDef* def = b.object ? kav::device::findByName(b.object) : nullptr;
    if (!def || !def->table || b.stride) continue;
    const kav::device::TableDef* table = kav::device::findTable(def->table);
    if (table && table->fixedRows == 0) return values.rows(def);
  }
  return {0};
}

// What the library does with a feature's values beyond the generic fill:
// records with a selector or codes to map, and texts it takes apart.
using Check = std::function<void(LocalCopy&)>;
const std::map<Feature, std::vector<Check>>& checks() {
  static const std::map<Feature, std::vector<Check>> all = {
      {Feature::DeviceInfo,
       {[](LocalCopy& v) {
         std::vector<char> record(AP_DEVICE_INFO_SIZE, 0);
         fillDeviceInfo(v, record.data());
         record[0] = 2;
         fillDeviceInfo(v, record.data());
       }}},
      {Feature::Wireless,
       {[](LocalCopy& v) {
          AP_BASIC_CONFIG basic{};
          fillBasicConfig(v, &basic);
          // The host's record points into these fields: every text must
          // end inside its own field.
          BasicConfig host{};
          kav::module::fillBasicConfig(basic, &host);
          if (!endsWithin(host.ssid, sizeof basic.ssid) || !endsWithin(host.channel, sizeof basic.channel) ||
              !endsWithin(basic.name, sizeof basic.name))
            __builtin_trap();
        },
        [](LocalCopy& v) {
          for (uint32_t row = 1; row <= kRadioRows; ++row) {
            AP_SECURITY_DETAIL detail{};
            fillSecurity(v, row, &detail);
            for (uint32_t ssid = 1; ssid <= 7; ++ssid) {
              AP_SECURITY_DETAIL extra{};
              int32_t summary = 0;
              fillSsidSecurity(v, row, ssid, &extra, &summary);
              if (!endsWithin(extra.wep.key, sizeof extra.wep.key)) __builtin_trap();
            }
            // Codes of any value, mapped to the record and back.
            for (int band : {1, 2}) {
              AP_PERFORMANCE p{};
              fillPerformance(v, row, band, &p);
              takePerformance(v, row, band, p);
            }
          }
        }}},
      {Feature::Statistics,
       {[](LocalCopy& v) {
         AP_TRAFFIC_DIGEST traffic{};
         fillTraffic(v, &traffic);
         if (!endsWithin(traffic.ipAddress, sizeof traffic.ipAddress) ||
             !endsWithin(traffic.wlanMac, sizeof traffic.wlanMac))
           __builtin_trap();
       }}},
      {Feature::Filter,
       {[](LocalCopy& v) {
         for (uint32_t row = 1; row <= kRadioRows; ++row) {
           partitionCodes(v.text("dot11PartitionCodes", row));
           ssidStates(v.text("dot11SsidStates", row));
         }
         // The list and the address texts it compares.
         for (const AP_ACL_ENTRY& e : aclEntries(v)) compactMac(std::string_view(e.mac, strnlen(e.mac, sizeof e.mac)));
       }}},
      {Feature::Admin,
       {[](LocalCopy& v) {
         adminRanges(v.text("adminLimitIpRanges"));
         consoleTimeoutIndex(v.number("adminConsoleTimeout"));
       }}},
      {Feature::Arp, {[](LocalCopy& v) { arpGateways(v.text("arpGateways")); }}},
      {Feature::Schedule,
       {[](LocalCopy& v) {
         AP_SCHEDULE_LIST list{};
         fillScheduleList(v, &list);
       }}},
      {Feature::Monitor,
       {[](LocalCopy& v) {
         AP_WDS_PEER_QUERY head{};
         fillWdsHead(v, &head);
       }}},
  };
  return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<Choice> choices = makeChoices();
  Input in{data, size};
  const Choice& choice = choices[in.byte() % choices.size()];
  FeatureHandle h;
  h.feature = choice.feature;
  Transfer t(h, Transfer::Kind::Get, choice.mask);
  if (choice.feature == Feature::SysCommand && in.byte() % 2)
    t.runFileTransfer({.kind = 10, .server = "127.0.0.1", .fileName = "x.bin", .timeoutMs = 1});
  for (int step = 0; step < 64; ++step) {
    bool write = false;
    int timeoutMs = 0;
    snmp_pdu* request = t.next(&write, &timeoutMs);
    if (!request) break;
    snmp_pdu* answer = answerTo(request, in);
    int rc = t.take(answer);
    snmp_free_pdu(answer);
    snmp_free_pdu(request);
    t.takeDelay();
    if (rc != 0) break;
  }
  t.commit();

  for (const BindingTable* table : choice.records) {
    for (uint32_t row : recordRows(*table, h.values)) {
      std::vector<char> record(table->recordSize, 0);
      fill(table->bindings, h.values, record.data(), record.size(), row);
    }
  }
  if (auto it = checks().find(choice.feature); it != checks().end())
    for (const Check& check : it->second) check(h.values);
  return 0;
}
