// QxTFTPServer: one thread of its own serves the port and every transfer
// with poll(), so a busy or blocked event loop never stalls a device's
// upload and 80 000 blocks of a large file never queue on the user-interface
// thread.  Only the start and the end of each transfer cross over, as queued
// calls to the object's thread.
#include "QxTFTPServer.h"

#include <QDir>
#include <QFile>
#include <QMetaObject>
#include <QtGlobal>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "platform/qxtftp/packet.h"
#include "platform/qxtftp/receiver.h"
#include "platform/qxtftp/root_folder.h"

using namespace qxtftp;

namespace {

int64_t nowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Transfers in progress at once: enough for many devices, few enough that a
// flood of requests cannot exhaust the process's descriptors (three per
// transfer in progress, one per finished transfer still waiting).
constexpr size_t kMaxTransfers = 64;

bool samePeer(const sockaddr_in& a, const sockaddr_in& b) {
  return a.sin_addr.s_addr == b.sin_addr.s_addr && a.sin_port == b.sin_port;
}

QString peerText(const sockaddr_in& a) {
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &a.sin_addr, text, sizeof text);
  return QStringLiteral("%1:%2").arg(QString::fromLatin1(text)).arg(ntohs(a.sin_port));
}

void sendTo(int fd, const Bytes& packet, const sockaddr_in& to) {
  if (fd < 0 || packet.empty()) return;
  sendto(fd, packet.data(), packet.size(), MSG_DONTWAIT, reinterpret_cast<const sockaddr*>(&to),
         sizeof to);
}

// What the owner asked for with Expect().
struct Expected {
  std::string name;
  in_addr_t peer = 0;  // network order
  uint64_t maxSize = 0;
  std::string folder;
  int attempts = 0;
  bool busy = false;       // a transfer writes into its folder
  bool arrived = false;    // its file is complete
  bool withdrawn = false;  // ended while busy: the folder goes when the transfer does
  uint64_t heldBytes = 0;  // the arrived file's bytes, counted against the bounds
};

// The bytes held per source address and in all, shared by the server's
// thread (taking) and the owner's (releasing on withdrawal).
struct Holdings {
  std::map<in_addr_t, uint64_t> perSource;
  uint64_t total = 0;
  uint64_t perSourceLimit = QxTFTPServer::kDefaultBytesPerSource;
  uint64_t totalLimit = QxTFTPServer::kDefaultBytesTotal;

  bool take(in_addr_t source, uint64_t n) {
    uint64_t& mine = perSource[source];
    if (mine + n > perSourceLimit || total + n > totalLimit) return false;
    mine += n;
    total += n;
    return true;
  }
  void release(in_addr_t source, uint64_t n) {
    auto it = perSource.find(source);
    if (it == perSource.end()) return;
    const uint64_t k = std::min(n, it->second);
    it->second -= k;
    total -= std::min(k, total);
    if (it->second == 0) perSource.erase(it);
  }
};

// A sink that counts what it writes against the holdings; bytes of a file
// that does not arrive are given back, those of one that does stay with
// its request.
class BoundedSink : public Sink {
 public:
  BoundedSink(std::unique_ptr<Sink> inner, std::mutex& m, Holdings& holdings, in_addr_t source)
      : inner_(std::move(inner)), m_(m), holdings_(holdings), source_(source) {}
  ~BoundedSink() override { discard(); }

  bool write(const uint8_t* p, size_t n, std::string& error) override {
    {
      std::lock_guard lock(m_);
      if (!holdings_.take(source_, n)) {
        error = "The server holds all it takes from this address or in all";
        return false;
      }
    }
    taken_ += n;
    return inner_->write(p, n, error);
  }
  bool commit(std::string& error) override {
    committed_ = inner_->commit(error);
    return committed_;
  }
  void discard() override {
    inner_->discard();
    if (committed_ || !taken_) return;
    std::lock_guard lock(m_);
    holdings_.release(source_, taken_);
    taken_ = 0;
  }
  bool idle(std::string& error) override { return inner_->idle(error); }
  uint64_t taken() const { return taken_; }

