#include "platform/aphelp/engine.h"

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>
#include <arpa/inet.h>
#include <poll.h>
#include <sys/select.h>
#include <sys/socket.h>

#include <QCoreApplication>
#include <QEvent>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/aphelp/include/KAV7420apHelp.h"

namespace kav::aphelp {
namespace {

SnmpEngine* gEngine = nullptr;

QEvent::Type lookEvent() {
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

void* openSession(int (*callback)(int, netsnmp_session*, int, netsnmp_pdu*, void*), void* magic) {
  netsnmp_session s;
  snmp_sess_init(&s);
  // The peer given here is only where net-snmp opens its client socket from;
  // every PDU names its own destination.
  s.peername = const_cast<char*>("udp:127.0.0.1:161");
  s.version = SNMP_VERSION_2c;
  s.retries = 0;
  s.timeout = 1000000;
  s.callback = callback;
  s.callback_magic = magic;
  return snmp_sess_open(&s);
}

// Asks for a receive buffer of `bytes` and returns what the system gave
// (it caps the request at its own limit), or 0 when it cannot be read.
int growReceiveBuffer(int sock, int bytes) {
  setsockopt(sock, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
  int got = 0;
  socklen_t len = sizeof got;
  if (getsockopt(sock, SOL_SOCKET, SO_RCVBUF, &got, &len) != 0) return 0;
  return got;
}

// Points pdu at target and fills in the community; false for a target that
// is no IPv4 address and port.
bool address(netsnmp_pdu* pdu, const Target& target, const std::string& community) {
  in_addr ip{};
  if (target.port <= 0 || target.port > 65535 || inet_pton(AF_INET, target.address.c_str(), &ip) != 1)
    return false;
  auto* pair = static_cast<netsnmp_indexed_addr_pair*>(calloc(1, sizeof(netsnmp_indexed_addr_pair)));
  pair->remote_addr.sin.sin_family = AF_INET;
  pair->remote_addr.sin.sin_port = htons(static_cast<uint16_t>(target.port));
  pair->remote_addr.sin.sin_addr = ip;
  free(pdu->transport_data);
  pdu->transport_data = pair;
  pdu->transport_data_length = sizeof(*pair);
  free(pdu->community);
  pdu->community = static_cast<u_char*>(netsnmp_memdup(community.data(), community.size() + 1));
  pdu->community_len = community.size();
  pdu->version = SNMP_VERSION_2c;
  return true;
}

void setTimeout(void* sess, int timeoutMs, int retries = 0) {
  netsnmp_session* s = snmp_sess_session(sess);
  // A time-out of 0 or less (parameters never set) waits one second; a
  // longer one than the engine's limit waits that limit.
  const long ms = timeoutMs > 0 ? std::min<long>(timeoutMs, SnmpEngine::kMaxTimeoutMs) : 1000L;
  s->timeout = ms * 1000L;
  s->retries = retries;
}

int retriesOf(const Target& target) { return std::clamp(target.retries, 0, SnmpEngine::kMaxRetries); }

}  // namespace

SnmpEngine::SnmpEngine(int receiveBuffer) : receiveBuffer_(receiveBuffer) {}

SnmpEngine::~SnmpEngine() {
  for (auto& [id, r] : requests_) release(r);
  for (auto& c : channels_) snmp_sess_close(c->session);
  if (sync_) snmp_sess_close(sync_);
}

int SnmpEngine::start(int receiveBuffer) {
  if (gEngine) return AP_OK;
  if (!QCoreApplication::instance()) return AP_E_NOT_INIT;
  // Quiet and quick: no configuration files, no MIBs, no persistent state.
  netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DONT_READ_CONFIGS, 1);
  netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DISABLE_PERSISTENT_LOAD, 1);
  netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DISABLE_PERSISTENT_SAVE, 1);
  netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DONT_LOAD_HOST_FILES, 1);
  setenv("MIBS", "", 0);
  init_snmp("kav7420aphelp");
  auto* engine = new SnmpEngine(receiveBuffer);
  if (!engine->open()) {
    delete engine;
    return AP_E_SEND;
  }
  gEngine = engine;
  return AP_OK;
}

