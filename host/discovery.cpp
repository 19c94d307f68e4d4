/*
 * Sweeps a list of IPv4 addresses with SNMPv2c GETs over one net-snmp session and its single
 * socket, telling devices of one model from other answering devices and from silent addresses.
 * discover() checks the options, starts net-snmp once and runs a Sweep; the Sweep keeps up to a
 * window of requests outstanding, each addressed through its own transport data, and requeues
 * addresses whose try timed out or was refused until their retries run out. onPacket receives
 * answers and time-outs, and readAnswer classifies an answer by its sysObjectID. Every address
 * settles once, as found, other kind or silent, and found devices are reported in address-list
 * order.
 */
#include "host/discovery.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/select.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "device/model.h"

namespace kav::host {
namespace {

using Clock = std::chrono::steady_clock;

// Longer strings are refused by textOf.
constexpr size_t kMaxText = 255;  // a DisplayString's longest
// Large enough for the answers of a whole window that arrive while the
// sweep is busy elsewhere (the kernel may cap it at its rmem_max).
constexpr int kSocketBuffer = 4 << 20;

// Runs its setup once per process, whatever the number of sweeps.
void startNetSnmp() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Quiet and quick, as the module's libraries start it: no configuration
    // files, no MIBs, no persistent state.  Whoever starts it first wins.
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DONT_READ_CONFIGS, 1);
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DISABLE_PERSISTENT_LOAD, 1);
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DISABLE_PERSISTENT_SAVE, 1);
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DONT_LOAD_HOST_FILES, 1);
    // The last argument 0 leaves an MIBS variable already set as it is.
    setenv("MIBS", "", 0);
    init_snmp("orvane");
  });
}

// The instance OID of a named object of the device model, as net-snmp oid elements.
std::vector<oid> instanceOf(const char* modelName) {
  const device::ObjectDef* def = device::findByName(modelName);
  auto id = device::instanceOid(*def);
  return {id.begin(), id.end()};
}

// A string binding of at most kMaxText bytes, else nothing.
std::optional<std::string> textOf(const netsnmp_variable_list* vb) {
  // Non-strings and strings over 255 bytes give nothing; callers turn that into an empty string.
  if (vb->type != ASN_OCTET_STR || vb->val_len > kMaxText) return std::nullopt;
  if (vb->val_len == 0) return std::string();
  return std::string(reinterpret_cast<const char*>(vb->val.string), vb->val_len);
}