 private:
  std::unique_ptr<Sink> inner_;
  std::mutex& m_;
  Holdings& holdings_;
  in_addr_t source_;
  uint64_t taken_ = 0;
  bool committed_ = false;
};

struct Transfer {
  uint64_t id = 0;
  uint64_t request = 0;
  int fd = -1;
  sockaddr_in peer{};
  std::string name;
  std::string path;
  std::unique_ptr<BoundedSink> sink;
  std::unique_ptr<Receiver> rx;
  bool reportedFinish = false;

  ~Transfer() {
    rx.reset();
    if (sink) sink->discard();  // nothing left behind unless committed
    if (fd >= 0) ::close(fd);
  }
};

void removeFolder(const std::string& folder) {
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}

}  // namespace

// Hidden: only the class itself leaves the library.
struct __attribute__((visibility("hidden"))) QxTFTPServer::Impl {
  QxTFTPServer* q = nullptr;

  // Shared with the server's thread.
  mutable std::mutex m;
  Timing timing;
  unsigned maxClientTimeout = kDefaultMaxClientTimeout;
  size_t transfersPerSource = kDefaultTransfersPerSource;
  Holdings holdings;
  std::set<uint64_t> aborts;       // transfers the owner ended
  std::set<uint64_t> withdrawals;  // busy requests the owner ended
  std::map<uint64_t, Expected> requests;
  uint64_t nextRequest = 1;
  std::string rootPath;

  // The object's thread only.
  MsgCallback callback;
  QString error;
  bool portRefused = false;
  int port = 0;
  QString address;

  std::atomic<int> active{0};
  std::atomic<bool> stopping{false};
  std::atomic<bool> running{false};
  int listenFd = -1;
  int wakeFd = -1;
  std::thread worker;

  // The server's thread only.
  uint64_t nextId = 1;
  std::vector<std::unique_ptr<Transfer>> transfers;
  std::vector<QxTFTPMsg> outbox;  // posted once the iteration's work is done
  Bytes buffer = Bytes(65536 + 4);

  void loop();
  void onRequest(int64_t now);
  void onTransferPacket(Transfer& t, int64_t now);
  void startTransfer(const Request& request, const sockaddr_in& from, const in_addr& local,
                     size_t size, int64_t now);
  void endAttempt(uint64_t request, bool arrived, uint64_t bytes);
  void post(QxTFTPMsg msg) { outbox.push_back(std::move(msg)); }
  void flush();
  void deliver(QxTFTPMsg& msg);
  QxTFTPMsg message(const Transfer& t, QxTFTPMsg::Kind kind) const;
  void wake() const {
    const uint64_t one = 1;
    if (wakeFd >= 0) (void)!::write(wakeFd, &one, sizeof one);
  }
};

QxTFTPMsg QxTFTPServer::Impl::message(const Transfer& t, QxTFTPMsg::Kind kind) const {
  QxTFTPMsg msg;
  msg.kind = kind;
  msg.transferId = t.id;
  msg.requestId = t.request;
  msg.fileName = QString::fromStdString(t.name);
  if (kind == QxTFTPMsg::Finished) msg.filePath = QFile::decodeName(t.path.c_str());
  msg.peer = peerText(t.peer);
  msg.bytes = t.rx ? t.rx->bytesReceived() : 0;
  if (kind == QxTFTPMsg::Failed && t.rx) msg.errorString = QString::fromStdString(t.rx->error());
  return msg;
}

void QxTFTPServer::Impl::flush() {
  // Queued to the object's thread; dropped by Qt if the object is gone.
  for (QxTFTPMsg& msg : outbox)
    QMetaObject::invokeMethod(
        q, [this, msg = std::move(msg)]() mutable { deliver(msg); }, Qt::QueuedConnection);
  outbox.clear();
}