void SnmpEngine::stop() {
  // net-snmp itself stays initialised: other libraries of the process may use it.
  delete gEngine;
  gEngine = nullptr;
}

SnmpEngine* SnmpEngine::instance() { return gEngine; }

bool SnmpEngine::open() {
  sync_ = openSession(nullptr, nullptr);
  if (!sync_ || !openChannel()) return false;
  timer_ = new QTimer(this);
  timer_->setSingleShot(true);
  timer_->setTimerType(Qt::PreciseTimer);
  connect(timer_, &QTimer::timeout, this, &SnmpEngine::timeOut);
  return true;
}

SnmpEngine::Channel* SnmpEngine::openChannel() {
  auto c = std::make_unique<Channel>();
  c->engine = this;
  c->session = openSession(&SnmpEngine::onPacket, c.get());
  if (!c->session) return nullptr;
  netsnmp_transport* t = snmp_sess_transport(c->session);
  if (!t || t->sock < 0) {
    snmp_sess_close(c->session);
    return nullptr;
  }
  // Every socket gets the same buffer; the first one tells how many
  // answers that is.
  const int buffer = growReceiveBuffer(t->sock, receiveBuffer_);
  if (channels_.empty()) window_ = std::clamp<size_t>(buffer / kAnswerCost, 1, kMaxSocketWindow);
  Channel* channel = c.get();
  c->notifier = new QSocketNotifier(t->sock, QSocketNotifier::Read, this);
  connect(c->notifier, &QSocketNotifier::activated, this, [this, channel] { readSocket(channel); });
  channels_.push_back(std::move(c));
  return channel;
}

// The first socket with room, a new one when all are full, or null when
// no more may open.
SnmpEngine::Channel* SnmpEngine::channelWithRoom() {
  for (auto& c : channels_)
    if (c->onWire < window_) return c.get();
  if (channels_.size() >= kMaxSockets) return nullptr;
  return openChannel();
}

long SnmpEngine::sendAsync(const Target& target, const std::string& community, snmp_pdu* pdu,
                           Reply reply) {
  in_addr ip{};
  if (target.port <= 0 || target.port > 65535 || inet_pton(AF_INET, target.address.c_str(), &ip) != 1) {
    snmp_free_pdu(pdu);
    return AP_E_ADDRESS;
  }
  const long id = nextRequest_++;
  Request& r = requests_[id];
  r.target = target;
  r.community = community;
  r.pdu = pdu;
  r.triesLeft = retriesOf(target);
  r.reply = std::move(reply);
  // Behind others that wait, in order.
  if (!waiting_.empty()) {
    waiting_.push_back(id);
    return id;
  }
  const long rc = transmit(id, r);
  if (rc == 0) {
    waiting_.push_back(id);
    return id;
  }
  if (rc < 0) {
    release(r);
    requests_.erase(id);
    return rc;
  }
  // The look transmit queued arms the timer once it has read what is
  // waiting; timers only fire from the event loop, after that look.
  if (!lookPosted_) rearm();
  return id;
}

void SnmpEngine::release(Request& r) {
  if (r.pdu) snmp_free_pdu(r.pdu);
  if (r.spare) snmp_free_pdu(r.spare);
  r.pdu = r.spare = nullptr;
}

long SnmpEngine::transmit(long id, Request& r) {
  Channel* channel = channelWithRoom();
  if (!channel) return 0;
  snmp_pdu* pdu = std::exchange(r.pdu, nullptr);
  if (!address(pdu, r.target, r.community)) {
    snmp_free_pdu(pdu);
    return AP_E_ADDRESS;
  }
  // net-snmp frees what it sends: a request that may go again keeps a copy.
  if (r.triesLeft > 0 && !r.spare) r.spare = snmp_clone_pdu(pdu);
  setTimeout(channel->session, r.target.timeoutMs);
  long wire = snmp_sess_send(channel->session, pdu);
  if (wire == 0) {
    snmp_free_pdu(pdu);
    return AP_E_SEND;
  }
  ++channel->onWire;
  r.wireId = wire;
  sent_[wire] = id;
  lookSoon();
  return wire;
}

