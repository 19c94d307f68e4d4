// The device model, the library's binding tables and the simulator's value
// sources checked against each other, and every binding taken through a
// record and back in process.  A misspelt object name, a field too narrow
// for its object or a value nobody serves fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include "device/families/families.h"
#include "device/model.h"
#include "platform/aphelp/binding.h"
#include "platform/aphelp/device_info_records.h"
#include "platform/aphelp/wireless_records.h"
#include "sim/device.h"
#include "sim/xmlconfig.h"

namespace {

using namespace kav::device;
using kav::aphelp::Binding;
using kav::aphelp::BindingTable;
using kav::aphelp::FieldKind;
using kav::aphelp::LocalCopy;
using kav::aphelp::Value;

TEST(DeviceModel, EveryRowResolvesAndHasASource) {
  const auto doc = kav::sim::ConfigDoc::defaults("KAV-7420", 2);
  std::set<std::string> names, oids;
  size_t rows = 0;
  for (const ListedFamily& listed : families()) {
    const Family& family = *listed.family;
    for (const ObjectDef& o : family.objects) {
      ++rows;
      SCOPED_TRACE(std::string(family.name) + ": " + o.name);
      EXPECT_TRUE(names.insert(o.name).second) << "name used twice";
      EXPECT_TRUE(oids.insert(o.oid).second) << "OID used twice";
      EXPECT_FALSE(parseOid(o.oid).empty());
      if (o.table) {
        EXPECT_NE(findTable(o.table), nullptr) << "no table " << o.table;
      }
      switch (o.store) {
        case Store::Xml:
          EXPECT_TRUE(kav::sim::validXmlPath(o.where)) << o.where;
          // A new configuration has every element an object reads or writes,
          // but for the rows of a table of any length (they come and go).
          if (!o.table || (findTable(o.table) && findTable(o.table)->fixedRows > 0)) {
            EXPECT_TRUE(doc.get(o.where, 1).has_value()) << "not in the default configuration: " << o.where;
          }
          break;
        case Store::Runtime: EXPECT_TRUE(kav::sim::Device::servesRuntime(o.where)) << o.where; break;
        case Store::Derived: EXPECT_TRUE(kav::sim::Device::servesDerived(o.where)) << o.where; break;
      }
      if (o.access == Access::ReadWrite && o.store != Store::Xml) {
        EXPECT_TRUE(kav::sim::Device::hasWriteEffect(o.where)) << "a write nobody handles: " << o.where;
      }
      for (const Use& u : o.uses) {
        if (u.group == 0) {
          EXPECT_EQ(static_cast<int>(u.feature), 0) << "an unused slot names a feature";
        }
      }
    }
  }
  EXPECT_EQ(rows, objects().size());
  for (const TableDef& t : tables()) EXPECT_TRUE(kav::sim::Device::servesTable(t.name)) << "no row count for " << t.name;
}

// The family list is sorted by subtree, and each row's subtree is one the
// family's own objects live in (a row copied from its neighbour would not).
TEST(DeviceModel, FamiliesAreListedBySubtreeTheyServe) {
  std::vector<uint32_t> previous;
  std::set<std::string> tableNames, nodeNames;
  for (const ListedFamily& listed : families()) {
    SCOPED_TRACE(std::string(listed.family->name) + " at " + listed.subtree);
    const std::vector<uint32_t> subtree = parseOid(listed.subtree);
    ASSERT_FALSE(subtree.empty());
    EXPECT_LT(previous, subtree) << "out of order after " << oidText(previous);
    previous = subtree;
    bool serves = false;
    for (const ObjectDef& o : listed.family->objects) {
      const std::vector<uint32_t> oid = parseOid(o.oid);
      serves = serves || (oid.size() >= subtree.size() && std::equal(subtree.begin(), subtree.end(), oid.begin()));
    }
    EXPECT_TRUE(serves) << "no object of the family below its subtree";
    for (const TableDef& t : listed.family->tables) EXPECT_TRUE(tableNames.insert(t.name).second) << t.name;
    for (const NodeDef& n : listed.family->nodes) EXPECT_TRUE(nodeNames.insert(n.name).second) << n.name;
  }
}

TEST(DeviceModel, NamesFindTheirOwnRowAndNothingElse) {
  for (const ObjectDef& o : objects()) EXPECT_EQ(findByName(o.name), &o) << o.name;
  for (const char* name : {"", "dot11", "dot11Bandx", "DOT11BAND", "dot11Band "})
    EXPECT_EQ(findByName(name), nullptr) << '"' << name << '"';
  EXPECT_EQ(findByName(std::string_view("dot11Band\0", 10)), nullptr);
}

// A request's objects come from an index by feature: it must give what a
// walk of the whole model gives, in model order and each object once, for
// every feature and for single groups as well as the widest mask.
TEST(DeviceModel, ObjectsOfAFeatureAreThoseAWalkFinds) {
  for (int f = 0; f <= static_cast<int>(Feature::Intrusion); ++f) {
    const auto feature = static_cast<Feature>(f);
    for (uint32_t mask : {~0u, 1u, 2u, 4u, 0x100u, 0x80000000u, 0u}) {
      std::vector<const ObjectDef*> walked;
      for (const ObjectDef& o : objects())
        if (kav::device::usedBy(o, feature, mask)) walked.push_back(&o);
      EXPECT_EQ(kav::device::objectsOf(feature, mask), walked) << "feature " << f << " mask " << mask;
    }
  }
}

TEST(DeviceModel, BindingTablesFitTheirRecordsAndObjects) {
  for (const BindingTable& t : kav::aphelp::bindingTables()) EXPECT_EQ(checkBindings(t.bindings, t.recordSize), "") << t.name;
  // The check itself finds the faults it is for.
  const Binding bad[] = {
      {"devSytemName", 0, 0, 64, FieldKind::Text},           // misspelt
      {"devSystemName", 0, 0, 16, FieldKind::Text},          // narrower than 64 characters
      {"lanIpAddress", 0, 20, 4, FieldKind::Int32},          // a number for a text
      {"lanIpAddress", 0, 90, 20, FieldKind::Text},          // past the end
      {"devModelName", 0, 0, 32, FieldKind::Text, true},     // writable read-only object
  };
  std::string problems = checkBindings(bad, 100);
  for (const char* what : {"no such object", "narrower", "a number field for a text", "past the end", "read-only"})
    EXPECT_NE(problems.find(what), std::string::npos) << what << " in\n" << problems;
}

// The library's own code names objects too (accessors, transforms): every
// name-shaped text in its sources must be an object, a table or a
// notification of the model.
TEST(DeviceModel, ObjectNamesInTheLibrarysCodeResolve) {
  namespace fs = std::filesystem;
  const std::regex kName(R"re("([a-z][a-z0-9]*[A-Z][A-Za-z0-9]*)")re");
  size_t seen = 0;
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(KAV_SOURCE_DIR) / "platform/aphelp")) {
    const std::string path = entry.path().string();
    if (entry.path().extension() != ".cpp" || path.ends_with("_test.cpp")) continue;
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    const std::string source = text.str();
    for (std::sregex_iterator m(source.begin(), source.end(), kName), end; m != end; ++m) {
      const std::string name = (*m)[1];
      ++seen;
      EXPECT_TRUE(findByName(name) || findTable(name) || findNotification(name)) << name << " in " << path;
    }
  }
  EXPECT_GT(seen, 50u);
}