void QxTFTPServer::Impl::deliver(QxTFTPMsg& msg) {
  if (msg.kind == QxTFTPMsg::Stopped) error = msg.errorString;
  if (!callback) return;
  bool abort = false;
  callback(&msg, abort);
  if (abort && msg.kind == QxTFTPMsg::Started) {
    std::lock_guard lock(m);
    aborts.insert(msg.transferId);
    wake();
  }
}

void QxTFTPServer::Impl::endAttempt(uint64_t request, bool arrived, uint64_t bytes) {
  std::string gone;
  {
    std::lock_guard lock(m);
    auto it = requests.find(request);
    if (it == requests.end()) return;
    Expected& e = it->second;
    e.busy = false;
    if (arrived) {
      e.arrived = true;
      e.heldBytes = bytes;
    }
    if (!e.withdrawn) return;
    holdings.release(e.peer, e.heldBytes);
    gone = e.folder;
    requests.erase(it);
  }
  removeFolder(gone);
}

void QxTFTPServer::Impl::startTransfer(const Request& request, const sockaddr_in& from,
                                       const in_addr& local, size_t size, int64_t now) {
  // Requests that match nothing asked for get an answer no larger than
  // themselves; the device's own get the whole reason.
  auto refuseStranger = [&](uint16_t code, const std::string& text) {
    sendTo(listenFd, makeErrorWithin(code, text, size), from);
  };
  auto refuse = [&](const Refusal& r) { sendTo(listenFd, makeError(r.code, r.text), from); };
  if (request.opcode == kRrq) {
    refuseStranger(kAccessViolation, "Read requests are refused");
    return;
  }
  for (auto& t : transfers) {
    if (!samePeer(t->peer, from) || t->rx->state() == Receiver::State::Done ||
        t->rx->state() == Receiver::State::Failed)
      continue;
    // A client that sends its next file from the same port (tftp-hpa's
    // does) has seen its last file through: the old transfer ends.
    if (t->rx->finished()) {
      t->rx->stopWaiting();
      continue;
    }
    // A repeated request from a client whose first answer was lost: answer
    // again from the transfer already made for it instead of starting
    // another.  Once data flows, a repeat is a late copy and is dropped.
    if (!t->rx->anyData()) sendTo(t->fd, t->rx->firstReply(), t->peer);
    return;
  }
  const in_addr_t source = from.sin_addr.s_addr;
  auto unfinished = [&](bool sameSource) {
    return static_cast<size_t>(std::count_if(transfers.begin(), transfers.end(), [&](const auto& t) {
      return !t->rx->finished() && (!sameSource || t->peer.sin_addr.s_addr == source);
    }));
  };
  auto t = std::make_unique<Transfer>();
  TransferParams params;
  Timing timingNow;
  uint64_t maxSize = 0;
  {
    std::lock_guard lock(m);
    auto match = std::find_if(requests.begin(), requests.end(), [&](const auto& r) {
      return !r.second.withdrawn && r.second.peer == source && r.second.name == request.filename;
    });
    if (match == requests.end()) {
      refuseStranger(kAccessViolation, "No such file is expected from this address");
      return;
    }
    Expected& e = match->second;
    const std::string& name = e.name;
    if (e.arrived) return refuse({kFileExists, "\"" + name + "\" has arrived already"});
    if (e.busy) return refuse({kNotDefined, "\"" + name + "\" is being received already"});
    // The owner hears of other refusals of what it asked for: they end an
    // attempt of the device before any transfer starts.
    auto refuseAttempt = [&](const Refusal& r) {
      refuse(r);
      QxTFTPMsg msg;
      msg.kind = QxTFTPMsg::Failed;
      msg.requestId = match->first;
      msg.fileName = QString::fromStdString(name);
      msg.peer = peerText(from);
      msg.errorString = QString::fromStdString(r.text);
      post(std::move(msg));
    };
    if (e.attempts >= kAttemptsPerRequest)
      return refuseAttempt({kNotDefined, "Too many attempts to send \"" + name + "\""});
    // Finished transfers waiting for a repeat of their last block hold only
    // their socket; they count towards a looser bound.
    if (unfinished(true) >= transfersPerSource)
      return refuseAttempt({kNotDefined, "Too many transfers from this address at once, try again later"});
    if (unfinished(false) >= kMaxTransfers || transfers.size() >= 4 * kMaxTransfers)
      return refuseAttempt({kNotDefined, "Server busy, try again later"});
    Refusal refusal;
    if (!negotiate(request, e.maxSize, maxClientTimeout, params, refusal)) return refuseAttempt(refusal);
    RootFolder folder;
    std::string why;
    if (!folder.open(e.folder, why)) return refuseAttempt({kNotDefined, "The server has lost its folder"});
    auto sink = folder.createFile(e.name, refusal);
    if (!sink) return refuseAttempt(refusal);
    t->sink = std::make_unique<BoundedSink>(std::move(sink), m, holdings, source);
    t->path = e.folder + "/" + e.name;
    t->request = match->first;
    timingNow = timing;
    maxSize = e.maxSize;
    e.busy = true;
    ++e.attempts;
  }
  // Each transfer talks from a port of its own (its transfer identifier), on
  // the address the client sent its request to.
  t->fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  sockaddr_in self{};
  self.sin_family = AF_INET;
  self.sin_addr = local;
  if (t->fd < 0 || bind(t->fd, reinterpret_cast<sockaddr*>(&self), sizeof self) != 0) {
    refuse({kNotDefined, "Server out of resources"});
    t->peer = from;
    t->name = request.filename;
    QxTFTPMsg msg = message(*t, QxTFTPMsg::Failed);
    msg.errorString = QStringLiteral("Server out of resources");
    const uint64_t id = t->request;
    t.reset();  // discards the temporary file
    endAttempt(id, false, 0);
    post(std::move(msg));
    return;
  }
  t->id = nextId++;
  t->peer = from;
  t->name = request.filename;
  t->rx = std::make_unique<Receiver>(params, timingNow, maxSize, *t->sink, now);
  sendTo(t->fd, t->rx->firstReply(), t->peer);
  post(message(*t, QxTFTPMsg::Started));
  transfers.push_back(std::move(t));
  active = static_cast<int>(transfers.size());
}