// One look at the sockets queued ahead of the event loop's other work.
void SnmpEngine::lookSoon() {
  if (lookPosted_) return;
  lookPosted_ = true;
  QCoreApplication::postEvent(this, new QEvent(lookEvent()), Qt::HighEventPriority);
}

bool SnmpEngine::event(QEvent* event) {
  if (event->type() != lookEvent()) return QObject::event(event);
  lookPosted_ = false;
  draining_ = true;
  // By index: a reply may open another socket meanwhile.
  for (size_t i = 0; i < channels_.size(); ++i) readWaiting(channels_[i].get());
  draining_ = false;
  drain();
  rearm();
  return true;
}

void SnmpEngine::sendWaiting() {
  bool sent = false;
  while (!waiting_.empty()) {
    const long id = waiting_.front();
    auto it = requests_.find(id);
    if (it == requests_.end()) {  // cancelled while waiting
      waiting_.pop_front();
      continue;
    }
    const long rc = transmit(id, it->second);
    if (rc == 0) break;  // every socket is full: the next answer makes room
    waiting_.pop_front();
    if (rc > 0) {
      sent = true;
      continue;
    }
    // It cannot go out at all: it fails like a request that got no answer.
    Reply reply = std::move(it->second.reply);
    release(it->second);
    requests_.erase(it);
    reply(AP_E_SEND, nullptr);
  }
  if (sent) rearm();
}

void SnmpEngine::cancel(long request) {
  auto it = requests_.find(request);
  if (it == requests_.end()) return;
  release(it->second);
  if (it->second.wireId) sent_.erase(it->second.wireId);
  requests_.erase(it);
}

bool SnmpEngine::retry(long id) {
  auto it = requests_.find(id);
  if (it == requests_.end()) return false;
  Request& r = it->second;
  if (r.triesLeft <= 0 || !r.spare) return false;
  --r.triesLeft;
  // The same request again, as net-snmp's own retries send it: a late
  // answer to an earlier try answers this one too.
  r.pdu = r.triesLeft > 0 ? snmp_clone_pdu(r.spare) : std::exchange(r.spare, nullptr);
  if (!r.pdu) return false;
  r.wireId = 0;
  const long rc = transmit(id, r);
  // Every socket full: it goes first once one has room.
  if (rc == 0) waiting_.push_front(id);
  return rc >= 0;
}

int SnmpEngine::sendSync(const Target& target, const std::string& community, snmp_pdu* pdu,
                         snmp_pdu** answer) {
  *answer = nullptr;
  if (!address(pdu, target, community)) {
    snmp_free_pdu(pdu);
    return AP_E_ADDRESS;
  }
  // One request at a time goes through this session: net-snmp's own
  // retries serve.
  setTimeout(sync_, target.timeoutMs, retriesOf(target));
  // The synchronous call frees the request in every case.
  int stat = snmp_sess_synch_response(sync_, pdu, answer);
  if (stat == STAT_SUCCESS && *answer) return AP_OK;
  if (*answer) {
    snmp_free_pdu(*answer);
    *answer = nullptr;
  }
  return stat == STAT_TIMEOUT ? AP_E_TIMEOUT : AP_E_SEND;
}

void SnmpEngine::defer(std::function<void()> work) {
  deferred_.push_back(std::move(work));
  if (!draining_ && !drainPosted_) {
    drainPosted_ = true;
    QMetaObject::invokeMethod(this, [this] {
      drainPosted_ = false;
      drain();
    }, Qt::QueuedConnection);
  }
}