// A value of the object's kind that fits both the object and the field.
Value sample(const ObjectDef& def, const Binding& b) {
  Value v;
  if (isString(def.syntax)) {
    const size_t room = std::min<size_t>(b.width - 1, def.maxLength ? def.maxLength : 255);
    v.text = std::string(def.name).substr(0, room);
    if (def.check != Check::None) v.text = "10.1.2.3";
  } else {
    v.isNumber = true;
    v.number = def.minValue <= def.maxValue ? def.maxValue : 7;
  }
  return v;
}

TEST(DeviceModel, EveryBindingRoundTripsThroughItsRecord) {
  for (const BindingTable& t : kav::aphelp::bindingTables()) {
    for (const Binding& b : t.bindings) {
      if (b.kind == FieldKind::RowIndex) continue;
      SCOPED_TRACE(std::string(t.name) + "." + b.object + " at " + std::to_string(b.offset));
      const ObjectDef* def = findByName(b.object);
      ASSERT_NE(def, nullptr);
      const uint32_t row = def->table ? (b.row ? b.row : 1) : 0;
      LocalCopy device;
      const Value value = sample(*def, b);
      device.store(def, row, value);
      if (b.stride) device.store(findByName("dot11Band"), row, Value{true, 1, ""});  // slot 1: 5 GHz
      std::vector<char> record(t.recordSize, 0);
      const Binding one[] = {b};
      kav::aphelp::fill(one, device, record.data(), record.size(), row);
      const size_t at = b.offset + (b.stride ? b.stride : 0);
      // Device values -> record -> device values.
      if (b.kind == FieldKind::Text) {
        EXPECT_EQ(kav::aphelp::fieldText(record.data() + at, b.width), value.text);
      } else {
        int32_t n;
        std::memcpy(&n, record.data() + at, sizeof n);
        EXPECT_EQ(b.transform.toDevice ? b.transform.toDevice(n) : n, value.number);
      }
      if (!b.writable) continue;
      LocalCopy back;
      kav::aphelp::take(one, back, record.data(), record.size(), row);
      const Value* taken = back.find(def, row);
      ASSERT_NE(taken, nullptr);
      EXPECT_TRUE(taken->dirty);
      EXPECT_EQ(value.isNumber ? std::to_string(value.number) : value.text,
                taken->isNumber ? std::to_string(taken->number) : taken->text);
    }
  }
}