void QxTFTPServer::Impl::onRequest(int64_t now) {
  sockaddr_in from{};
  iovec iov{buffer.data(), buffer.size()};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))];
  msghdr mh{};
  mh.msg_name = &from;
  mh.msg_namelen = sizeof from;
  mh.msg_iov = &iov;
  mh.msg_iovlen = 1;
  mh.msg_control = control;
  mh.msg_controllen = sizeof control;
  const ssize_t n = recvmsg(listenFd, &mh, MSG_DONTWAIT);
  if (n < 0 || mh.msg_namelen < sizeof from || from.sin_family != AF_INET) return;
  in_addr local{};
  local.s_addr = htonl(INADDR_ANY);
  for (cmsghdr* c = CMSG_FIRSTHDR(&mh); c; c = CMSG_NXTHDR(&mh, c))
    if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_PKTINFO)
      local = reinterpret_cast<const in_pktinfo*>(CMSG_DATA(c))->ipi_spec_dst;  // ours, also for a broadcast
  // Anything but a readable request is junk and gets no answer: errors
  // must not be answered, and answering the rest would let a forged source
  // aim the server at a third party.
  if (n == 0 || (mh.msg_flags & MSG_TRUNC)) return;
  const uint8_t* p = buffer.data();
  const uint16_t op = opcodeOf(p, static_cast<size_t>(n));
  if (op != kRrq && op != kWrq) return;
  Request request;
  std::string why;
  if (!parseRequest(p, static_cast<size_t>(n), request, why)) return;
  startTransfer(request, from, local, static_cast<size_t>(n), now);
}