// Twelve hexadecimal digits as six pairs separated by ':'; empty otherwise.
std::string macDisplay(const std::string& bare) {
  // e.g. "00a0c9123456" becomes "00:A0:C9:12:34:56".
  if (bare.size() != 12 || bare.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return {};
  std::string out;
  for (size_t i = 0; i < 12; i += 2) {
    if (i) out += ':';
    out += static_cast<char>(std::toupper(static_cast<unsigned char>(bare[i])));
    out += static_cast<char>(std::toupper(static_cast<unsigned char>(bare[i + 1])));
  }
  return out;
}

// One sweep over DiscoveryOptions::addresses: a sliding window of asynchronous GETs, per-address
// retries, and tallies that end in DiscoveryResult.
class Sweep {
 public:
  // found_ and tries_ hold one slot per address index.
  Sweep(const DiscoveryOptions& o, std::vector<uint32_t> model, DiscoveryResult* result)
      : o_(o), model_(std::move(model)), result_(result), found_(o.addresses.size()), tries_(o.addresses.size(), 0) {}

  ~Sweep() {
    // Set before closing so any callback reached during the close touches nothing.
    closing_ = true;
    if (session_) snmp_sess_close(session_);
  }

  bool open(std::string* error) {
    netsnmp_session s;
    snmp_sess_init(&s);
    // Only where net-snmp opens its client socket from: every request
    // names its own destination.
    s.peername = const_cast<char*>("udp:127.0.0.1:161");
    s.version = SNMP_VERSION_2c;
    // net-snmp retries nothing itself; the Sweep retries per address through again_.
    s.retries = 0;
    // Milliseconds to microseconds: 1000 ms gives 1000000.
    s.timeout = static_cast<long>(o_.timeoutMs) * 1000L;
    s.callback = &Sweep::onPacket;
    s.callback_magic = this;
    session_ = snmp_sess_open(&s);
    netsnmp_transport* t = session_ ? snmp_sess_transport(session_) : nullptr;
    if (!t || t->sock < 0) {
      *error = "cannot open an SNMP socket";
      return false;
    }
    sock_ = t->sock;
    const int size = kSocketBuffer;
    // Results are not checked; the kernel may grant less.
    setsockopt(sock_, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    setsockopt(sock_, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
    return true;
  }

  // Each pass: honour a cancel, fill the window (retries first), stop when nothing is in flight or
  // queued, wait for answers or time-outs, and report progress at most every 100 ms.
  void run() {
    const size_t total = o_.addresses.size();
    // A window below 1 is taken as 1.
    const size_t window = static_cast<size_t>(std::max(o_.window, 1));
    auto lastProgress = Clock::now();
    for (;;) {
      if (o_.cancel && o_.cancel->load()) {
        result_->cancelled = true;
        break;
      }
      while (inFlight_.size() < window && (!again_.empty() || next_ < total)) {
        size_t i;
        if (!again_.empty()) {
          i = again_.front();
          again_.pop_front();
        } else {
          i = next_++;
        }
        send(i);
      }
      if (inFlight_.empty() && again_.empty()) break;
      wait();
      if (o_.progress && Clock::now() - lastProgress >= std::chrono::milliseconds(100)) {
        lastProgress = Clock::now();
        o_.progress(settled_, total);
      }
    }
    for (size_t i = 0; i < found_.size(); ++i)
      if (found_[i]) result_->devices.push_back(std::move(*found_[i]));
    // Silent counts addresses out of tries plus, when cancelled, every unsettled one: 254
    // addresses, 100 settled with 60 silent, cancelled, give 60 + 154 = 214.
    result_->silent = settledSilent_ + (result_->cancelled ? total - settled_ : 0);
    result_->others = others_;
    if (o_.progress) o_.progress(settled_, total);
  }

 private:
  void send(size_t i) {
    // Counted before sending, so failed() sees tries made: with retries 2 an address is sent at
    // most three times.
    ++tries_[i];
    netsnmp_pdu* pdu = snmp_pdu_create(SNMP_MSG_GET);
    for (const auto& n : discoveryNames()) snmp_add_null_var(pdu, n.data(), n.size());
    auto* pair = static_cast<netsnmp_indexed_addr_pair*>(calloc(1, sizeof(netsnmp_indexed_addr_pair)));
    pair->remote_addr.sin.sin_family = AF_INET;
    pair->remote_addr.sin.sin_port = htons(o_.port);
    // Each request carries its own destination in transport data, overriding the session's peer.
    pair->remote_addr.sin.sin_addr.s_addr = htonl(o_.addresses[i]);
    pdu->transport_data = pair;
    pdu->transport_data_length = sizeof(*pair);
    // The community is copied with its terminating NUL; the length leaves it out.
    pdu->community = static_cast<u_char*>(netsnmp_memdup(o_.community.data(), o_.community.size() + 1));
    pdu->community_len = o_.community.size();
    pdu->version = SNMP_VERSION_2c;
    // reqid 0 means the send failed; the PDU was not taken, so it is freed here and the try counts
    // as failed.
    const int reqid = snmp_sess_async_send(session_, pdu, &Sweep::onPacket, this);
    if (reqid == 0) {
      snmp_free_pdu(pdu);
      failed(i);
      return;
    }
    // onPacket finds the address index through this request id.
    inFlight_[reqid] = i;
  }

  // One try of address i came to nothing: again if it has tries left.
  void failed(size_t i) {
    // With retries 1, the first failure (tries 1) queues the address again and the second (tries
    // 2) settles it silent.
    if (tries_[i] <= o_.retries) {
      again_.push_back(i);
      return;
    }
    ++settled_;
    ++settledSilent_;
  }

  void wait() {
    // block 1 going in: net-snmp then reports the time to the next
    // time-out (with 0 it would only shorten a time-out given, here none).
    int fds = 0, block = 1;
    fd_set set;
    FD_ZERO(&set);
    timeval tv{};
    snmp_sess_select_info(session_, &fds, &set, &tv, &block);
    // block still 1 means no time-out is pending, so 100 ms; else microseconds round up: 2500 us
    // gives 3 ms.
    long ms = block ? 100 : tv.tv_sec * 1000L + (tv.tv_usec + 999) / 1000;
    // Capped so a cancel or progress is noticed within 100 ms.
    if (o_.progress || o_.cancel) ms = std::min(ms, 100L);
    pollfd p{sock_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(ms)) > 0 && (p.revents & POLLIN)) {
      // Every datagram that waits, not one per pass.
      do {
        fd_set r;
        FD_ZERO(&r);
        FD_SET(sock_, &r);
        snmp_sess_read(session_, &r);
        p.revents = 0;
      } while (poll(&p, 1, 0) > 0 && (p.revents & POLLIN));
    }
    // Expired requests reach onPacket here as time-outs, which become failed tries.
    snmp_sess_timeout(session_);
  }

  // True only when the answer's source address and port are the ones asked.
  bool fromAsked(const netsnmp_pdu& pdu, size_t i) const {
    if (!pdu.transport_data || pdu.transport_data_length != sizeof(netsnmp_indexed_addr_pair)) return false;
    const auto* pair = static_cast<const netsnmp_indexed_addr_pair*>(pdu.transport_data);
    return pair->remote_addr.sin.sin_family == AF_INET &&
           pair->remote_addr.sin.sin_addr.s_addr == htonl(o_.addresses[i]) &&
           pair->remote_addr.sin.sin_port == htons(o_.port);
  }

  static int onPacket(int op, netsnmp_session*, int reqid, netsnmp_pdu* pdu, void* magic) {
    auto* self = static_cast<Sweep*>(magic);
    if (self->closing_) return 1;
    auto it = self->inFlight_.find(reqid);
    if (it == self->inFlight_.end()) return 1;  // not one of ours
    const size_t i = it->second;
    self->inFlight_.erase(it);
    // Time-outs, other callback operations and answers from elsewhere each count as a failed try.
    if (op != NETSNMP_CALLBACK_OP_RECEIVED_MESSAGE || !pdu || !self->fromAsked(*pdu, i)) {
      self->failed(i);
      return 1;
    }
    FoundDevice d;
    // A malformed answer is retried like silence; this model and other kinds settle the address.
    switch (readAnswer(*pdu, self->model_, &d)) {
      case AnswerKind::NotAnAnswer:
        self->failed(i);
        return 1;
      case AnswerKind::ThisModel:
        d.address = self->o_.addresses[i];
        self->found_[i] = std::move(d);
        break;
      case AnswerKind::OtherKind:
        ++self->others_;
        break;
    }
    ++self->settled_;
    return 1;
  }

  const DiscoveryOptions& o_;
  std::vector<uint32_t> model_;
  DiscoveryResult* result_;
  void* session_ = nullptr;
  int sock_ = -1;
  bool closing_ = false;
  std::vector<std::optional<FoundDevice>> found_;
  std::vector<int> tries_;
  std::unordered_map<int, size_t> inFlight_;  // request id -> address index
  std::deque<size_t> again_;
  size_t next_ = 0;
  size_t settled_ = 0, settledSilent_ = 0, others_ = 0;
};

}  // namespace

// readAnswer expects exactly these names in this order: index 1 is sysObjectID.0, 3 the MAC, 4 the
// firmware.
const std::vector<std::vector<oid>>& discoveryNames() {
  static const std::vector<std::vector<oid>> names = {
      {1, 3, 6, 1, 2, 1, 1, 1, 0},  // sysDescr.0
      {1, 3, 6, 1, 2, 1, 1, 2, 0},  // sysObjectID.0
      {1, 3, 6, 1, 2, 1, 1, 5, 0},  // sysName.0
      instanceOf("devEthernetMac"),
      instanceOf("devFirmwareVersion"),
  };
  return names;
}

// Any error status, or bindings differing in names, order or count, make NotAnAnswer.
AnswerKind readAnswer(const netsnmp_pdu& r, const std::vector<uint32_t>& model, FoundDevice* d) {
  if (r.command != SNMP_MSG_RESPONSE || r.errstat != SNMP_ERR_NOERROR) return AnswerKind::NotAnAnswer;
  const auto& names = discoveryNames();
  std::vector<const netsnmp_variable_list*> vbs;
  const netsnmp_variable_list* vb = r.variables;
  for (const auto& n : names) {
    if (!vb || snmp_oid_compare(vb->name, vb->name_length, n.data(), n.size()) != 0) return AnswerKind::NotAnAnswer;
    vbs.push_back(vb);
    vb = vb->next_variable;
  }
  if (vb) return AnswerKind::NotAnAnswer;
  // A device without the system group, or with another identifier, is of
  // another kind; only its identifier decides.
  const netsnmp_variable_list* id = vbs[1];
  // val_len counts bytes, hence model.size() * sizeof(oid).
  if (id->type != ASN_OBJECT_ID || !id->val.objid || id->val_len != model.size() * sizeof(oid))
    return AnswerKind::OtherKind;
  for (size_t k = 0; k < model.size(); ++k)
    if (id->val.objid[k] != model[k]) return AnswerKind::OtherKind;
  *d = FoundDevice{};
  d->description = textOf(vbs[0]).value_or("");
  d->name = textOf(vbs[2]).value_or("");
  // Anything but twelve hex digits gives an empty MAC.
  d->mac = macDisplay(textOf(vbs[3]).value_or(""));
  d->firmware = textOf(vbs[4]).value_or("");
  return AnswerKind::ThisModel;
}

bool discover(const DiscoveryOptions& o, DiscoveryResult* result, std::string* error) {
  *result = DiscoveryResult{};
  const auto parsed = device::parseOid(o.modelObjectId);
  // An identifier parsing to fewer than two parts is refused.
  if (parsed.size() < 2) {
    *error = "the module gives no system object identifier for its model";
    return false;
  }
  if (o.addresses.empty()) {
    *error = "no address to ask";
    return false;
  }
  startNetSnmp();
  Sweep sweep(o, {parsed.begin(), parsed.end()}, result);
  if (!sweep.open(error)) return false;
  sweep.run();
  return true;
}

}  // namespace kav::host