int SnmpEngine::onPacket(int op, netsnmp_session*, int reqid, netsnmp_pdu* pdu, void* magic) {
  auto* channel = static_cast<Channel*>(magic);
  SnmpEngine* self = channel->engine;
  if (op == NETSNMP_CALLBACK_OP_RECEIVED_MESSAGE && pdu && pdu->command == SNMP_MSG_TRAP2) {
    // A device's notification, not an answer: it takes no request's room.
    const auto* from = static_cast<const netsnmp_indexed_addr_pair*>(pdu->transport_data);
    char text[INET_ADDRSTRLEN] = {};
    if (self->notice_ && from && pdu->transport_data_length >= static_cast<int>(sizeof(*from)) &&
        from->remote_addr.sa.sa_family == AF_INET &&
        inet_ntop(AF_INET, &from->remote_addr.sin.sin_addr, text, sizeof text))
      self->notice_(text, ntohs(from->remote_addr.sin.sin_port), pdu);
    return 1;
  }
  // net-snmp is done with this request, ours or cancelled: its room on the
  // socket is free again.
  if (channel->onWire > 0) --channel->onWire;
  auto sent = self->sent_.find(reqid);
  if (sent == self->sent_.end()) return 1;  // cancelled, or not ours
  const long id = sent->second;
  self->sent_.erase(sent);
  auto it = self->requests_.find(id);
  if (it == self->requests_.end()) return 1;
  if (op == NETSNMP_CALLBACK_OP_TIMED_OUT && self->retry(id)) return 1;
  it = self->requests_.find(id);
  if (it == self->requests_.end()) return 1;
  Reply reply = std::move(it->second.reply);
  release(it->second);
  self->requests_.erase(it);
  // The reply may send the next request of its transfer (net-snmp allows
  // that from here); completions meant for callers are deferred by it.
  if (op == NETSNMP_CALLBACK_OP_RECEIVED_MESSAGE)
    reply(AP_OK, pdu);
  else if (op == NETSNMP_CALLBACK_OP_TIMED_OUT)
    reply(AP_E_TIMEOUT, nullptr);
  else
    reply(AP_E_SEND, nullptr);
  self->sendWaiting();
  return 1;
}

void SnmpEngine::readSocket(Channel* channel) {
  draining_ = true;
  readWaiting(channel);
  draining_ = false;
  drain();
  rearm();
}

// Reads every datagram that is waiting, not one per wake-up: with many
// devices answering at once this saves a trip through the event loop each.
void SnmpEngine::readWaiting(Channel* channel) {
  netsnmp_transport* t = snmp_sess_transport(channel->session);
  for (;;) {
    pollfd p{t->sock, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0 || !(p.revents & POLLIN)) break;
    fd_set fds;
    FD_ZERO(&fds);
    FD_SET(t->sock, &fds);
    snmp_sess_read(channel->session, &fds);
  }
}

void SnmpEngine::timeOut() {
  draining_ = true;
  // By index: a reply may open another socket meanwhile.
  for (size_t i = 0; i < channels_.size(); ++i) snmp_sess_timeout(channels_[i]->session);
  draining_ = false;
  drain();
  rearm();
}

void SnmpEngine::drain() {
  // Completions may start new requests or close handles; take the queue
  // first so that work they defer runs in the same pass, in order.
  draining_ = true;
  while (!deferred_.empty()) {
    auto work = std::move(deferred_);
    deferred_.clear();
    for (auto& w : work) w();
  }
  draining_ = false;
}

void SnmpEngine::rearm() {
  // The nearest time-out of any socket.
  bool any = false;
  timeval next{};
  for (auto& c : channels_) {
    int fds = 0, block = 1;
    fd_set set;
    FD_ZERO(&set);
    timeval tv{};
    snmp_sess_select_info(c->session, &fds, &set, &tv, &block);
    if (block) continue;
    if (!any || timercmp(&tv, &next, <)) next = tv;
    any = true;
  }
  if (!any) {
    timer_->stop();
    return;
  }
  // Never more than a request may wait (a timer cannot take more than an
  // int of milliseconds; a longer wait would simply be checked again).
  const long ms =
      next.tv_sec >= kMaxTimeoutMs / 1000 ? kMaxTimeoutMs : next.tv_sec * 1000L + (next.tv_usec + 999) / 1000;
  timer_->start(static_cast<int>(std::clamp(ms, 0L, static_cast<long>(kMaxTimeoutMs))));
}

}  // namespace kav::aphelp