void QxTFTPServer::Impl::onTransferPacket(Transfer& t, int64_t now) {
  sockaddr_in from{};
  socklen_t len = sizeof from;
  const ssize_t n = recvfrom(t.fd, buffer.data(), buffer.size(), MSG_DONTWAIT,
                             reinterpret_cast<sockaddr*>(&from), &len);
  if (n < 0) return;
  if (!samePeer(from, t.peer)) {
    // Another client's packet must not disturb this transfer (RFC 1350);
    // its answer is no larger than it.
    if (opcodeOf(buffer.data(), static_cast<size_t>(n)) != kError)
      sendTo(t.fd, makeErrorWithin(kUnknownTid, "Unknown transfer ID", static_cast<size_t>(n)), from);
    return;
  }
  Bytes reply;
  t.rx->onPacket(buffer.data(), static_cast<size_t>(n), now, reply);
  sendTo(t.fd, reply, t.peer);
  t.rx->afterReply(reply);
  sendTo(t.fd, reply, t.peer);
}

void QxTFTPServer::Impl::loop() {
  std::vector<pollfd> fds;
  QString failure;
  while (!stopping) {
    int64_t now = nowMs();
    int64_t next = INT64_MAX;
    for (auto& t : transfers) next = std::min(next, t->rx->deadline());
    const int timeout =
        next == INT64_MAX ? -1 : static_cast<int>(std::clamp<int64_t>(next - now, 0, 60000));
    fds.clear();
    fds.push_back({wakeFd, POLLIN, 0});
    fds.push_back({listenFd, POLLIN, 0});
    for (auto& t : transfers) fds.push_back({t->fd, POLLIN, 0});
    if (poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) {
      failure = QStringLiteral("The TFTP server stopped: %1").arg(QString::fromLocal8Bit(strerror(errno)));
      break;
    }
    if (stopping) break;
    now = nowMs();
    Bytes reply;
    if (fds[0].revents) {
      uint64_t count;
      (void)!::read(wakeFd, &count, sizeof count);
      std::set<uint64_t> ids, requestIds;
      {
        std::lock_guard lock(m);
        ids.swap(aborts);
        requestIds.swap(withdrawals);
      }
      for (auto& t : transfers)
        if ((ids.count(t->id) || requestIds.count(t->request)) &&
            t->rx->state() == Receiver::State::Receiving) {
          t->rx->cancel("Transfer stopped by the server", reply);
          sendTo(t->fd, reply, t->peer);
        }
    }
    const size_t known = transfers.size();  // requests below may add more
    for (size_t i = 0; i < known; ++i)
      if (fds[2 + i].revents) onTransferPacket(*transfers[i], now);
    if (fds[1].revents) onRequest(now);
    for (auto& t : transfers) {
      if (now >= t->rx->deadline()) {
        t->rx->onTimer(now, reply);
        sendTo(t->fd, reply, t->peer);
      }
      if (t->rx->finished() && !t->reportedFinish) {
        t->reportedFinish = true;
        endAttempt(t->request, true, t->sink->taken());
        post(message(*t, QxTFTPMsg::Finished));
      }
    }
    // Ended transfers go (socket closed, partial file removed) before their
    // owner hears of them.
    std::vector<uint64_t> failedRequests;
    const size_t before = transfers.size();
    std::erase_if(transfers, [&](const std::unique_ptr<Transfer>& t) {
      const auto state = t->rx->state();
      if (state == Receiver::State::Failed) {
        post(message(*t, QxTFTPMsg::Failed));
        if (!t->reportedFinish) failedRequests.push_back(t->request);
      }
      return state == Receiver::State::Failed || state == Receiver::State::Done;
    });
    for (uint64_t request : failedRequests) endAttempt(request, false, 0);
    if (transfers.size() != before) active = static_cast<int>(transfers.size());
    flush();
  }
  for (auto& t : transfers)
    if (!t->reportedFinish) endAttempt(t->request, false, 0);
  transfers.clear();  // removes the temporary files of unfinished transfers
  active = 0;
  outbox.clear();
  if (!failure.isEmpty()) {
    running = false;
    QxTFTPMsg msg;
    msg.kind = QxTFTPMsg::Stopped;
    msg.errorString = failure;
    post(msg);
    flush();
  }
}