TEST(DeviceModel, TextsAreCutToTheirFieldBothWays) {
  AP_LAN_INFO lan{};
  lan.selector = 2;
  // An unterminated field is taken up to its width and no further.
  std::memset(lan.ipAddress, '7', sizeof lan.ipAddress);
  LocalCopy values;
  ASSERT_EQ(kav::aphelp::takeDeviceInfo(values, &lan), AP_OK);
  EXPECT_EQ(values.text("lanIpAddress"), std::string(sizeof lan.ipAddress, '7'));
  // A device text longer than its field is cut and terminated.
  LocalCopy device;
  device.store(findByName("devModelName"), 0, Value{false, 0, std::string(5000, 'm')});
  std::vector<char> record(sizeof(AP_DEVICE_INFO) + 1, 'z');
  std::memset(record.data(), 0, sizeof(AP_DEVICE_INFO));
  ASSERT_EQ(kav::aphelp::fillDeviceInfo(device, record.data()), AP_OK);
  const auto* info = reinterpret_cast<const AP_DEVICE_INFO*>(record.data());
  EXPECT_EQ(std::strlen(info->modelName), sizeof info->modelName - 1);
  EXPECT_EQ(record.back(), 'z') << "nothing written past the record";
}

// The caller's security codes against the device's numbers, both ways.
TEST(DeviceModel, SecurityCodesRoundTrip) {
  struct Case {
    int authentication, wpaMode, cipher;
    int64_t deviceAuth, deviceCipher;
  };
  const Case cases[] = {
      {1, 0, 0, 0, 1}, {2, 0, 0, 1, 1}, {3, 0, 0, 8, 1},  // WEP on
      {4, 0, 1, 7, 4}, {4, 1, 2, 5, 3}, {4, 2, 3, 3, 2},  // WPA-Personal: auto, WPA2, WPA
      {5, 0, 1, 6, 4}, {5, 1, 2, 4, 3}, {5, 2, 3, 2, 2},  // WPA-Enterprise
      {6, 0, 1, 9, 1},                                    // 802.1x keeps the encryption it had
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.authentication) + "/" + std::to_string(c.wpaMode));
    AP_SECURITY_DETAIL in{};
    in.wep.encryption = 1;
    in.wep.keyIndex = 3;
    in.wpaPersonal.wpaMode = in.radius.wpaMode = c.wpaMode;
    in.wpaPersonal.cipher = in.radius.cipher = c.cipher;
    in.radius.groupKeyInterval = 900;
    in.wpaPersonal.keyRenewal = 1;
    in.wpaPersonal.opMode = c.wpaMode;  // access point mode for the first WPA case only
    std::strcpy(in.radius.server, "10.0.0.2");
    in.radius.port = 1812;
    const void* block = c.authentication <= 3 ? static_cast<const void*>(&in.wep)
                        : c.authentication == 4 ? static_cast<const void*>(&in.wpaPersonal)
                                                : static_cast<const void*>(&in.radius);
    LocalCopy v;
    v.store(findByName("dot11CipherMode"), 1, Value{true, 1, ""});
    ASSERT_EQ(kav::aphelp::takeSecurity(v, 1, c.authentication, block), AP_OK);
    EXPECT_EQ(v.number("dot11Authentication", 1, -1), c.deviceAuth);
    EXPECT_EQ(v.number("dot11CipherMode", 1, -1), c.deviceCipher);
    // The interval of the 802.1x block is its key update interval; the key
    // renewal is written in access point mode only.
    if (c.authentication == 5) {
      EXPECT_EQ(v.number("dot11GroupKeyInterval", 1), 900);
    }
    if (c.authentication == 6) {
      EXPECT_EQ(v.number("dot11WepRekeyInterval", 1), 900);
    }
    if (c.authentication == 4) {
      EXPECT_EQ(v.has("dot11KeyRenewal", 1), c.wpaMode == 0);
    }
    AP_SECURITY_DETAIL out{};
    EXPECT_EQ(kav::aphelp::fillSecurity(v, 1, &out), c.authentication);
    if (c.authentication == 4 || c.authentication == 5) {
      EXPECT_EQ(out.wpaPersonal.wpaMode, c.wpaMode);
      EXPECT_EQ(out.radius.cipher, c.cipher);
    }
  }
  LocalCopy v;
  EXPECT_EQ(kav::aphelp::takeSecurity(v, 1, 0, nullptr), AP_E_ARGUMENT);
  EXPECT_EQ(kav::aphelp::takeSecurity(v, 1, 7, nullptr), AP_E_ARGUMENT);
  for (int64_t unknown : {-1, 10, 42}) EXPECT_EQ(kav::aphelp::authenticationOf(unknown), 0);
}

}  // namespace
