/*
 * Implements one simulated device on top of DeviceState. open loads or creates config.xml in the
 * state folder and restores the firmware that ran or was written there. instances() keeps a sorted
 * list of served OIDs, rebuilt lazily whenever instancesDirty_ is set, which find and next search
 * by binary search. check validates one varbind, and apply commits a whole SET with one save,
 * undoing the document if the save fails, then starts rereads, transfers and commands. Transfers
 * run on a TransferWorker, and tick takes their outcome into commitTransfer and runs any restart
 * that has come due.
 */
#include "sim/device.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "device/addresses.h"
#include "sim/aclfile.h"
#include "sim/dcf.h"
#include "sim/families/family.h"
#include "sim/files.h"

namespace kav::sim {
namespace {

using device::ObjectDef;
using device::Store;

// Accepts only bytes 0x20 to 0x7E; an empty string passes.
bool printable(const std::string& s) {
  for (unsigned char c : s)
    if (c < 0x20 || c > 0x7E) return false;
  return true;
}

// Text up to the first newline, or all of it when there is none, with one trailing CR dropped:
// "1.2\r\nx" gives "1.2".
std::string firstLine(const std::string& text) {
  std::string line = text.substr(0, text.find('\n'));
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

// The version a transfer wrote to flash, until a restart runs it.
constexpr const char* kWrittenFirmwareFile = "written-firmware";
constexpr const char* kAclPath = "wlan/inf[id=1]/acl";
// A device that restarts by itself after a transfer reports the transfer
// done first and goes away this long after.
constexpr auto kRestartAfterTransfer = std::chrono::seconds(1);

// Strict comparison component by component, so a prefix sorts before its extensions: 1.3 comes
// before 1.3.0.
bool lessOid(const std::vector<oid>& a, const oid* b, size_t blen) {
  return std::lexicographical_compare(a.begin(), a.end(), b, b + blen);
}

std::vector<oid> modelOid(const ObjectDef& def) {
  auto v = device::oidOf(def);
  return {v.begin(), v.end()};
}

// A save interrupted by a kill leaves its temporary file ("config.xml.XXXXXX")
// beside the intact old file, a transfer its download ("download.XXXXXX");
// such leftovers are removed at start.
void removeStaleTemporaries(const std::string& dir) {
  // Only names exactly six characters longer than a base are removed. "config.xml.a1B2c3" goes,
  // while "config.xml" itself and "config.xml.bak" stay.
  DIR* d = ::opendir(dir.c_str());
  if (!d) return;
  while (dirent* e = ::readdir(d)) {
    std::string_view name = e->d_name;
    for (std::string_view base : {"config.xml.", "firmware.", "written-firmware.", kDownloadPrefix})
      if (name.size() == base.size() + 6 && name.starts_with(base)) ::unlink((dir + "/" + std::string(name)).c_str());
  }
  ::closedir(d);
}

}  // namespace

Device::Device(uint32_t address, std::string stateDir, std::function<std::optional<DeviceSettings>()> reread)
    : DeviceState(address, std::move(reread)),
      addressText_(device::ipv4Text(address)),
      stateDir_(std::move(stateDir)),
      random_(address) {}

// Settings and the drop seed are taken first, and leftovers are removed before config.xml is read.
// An existing document is only extended with radios when band_count has grown, and it is saved
// when ensureRadios reports a change.
bool Device::open(const DeviceSettings& settings, std::string* error) {
  settings_ = settings;
  if (settings_.dropSeed) random_.seed(*settings_.dropSeed);
  if (!makeDirs(stateDir_, error)) return false;
  removeStaleTemporaries(stateDir_);
  const std::string path = configPath();
  if (fileExists(path)) {
    if (!config_.load(path, error)) return false;
    if (config_.ensureRadios(settings_.bandCount) && !saveConfig(error)) return false;
  } else {
    config_ = ConfigDoc::defaults(settings_.root, settings_.bandCount);
    setOwnLanAddress(config_);
    config_.set("snmp/rocommunity", settings_.readCommunity);
    config_.set("snmp/rwcommunity", settings_.writeCommunity);
    // The scenario's XML values are set last, so they override the communities and the address set
    // above.
    for (const auto& [p, v] : settings_.xml) config_.set(p, v);
    if (!saveConfig(error)) return false;
  }
  // A firmware file left by an upgrade wins over the scenario's version; only its first line
  // counts.
  if (auto fw = readFile(stateDir_ + "/firmware")) {
    firmware_ = firstLine(*fw);
  } else {
    firmware_ = settings_.fwVersion;
  }
  // An image written to flash before the simulator stopped runs now.
  if (auto written = readFile(statePath(kWrittenFirmwareFile))) {
    const std::string version = firstLine(*written);
    // An empty written version only removes the file. If setting the version fails, open fails and
    // the file stays, so the next open tries again.
    if (!version.empty() && !setFirmwareVersion(version, error)) return false;
    ::unlink(statePath(kWrittenFirmwareFile).c_str());
  }
  clients = settings_.clients;
  neighbours = settings_.neighbours;
  stations = settings_.stations;
  log = settings_.logGiven ? settings_.log
                            : std::vector<std::string>{"2026/01/01 00:00:01 | [notice] System started",
                                                       "2026/01/01 00:00:03 | [info] Wireless radio 1 is up"};
  // Marks the tree stale so the first instances() call builds it from the tables filled above.
  instancesDirty_ = true;
  bootTime_ = Clock::now();
  return true;
}

// The configuration is left alone except for added radios when band_count changes. firmware_
// follows the scenario only while no firmware file exists, so an upgrade survives a settings
// reload.
void Device::applySettings(const DeviceSettings& settings) {
  const bool bandsChanged = settings.bandCount != settings_.bandCount;
  // A seed given again starts its sequence again: a test that sets it
  // loses the same requests whenever it does.
  if (settings.dropSeed) random_.seed(*settings.dropSeed);
  settings_ = settings;
  if (!fileExists(stateDir_ + "/firmware")) firmware_ = settings_.fwVersion;
  if (bandsChanged) {
    instancesDirty_ = true;
    if (config_.ensureRadios(settings_.bandCount)) saveConfig(nullptr);
  }
}

std::string Device::readCommunity() const { return text("snmp/rocommunity").value_or(""); }
std::string Device::writeCommunity() const { return text("snmp/rwcommunity").value_or(""); }

// Silent from a restart until restartUntil_ has passed, or for as long as the scenario says so.
bool Device::silent(Clock::time_point now) const { return settings_.silent || now < restartUntil_; }

// Draws 0 to 99 and drops when the draw is below dropPercent, so 25 drops about 25 of 100
// requests. A zero returns before drawing and consumes nothing of the seeded sequence.
bool Device::dropThisOne() {
  if (settings_.dropPercent == 0) return false;
  return std::uniform_int_distribution<uint32_t>(0, 99)(random_) < settings_.dropPercent;
}

// ---- the served tree ----

const std::vector<Device::Instance>& Device::instances() {
  // Scalars get a final .0 and row 0, and a table with n rows gives base.1 to base.n, so a table
  // with no rows serves nothing. A rebuild clears instances_, so Instance pointers from find, next
  // or an Assignment must not be kept across anything that sets instancesDirty_.
  if (!instancesDirty_) return instances_;
  instances_.clear();
  for (const ObjectDef& def : device::objects()) {
    auto base = modelOid(def);
    uint32_t rows = 0;
    if (!def.table) {
      base.push_back(0);
      instances_.push_back({std::move(base), &def, 0});
      continue;
    }
    rows = tableRowCount(def.table);
    for (uint32_t r = 1; r <= rows; ++r) {
      auto name = base;
      name.push_back(r);
      instances_.push_back({std::move(name), &def, r});
    }
  }
  std::sort(instances_.begin(), instances_.end(),
            [](const Instance& a, const Instance& b) { return a.name < b.name; });
  instancesDirty_ = false;
  return instances_;
}

const Device::Instance* Device::find(const oid* name, size_t len) {
  const auto& all = instances();
  // The value 0 is a placeholder the comparator ignores. lower_bound gives the first instance not
  // less than name, which then must match it in length and in every component.
  auto it = std::lower_bound(all.begin(), all.end(), 0,
                             [&](const Instance& in, int) { return lessOid(in.name, name, len); });
  if (it == all.end() || it->name.size() != len || !std::equal(it->name.begin(), it->name.end(), name))
    return nullptr;
  return &*it;
}

const Device::Instance* Device::next(const oid* name, size_t len) {
  const auto& all = instances();
  // upper_bound gives the first instance strictly greater than name, so a name that is not served
  // still finds its successor. For example, an object's base OID gives base.0 or base.1, since a
  // prefix sorts first.
  auto it = std::upper_bound(all.begin(), all.end(), 0, [&](int, const Instance& in) {
    return std::lexicographical_compare(name, name + len, in.name.begin(), in.name.end());
  });
  return it == all.end() ? nullptr : &*it;
}

// Linear scan in model order that returns the first object whose OID is a prefix of name or equal
// to it.
const ObjectDef* Device::objectOf(const oid* name, size_t len) const {
  for (const ObjectDef& def : device::objects()) {
    auto base = modelOid(def);
    if (base.size() <= len && std::equal(base.begin(), base.end(), name)) return &def;
  }
  return nullptr;
}

// ---- reading ----

Value Device::read(const Instance& in) {
  const ObjectDef& def = *in.def;
  // Configuration values are read as text and converted to the object's syntax. Runtime and
  // derived values come from the family's sources.
  switch (def.store) {
    case Store::Xml: return textValue(def.syntax, text(def.where, in.row).value_or(""));
    case Store::Runtime: return runtimeValue(def, in.row);
    case Store::Derived: return derivedValue(def, in.row);
  }
  // Reached only for a store value outside the three cases; it reads as an empty value of the
  // object's syntax.
  return textValue(def.syntax, "");
}

bool Device::servesRuntime(std::string_view where) { return runtimeSource(where); }
bool Device::servesDerived(std::string_view where) { return derivedSource(where); }
bool Device::hasWriteEffect(std::string_view where) { return writeEffect(where); }
bool Device::servesTable(std::string_view table) { return tableShape(table); }

// A table without a shape has zero rows.
uint32_t Device::tableRowCount(std::string_view table) const {
  const TableShape* t = tableShape(table);
  return t ? t->rows(*this) : 0;
}

// A `where` without a source reads as an empty value of the object's syntax, the same as a missing
// configuration entry.
Value Device::runtimeValue(const ObjectDef& def, uint32_t row) const {
  if (ReadValue read = runtimeSource(def.where)) return read(*this, def, row);
  return textValue(def.syntax, "");
}

Value Device::derivedValue(const ObjectDef& def, uint32_t row) const {
  if (ReadValue read = derivedSource(def.where)) return read(*this, def, row);
  return textValue(def.syntax, "");
}

// ---- writing ----

int Device::check(const Instance& in, const netsnmp_variable_list& vb, Value* out) const {
  const ObjectDef& def = *in.def;
  // The order of the checks decides which error a varbind gets: notWritable comes before
  // wrongType, which comes before any length or value check.
  if (def.access != device::Access::ReadWrite) return SNMP_ERR_NOTWRITABLE;
  const u_char want = asnType(def.syntax);
  if (vb.type != want) return SNMP_ERR_WRONGTYPE;
  Value v;
  v.type = want;
  if (want == ASN_INTEGER) {
    v.integer = *vb.val.integer;
    // The range is enforced only when minValue <= maxValue; a definition with minValue above
    // maxValue has no range at all.
    if (def.minValue <= def.maxValue && (v.integer < def.minValue || v.integer > def.maxValue))
      return SNMP_ERR_WRONGVALUE;
  } else if (want == ASN_IPADDRESS) {
    if (vb.val_len != 4) return SNMP_ERR_WRONGLENGTH;
    v.bytes.assign(reinterpret_cast<const char*>(vb.val.string), 4);
  } else if (want == ASN_OCTET_STR) {
    v.bytes.assign(reinterpret_cast<const char*>(vb.val.string), vb.val_len);
    // A maxLength of 0 means the 255-byte limit of a DisplayString.
    const size_t maxLen = def.maxLength ? def.maxLength : 255;
    if (v.bytes.size() > maxLen) return SNMP_ERR_WRONGLENGTH;
    // The configuration document stores text; DisplayString is printable ASCII.
    if (!printable(v.bytes)) return SNMP_ERR_WRONGVALUE;
    if (def.check == device::Check::Ipv4 && !device::parseIpv4(v.bytes)) return SNMP_ERR_WRONGVALUE;
    if (def.check == device::Check::Ipv4OrEmpty && !v.bytes.empty() && !device::parseIpv4(v.bytes))
      return SNMP_ERR_WRONGVALUE;
    if (def.check == device::Check::Mac && !v.bytes.empty() && !isUnicastMac(v.bytes)) return SNMP_ERR_WRONGVALUE;
  } else {
    // Any other syntax is taken from val.integer as a plain number.
    v.integer = static_cast<long>(*vb.val.integer);
  }
  // Objects outside the configuration get their write effect's own check as well, after the
  // generic ones.
  if (def.store != Store::Xml) {
    const WriteEffect* effect = writeEffect(def.where);
    if (effect && effect->check)
      if (int err = effect->check(*this, v); err != SNMP_ERR_NOERROR) return err;
  }
  // out may be null when only the verdict is wanted.
  if (out) *out = std::move(v);
  return SNMP_ERR_NOERROR;
}

int Device::apply(const std::vector<Assignment>& assignments, std::string* error) {
  // The text as last saved (the document keeps it until it changes) tells
  // whether the request changed anything to save; most requests change
  // nothing of the configuration (a transfer, a command) and copy nothing.
  const std::string beforeText = config_.text();
  // The undo point is taken before any value is set, so a failed save can restore the document
  // exactly.
  config_.keepUndo();
  Requests pending;
  // Starts from the current band, so scanBand stays as it is unless an effect in this request sets
  // pending.scanBand.
  pending.scanBand = scanBand;
  auto valueText = [](const Value& v) {
    if (v.type == ASN_OCTET_STR) return v.bytes;
    if (v.type == ASN_IPADDRESS && v.bytes.size() == 4) {
      auto b = reinterpret_cast<const unsigned char*>(v.bytes.data());
      return device::ipv4Text(uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 | b[3]);
    }
    return std::to_string(v.integer);
  };
  // Every value that lives in the configuration and every effect first, so
  // that one save covers the whole request; runtime values that keep what
  // was written (the transfer's description) are remembered after the save.
  std::vector<std::pair<std::pair<std::string, uint32_t>, Value>> remembered;
  // Follow-ups carry their row and integer value and run after the loop, so they see every value
  // of the request.
  std::vector<std::pair<const FollowUp*, std::pair<uint32_t, long>>> followUps;
  for (const Assignment& a : assignments) {
    const ObjectDef& def = *a.instance->def;
    const uint32_t row = a.instance->row;
    if (def.store == Store::Xml) {
      config_.set(def.where, valueText(a.value), row);
      if (def.table) instancesDirty_ = true;  // a write may add a row (the DHCP static pool's)
      if (const auto* f = followUp(def.where)) followUps.push_back({f, {row, a.value.integer}});
      continue;
    }
    const WriteEffect* effect = writeEffect(def.where);
    if (!effect) continue;  // the model check makes sure every writable object has one
    effect->apply(*this, pending, def, row, a.value);
    if (effect->remember) remembered.push_back({{def.where, row}, a.value});
  }
  for (const auto& [f, at] : followUps) f->apply(*this, at.first, at.second);
  // The save is skipped when the text is unchanged. When a save fails, the document is undone and
  // the request returns before any remembered value, reread, transfer or command takes effect.
  const bool saved = config_.text() == beforeText || saveConfig(error);
  if (!saved) config_.undo();
  config_.dropUndo();
  if (!saved) return SNMP_ERR_COMMITFAILED;
  for (auto& [key, value] : remembered) written_[key] = std::move(value);
  if (pending.refreshClients) rereadClients();
  if (pending.scan) {
    scanBand = pending.scanBand;
    rereadNeighbours();
  }
  // The transfer starts before the commands, so a restart command in the same request cancels the
  // transfer it just started.
  if (pending.transferStart) startTransfer();
  for (long c : pending.commands) runCommand(c);
  return SNMP_ERR_NOERROR;
}

// Unknown command numbers do nothing.
void Device::runCommand(long command) {
  switch (command) {
    case 0:  // restart
      restart();
      break;
    case 1: {  // factory defaults: the default document for this hardware
      // The fresh document keeps the current root name, the band count and the device's own LAN
      // address.
      ConfigDoc fresh = ConfigDoc::defaults(config_.rootName(), settings_.bandCount);
      setOwnLanAddress(fresh);
      replaceConfig(std::move(fresh), nullptr);
      restart();
      break;
    }
    case 2:  // save and activate: every accepted SET is saved already
      break;
    case 3: {  // discard changes: back to what is on disk
      // If the saved file cannot be loaded, the document in memory stays as it is; the device
      // restarts either way.
      ConfigDoc saved;
      if (saved.load(configPath(), nullptr)) config_ = saved;
      restart();
      break;
    }
    case 4:  // clear the language pack
      ::unlink(statePath(kLanguagePackFile).c_str());
      break;
  }
}

// If the scenario cannot be read, the old table stays as it is and the tree is not rebuilt.
void Device::rereadClients() {
  if (auto s = rereadScenario()) {
    clients = s->clients;
    instancesDirty_ = true;
  }
}

void Device::rereadNeighbours() {
  if (auto s = rereadScenario()) {
    neighbours = s->neighbours;
    instancesDirty_ = true;
  }
}

bool Device::saveConfig(std::string* error) { return config_.saveAtomic(configPath(), error); }

// Swaps the new document in, saves it and swaps it back if the save fails, so config_ is only ever
// a document that is on disk.
bool Device::replaceConfig(ConfigDoc doc, std::string* error) {
  std::swap(config_, doc);
  if (!saveConfig(error)) {
    std::swap(config_, doc);
    return false;
  }
  return true;
}

// The file is written first, so the version in memory changes only once it has been saved.
bool Device::setFirmwareVersion(const std::string& version, std::string* error) {
  if (!writeFileAtomic(stateDir_ + "/firmware", version + "\n", error)) return false;
  firmware_ = version;
  return true;
}

void Device::setOwnLanAddress(ConfigDoc& config) const {
  config.set(kLanAddressPath, addressText_);
  config.set(kLanGatewayPath, addressText_.substr(0, addressText_.rfind('.')) + ".254");
}

// Clearing restartAt_ keeps an announced restart from running a second time. If the written
// firmware cannot be recorded, it stays pending for the next restart. bootTime_ is the end of the
// silence, so the up time starts from there.
void Device::restart() {
  transfer_.cancel("transfer interrupted by a restart");
  restartAt_.reset();
  if (!writtenFirmware_.empty()) {
    std::string error;
    if (setFirmwareVersion(writtenFirmware_, &error)) {
      ::unlink(statePath(kWrittenFirmwareFile).c_str());
      writtenFirmware_.clear();
    }
  }
  restartUntil_ = Clock::now() + std::chrono::seconds(settings_.restartSeconds);
  bootTime_ = restartUntil_;
}

// ---- file transfers ----

void Device::tick(Clock::time_point now) {
  // The outcome is committed before the restart check. A restart that commitTransfer schedules
  // lies one second ahead, so it runs on a later tick.
  if (auto outcome = transfer_.take()) commitTransfer(std::move(*outcome));
  if (restartAt_ && now >= *restartAt_) restart();
}

// Only row-0 values are looked up; anything not written yet reads as "".
std::string Device::writtenText(const char* where) const {
  auto it = written_.find({where, 0});
  if (it == written_.end()) return "";
  return it->second.type == ASN_INTEGER ? std::to_string(it->second.integer) : it->second.bytes;
}

void Device::setTransferResult(long status, std::string message) {
  // transferMessage is a DisplayString.
  for (char& c : message)
    if (c < 0x20 || c > 0x7E) c = '?';
  if (message.size() > 255) message.resize(255);
  transferStatus_ = status;
  transferMessage_ = std::move(message);
}

void Device::startTransfer() {
  // A missing or unparseable kind reads as 0, which the check below fails as unsupported.
  const long kind = toLong(writtenText("transfer.kind"), 0);
  // Kind 12 is handled before kinds are checked and needs no worker: the restart below runs any
  // firmware already written.
  if (kind == 12) {
    // Answered at once: the device is gone a moment later.
    setTransferResult(kTransferDone, writtenFirmware_.empty() ? "restarting"
                                                              : "restarting with firmware " + writtenFirmware_);
    restart();
    return;
  }
  TransferJob job;
  job.kind = kind;
  job.stateDir = stateDir_;
  job.model = settings_.model;
  job.rootName = config_.rootName();
  job.bandCount = settings_.bandCount;
  job.flashMs = settings_.flashMs;
  job.target.port = settings_.ftpPort ? settings_.ftpPort : 21;
  job.target.user = writtenText("transfer.user");
  job.target.password = writtenText("transfer.password");
  job.target.fileName = writtenText("transfer.file");
  job.target.sourceAddress = addressText_;
  job.target.silenceSeconds = settings_.ftpTimeoutSeconds;
  const std::string server = writtenText("transfer.server");
  // Kind 9, 0 and anything above 15 end here with a failed result; no worker starts.
  const bool known = (kind >= 1 && kind <= 8) || (kind >= 10 && kind <= 15);
  if (!known) return setTransferResult(kTransferFailed, "unsupported transfer kind " + std::to_string(kind));
  if (kind == 14) {
    // The copy and the server kind 13 kept; nothing else is needed.
    if (!savedTransfer_) return setTransferResult(kTransferFailed, "no configuration saved for transfer");
    job.target = savedTransfer_->target;
    job.upload = std::move(savedTransfer_->bytes);
    savedTransfer_.reset();
  } else if (kind != 11 && kind != 15) {
    // Everything else goes to the server.
    auto address = device::parseIpv4(server);
    if (!address) return setTransferResult(kTransferFailed, "not an FTP server address: " + server);
    job.target.server = device::ipv4Text(*address);
    if (std::string why = ftp::fileNameProblem(job.target.fileName); !why.empty())
      return setTransferResult(kTransferFailed, why);
  }
  std::string error;
  // Kind 13 only packs the configuration and keeps it with the target for kind 14, which uploads
  // it once and clears it, so a second kind 14 fails.
  if (kind == 13) {
    auto bytes = dcfBytes(config_, &error);
    if (!bytes) return setTransferResult(kTransferFailed, error);
    savedTransfer_ = SavedTransfer{std::move(*bytes), job.target};
    return setTransferResult(kTransferDone, "configuration saved for transfer");
  }
  if (kind == 5) {
    auto bytes = dcfBytes(config_, &error);
    if (!bytes) return setTransferResult(kTransferFailed, error);
    job.upload = std::move(*bytes);
  } else if (kind == 7) {
    std::vector<uint64_t> macs;
    // Entries that do not parse as MAC addresses are left out of the uploaded list.
    for (const std::string& text : config_.childTexts(kAclPath, "mac"))
      if (auto mac = parseMac(text)) macs.push_back(*mac);
    job.upload = aclFileText(macs);
  }
  // The result and the counter are set before the worker starts, so a reader never sees an old
  // result for a running transfer.
  setTransferResult(kTransferRunning, "running");
  ++transfersStarted_;
  transfer_.start(std::move(job), wake_);
}

void Device::commitTransfer(TransferOutcome o) {
  auto fail = [&](std::string message) {
    o.status = kTransferFailed;
    o.message = std::move(message);
  };
  // Each step below runs only while the outcome is still done. A failing step turns it into a
  // failure, so the later steps are skipped.
  if (o.status == kTransferDone && !o.moveTo.empty()) {
    std::string error;
    const std::string folder = o.moveTo.substr(0, o.moveTo.find_last_of('/'));
    if (!makeDirs(folder, &error) || ::rename(o.download.c_str(), o.moveTo.c_str()) != 0)
      fail("cannot store the file on the device");
    else
      o.download.clear();
  }
  if (o.status == kTransferDone && o.config && !settings_.ignoreConfig) {
    // The kept settings are copied from the current document into the incoming one, so they
    // survive a restored configuration.
    for (const std::string& path : settings_.keptSettings) {
      if (auto kept = config_.get(path)) o.config->set(path, *kept);
    }
    if (!replaceConfig(std::move(*o.config), nullptr)) fail("cannot save the configuration");
  }
  // The configuration is already replaced; only the report says failed.
  if (o.status == kTransferDone && o.config && settings_.loseConfigReport) fail("the transfer's report was lost");
  if (o.status == kTransferDone && o.acl) {
    // All existing MAC entries are removed, and the received list is stored as new entries
    // numbered from id=1.
    ConfigDoc changed = config_;
    changed.removeChildren(kAclPath, "mac");
    for (size_t i = 0; i < o.acl->size(); ++i)
      changed.set(std::string(kAclPath) + "/mac[id=" + std::to_string(i + 1) + "]", macColonText((*o.acl)[i]));
    if (!replaceConfig(std::move(changed), nullptr)) fail("cannot save the configuration");
  }
  if (o.status == kTransferDone && o.writtenVersion) {
    // The version only runs at the next restart, or at the next open if the simulator stops first.
    if (writeFileAtomic(statePath(kWrittenFirmwareFile), *o.writtenVersion + "\n", nullptr))
      writtenFirmware_ = *o.writtenVersion;
    else
      fail("cannot write the image");
  }
  // A download that was not moved into place is removed, whether or not the transfer succeeded.
  if (!o.download.empty()) ::unlink(o.download.c_str());
  // The restart comes one second later, so the done report can still be read before the device
  // goes silent.
  if (o.status == kTransferDone && o.restart) restartAt_ = Clock::now() + kRestartAfterTransfer;
  setTransferResult(o.status, std::move(o.message));
  ++transfersEnded_;
}

}  // namespace kav::sim