QxTFTPServer::QxTFTPServer(QObject* parent) : QObject(parent), d(std::make_unique<Impl>()) {
  d->q = this;
}

QxTFTPServer::~QxTFTPServer() { Stop(); }

void QxTFTPServer::SetTimeout(unsigned long intervalMs, int retries) {
  std::lock_guard lock(d->m);
  d->timing.intervalMs = static_cast<int64_t>(std::clamp<unsigned long>(intervalMs, 1, 255000));
  d->timing.retries = std::clamp(retries, 0, 100);
}

void QxTFTPServer::SetTransferringMsgCallback(MsgCallback callback) {
  d->callback = std::move(callback);
}

void QxTFTPServer::SetMaxClientTimeout(unsigned seconds) {
  std::lock_guard lock(d->m);
  d->maxClientTimeout = std::clamp(seconds, 1u, 255u);
}

void QxTFTPServer::SetLimits(int transfersPerSource, quint64 bytesPerSource, quint64 bytesTotal) {
  std::lock_guard lock(d->m);
  d->transfersPerSource = static_cast<size_t>(std::max(transfersPerSource, 1));
  d->holdings.perSourceLimit = bytesPerSource;
  d->holdings.totalLimit = bytesTotal;
}

bool QxTFTPServer::Run(const QString& root, int port, const QString& address) {
  Stop();
  d->error.clear();
  d->portRefused = false;
  auto failed = [&](const QString& text) {
    d->error = text;
    qWarning("qxTftp: %s", qPrintable(text));
    Stop();
    return false;
  };
  if (port < 0 || port > 65535) return failed(QStringLiteral("%1 is not a UDP port").arg(port));
  in_addr listenAddress{};
  listenAddress.s_addr = htonl(INADDR_ANY);
  if (!address.isEmpty() && inet_pton(AF_INET, address.toLatin1().constData(), &listenAddress) != 1)
    return failed(QStringLiteral("\"%1\" is not an IPv4 address").arg(address));
  if (root.isEmpty() || !QDir().mkpath(root))
    return failed(QStringLiteral("The TFTP server cannot make its folder \"%1\"").arg(root));
  d->listenFd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  const int on = 1;
  if (d->listenFd < 0 || setsockopt(d->listenFd, IPPROTO_IP, IP_PKTINFO, &on, sizeof on) != 0)
    return failed(QStringLiteral("The TFTP server cannot open a socket: %1")
                      .arg(QString::fromLocal8Bit(strerror(errno))));
  sockaddr_in self{};
  self.sin_family = AF_INET;
  self.sin_addr = listenAddress;
  self.sin_port = htons(static_cast<uint16_t>(port));
  if (bind(d->listenFd, reinterpret_cast<sockaddr*>(&self), sizeof self) != 0) {
    const int e = errno;
    const QString where = address.isEmpty() ? QString() : QStringLiteral(" of %1").arg(address);
    QString text = QStringLiteral("The TFTP server cannot use UDP port %1%2: %3")
                       .arg(port)
                       .arg(where, QString::fromLocal8Bit(strerror(e)));
    if (e == EACCES) text += QStringLiteral(" (ports below 1024 need administrator rights)");
    else if (e == EADDRINUSE) text += QStringLiteral(" (another program uses it)");
    else if (e == EADDRNOTAVAIL) text += QStringLiteral(" (no interface of this computer has that address)");
    const bool portProblem = e == EACCES || e == EADDRINUSE;
    failed(text);
    d->portRefused = portProblem;
    return false;
  }
  socklen_t len = sizeof self;
  getsockname(d->listenFd, reinterpret_cast<sockaddr*>(&self), &len);
  d->wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (d->wakeFd < 0)
    return failed(QStringLiteral("The TFTP server cannot start: %1").arg(QString::fromLocal8Bit(strerror(errno))));
  {
    std::lock_guard lock(d->m);
    d->rootPath = QFile::encodeName(QDir(root).absolutePath()).toStdString();
  }
  d->port = ntohs(self.sin_port);
  d->address = address;
  d->stopping = false;
  d->running = true;
  d->worker = std::thread([this] { d->loop(); });
  return true;
}

void QxTFTPServer::Stop() {
  if (d->worker.joinable()) {
    d->stopping = true;
    d->wake();
    d->worker.join();
  }
  d->running = false;
  if (d->listenFd >= 0) ::close(d->listenFd);
  if (d->wakeFd >= 0) ::close(d->wakeFd);
  d->listenFd = d->wakeFd = -1;
  d->port = 0;
  d->address.clear();
  d->active = 0;
  std::vector<std::string> folders;
  {
    std::lock_guard lock(d->m);
    d->aborts.clear();
    d->withdrawals.clear();
    for (const auto& [id, e] : d->requests) folders.push_back(e.folder);
    d->requests.clear();
    d->holdings.perSource.clear();
    d->holdings.total = 0;
  }
  for (const std::string& folder : folders) removeFolder(folder);
}

quint64 QxTFTPServer::Expect(const QString& fileName, const QString& peerAddress, quint64 maxSize) {
  if (!IsRunning()) {
    d->error = QStringLiteral("The TFTP server is not running");
    return 0;
  }
  const std::string name = fileName.toStdString();
  if (!isPlainFileName(name)) {
    d->error = QStringLiteral("\"%1\" is not a plain file name").arg(fileName);
    return 0;
  }
  in_addr peer{};
  if (inet_pton(AF_INET, peerAddress.toLatin1().constData(), &peer) != 1) {
    d->error = QStringLiteral("\"%1\" is not an IPv4 address").arg(peerAddress);
    return 0;
  }
  std::string folder;
  {
    std::lock_guard lock(d->m);
    folder = d->rootPath;
  }
  folder += "/request-XXXXXX";
  if (!mkdtemp(folder.data())) {  // mode 0700
    d->error = QStringLiteral("The TFTP server cannot make a folder for \"%1\": %2")
                   .arg(fileName, QString::fromLocal8Bit(strerror(errno)));
    return 0;
  }
  std::lock_guard lock(d->m);
  const uint64_t id = d->nextRequest++;
  Expected& e = d->requests[id];
  e.name = name;
  e.peer = peer.s_addr;
  e.maxSize = maxSize;
  e.folder = folder;
  return id;
}

QString QxTFTPServer::RequestFolder(quint64 request) const {
  std::lock_guard lock(d->m);
  auto it = d->requests.find(request);
  return it == d->requests.end() || it->second.withdrawn ? QString()
                                                         : QFile::decodeName(it->second.folder.c_str());
}

void QxTFTPServer::Withdraw(quint64 request) {
  std::string gone;
  {
    std::lock_guard lock(d->m);
    auto it = d->requests.find(request);
    if (it == d->requests.end() || it->second.withdrawn) return;
    Expected& e = it->second;
    e.withdrawn = true;
    if (e.busy) {  // the server's thread removes the folder once the transfer is cut
      d->withdrawals.insert(request);
      d->wake();
      return;
    }
    d->holdings.release(e.peer, e.heldBytes);
    gone = e.folder;
    d->requests.erase(it);
  }
  removeFolder(gone);
}

int QxTFTPServer::OutstandingRequests() const {
  std::lock_guard lock(d->m);
  return static_cast<int>(std::count_if(d->requests.begin(), d->requests.end(),
                                        [](const auto& r) { return !r.second.withdrawn; }));
}

bool QxTFTPServer::IsRunning() const { return d->running; }
int QxTFTPServer::Port() const { return d->port; }
QString QxTFTPServer::Address() const { return d->address; }
QString QxTFTPServer::ErrorString() const { return d->error; }
bool QxTFTPServer::PortRefused() const { return d->portRefused; }
int QxTFTPServer::ActiveTransfers() const { return d->active; }
