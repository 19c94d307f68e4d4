// QxTFTPServer: one thread of its own serves the port and every transfer
// with poll(), so a busy or blocked event loop never stalls a device's
// upload and 80 000 blocks of a large file never queue on the user-interface
// thread.  Only the start and the end of each transfer cross over, as queued
// calls to the object's thread.
#include "QxTFTPServer.h"

#include <QDir>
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

struct Transfer {
  uint64_t id = 0;
  int fd = -1;
  sockaddr_in peer{};
  std::string name;
  std::unique_ptr<Sink> sink;
  std::unique_ptr<Receiver> rx;
  bool reportedFinish = false;

  ~Transfer() {
    rx.reset();
    if (sink) sink->discard();  // nothing left behind unless committed
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

// Hidden: only the class itself leaves the library.
struct __attribute__((visibility("hidden"))) QxTFTPServer::Impl {
  QxTFTPServer* q = nullptr;

  // Settings; the thread reads them when a transfer starts.
  mutable std::mutex m;
  Timing timing;
  uint64_t maxFileSize = kDefaultMaxFileSize;
  std::set<uint64_t> aborts;

  // The object's thread only.
  MsgCallback callback;
  QString error;
  int port = 0;

  std::atomic<int> active{0};
  std::atomic<bool> stopping{false};
  int listenFd = -1;
  int wakeFd = -1;
  RootFolder root;
  std::thread worker;

  // The server's thread only.
  uint64_t nextId = 1;
  std::vector<std::unique_ptr<Transfer>> transfers;
  Bytes buffer = Bytes(65536 + 4);

  void loop();
  void onRequest(int64_t now);
  void onTransferPacket(Transfer& t, int64_t now);
  void startTransfer(const Request& request, const sockaddr_in& from, const in_addr& local,
                     int64_t now);
  void post(QxTFTPMsg msg);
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
  msg.fileName = QString::fromStdString(t.name);
  msg.peer = peerText(t.peer);
  msg.bytes = t.rx ? t.rx->bytesReceived() : 0;
  if (kind == QxTFTPMsg::Failed && t.rx) msg.errorString = QString::fromStdString(t.rx->error());
  return msg;
}

void QxTFTPServer::Impl::post(QxTFTPMsg msg) {
  // Queued to the object's thread; dropped by Qt if the object is gone.
  QMetaObject::invokeMethod(
      q, [this, msg]() mutable { deliver(msg); }, Qt::QueuedConnection);
}

void QxTFTPServer::Impl::deliver(QxTFTPMsg& msg) {
  if (!callback) return;
  bool abort = false;
  callback(&msg, abort);
  if (abort && msg.kind == QxTFTPMsg::Started) {
    std::lock_guard lock(m);
    aborts.insert(msg.transferId);
    wake();
  }
}

void QxTFTPServer::Impl::startTransfer(const Request& request, const sockaddr_in& from,
                                       const in_addr& local, int64_t now) {
  auto refuse = [&](const Refusal& r) { sendTo(listenFd, makeError(r.code, r.text), from); };
  if (request.opcode == kRrq) {
    refuse({kAccessViolation, "This server only takes files; read requests are refused"});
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
  // Finished transfers waiting for a repeat of their last block hold only
  // their socket; they count towards a looser bound.
  const auto unfinished = std::count_if(transfers.begin(), transfers.end(),
                                        [](const auto& t) { return !t->rx->finished(); });
  if (static_cast<size_t>(unfinished) >= kMaxTransfers || transfers.size() >= 4 * kMaxTransfers) {
    refuse({kNotDefined, "Server busy, try again later"});
    return;
  }
  Timing timingNow;
  uint64_t maxSize;
  {
    std::lock_guard lock(m);
    timingNow = timing;
    maxSize = maxFileSize;
  }
  TransferParams params;
  Refusal refusal;
  if (!negotiate(request, maxSize, params, refusal)) {
    refuse(refusal);
    return;
  }
  auto t = std::make_unique<Transfer>();
  t->sink = root.createFile(request.filename, refusal);
  if (!t->sink) {
    refuse(refusal);
    return;
  }
  // Each transfer talks from a port of its own (its transfer identifier), on
  // the address the client sent its request to.
  t->fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  sockaddr_in self{};
  self.sin_family = AF_INET;
  self.sin_addr = local;
  if (t->fd < 0 || bind(t->fd, reinterpret_cast<sockaddr*>(&self), sizeof self) != 0) {
    refuse({kNotDefined, "Server out of resources"});
    return;  // t discards its temporary file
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
  if (n > 0 && (mh.msg_flags & MSG_TRUNC)) {
    sendTo(listenFd, makeError(kIllegalOperation, "Request too long"), from);
    return;
  }
  const uint8_t* p = buffer.data();
  const uint16_t op = opcodeOf(p, static_cast<size_t>(n));
  switch (op) {
    case kError:  // never answer an error with an error
      return;
    case kRrq:
    case kWrq: {
      Request request;
      std::string why;
      if (!parseRequest(p, static_cast<size_t>(n), request, why)) {
        sendTo(listenFd, makeError(kIllegalOperation, "Malformed request: " + why), from);
        return;
      }
      startTransfer(request, from, local, now);
      return;
    }
    case kData:
    case kAck:
    case kOack:
      sendTo(listenFd, makeError(kUnknownTid, "Unknown transfer ID"), from);
      return;
    default:
      sendTo(listenFd, makeError(kIllegalOperation, n < 4 ? "Malformed packet" : "Illegal TFTP operation"),
             from);
  }
}

void QxTFTPServer::Impl::onTransferPacket(Transfer& t, int64_t now) {
  sockaddr_in from{};
  socklen_t len = sizeof from;
  const ssize_t n = recvfrom(t.fd, buffer.data(), buffer.size(), MSG_DONTWAIT,
                             reinterpret_cast<sockaddr*>(&from), &len);
  if (n < 0) return;
  if (!samePeer(from, t.peer)) {
    // Another client's packet must not disturb this transfer (RFC 1350).
    if (opcodeOf(buffer.data(), static_cast<size_t>(n)) != kError)
      sendTo(t.fd, makeError(kUnknownTid, "Unknown transfer ID"), from);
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
    if (poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) break;
    if (stopping) break;
    now = nowMs();
    Bytes reply;
    if (fds[0].revents) {
      uint64_t count;
      (void)!::read(wakeFd, &count, sizeof count);
      std::set<uint64_t> ids;
      {
        std::lock_guard lock(m);
        ids.swap(aborts);
      }
      for (auto& t : transfers)
        if (ids.count(t->id) && t->rx->state() == Receiver::State::Receiving) {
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
        post(message(*t, QxTFTPMsg::Finished));
      }
    }
    const size_t before = transfers.size();
    std::erase_if(transfers, [&](const std::unique_ptr<Transfer>& t) {
      const auto state = t->rx->state();
      if (state == Receiver::State::Failed) post(message(*t, QxTFTPMsg::Failed));
      return state == Receiver::State::Failed || state == Receiver::State::Done;
    });
    if (transfers.size() != before) active = static_cast<int>(transfers.size());
  }
  transfers.clear();  // removes the temporary files of unfinished transfers
  active = 0;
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

void QxTFTPServer::SetMaxFileSize(quint64 bytes) {
  std::lock_guard lock(d->m);
  d->maxFileSize = bytes;
}

quint64 QxTFTPServer::MaxFileSize() const {
  std::lock_guard lock(d->m);
  return d->maxFileSize;
}

bool QxTFTPServer::Run(const QString& root, int port) {
  Stop();
  d->error.clear();
  auto failed = [&](const QString& text) {
    d->error = text;
    qWarning("qxTftp: %s", qPrintable(text));
    Stop();
    return false;
  };
  if (port < 0 || port > 65535) return failed(QStringLiteral("%1 is not a UDP port").arg(port));
  if (root.isEmpty() || !QDir().mkpath(root))
    return failed(QStringLiteral("The TFTP server cannot make its folder \"%1\"").arg(root));
  std::string why;
  if (!d->root.open(QFile::encodeName(root).toStdString(), why))
    return failed(QStringLiteral("The TFTP server cannot use its folder: %1").arg(QString::fromStdString(why)));
  d->listenFd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  const int on = 1;
  if (d->listenFd < 0 || setsockopt(d->listenFd, IPPROTO_IP, IP_PKTINFO, &on, sizeof on) != 0)
    return failed(QStringLiteral("The TFTP server cannot open a socket: %1")
                      .arg(QString::fromLocal8Bit(strerror(errno))));
  sockaddr_in self{};
  self.sin_family = AF_INET;
  self.sin_addr.s_addr = htonl(INADDR_ANY);
  self.sin_port = htons(static_cast<uint16_t>(port));
  if (bind(d->listenFd, reinterpret_cast<sockaddr*>(&self), sizeof self) != 0) {
    const int e = errno;
    QString text = QStringLiteral("The TFTP server cannot use UDP port %1: %2")
                       .arg(port)
                       .arg(QString::fromLocal8Bit(strerror(e)));
    if (e == EACCES) text += QStringLiteral(" (ports below 1024 need administrator rights)");
    else if (e == EADDRINUSE) text += QStringLiteral(" (another program uses it)");
    return failed(text);
  }
  socklen_t len = sizeof self;
  getsockname(d->listenFd, reinterpret_cast<sockaddr*>(&self), &len);
  d->wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (d->wakeFd < 0)
    return failed(QStringLiteral("The TFTP server cannot start: %1").arg(QString::fromLocal8Bit(strerror(errno))));
  d->port = ntohs(self.sin_port);
  d->stopping = false;
  d->worker = std::thread([this] { d->loop(); });
  return true;
}

void QxTFTPServer::Stop() {
  if (d->worker.joinable()) {
    d->stopping = true;
    d->wake();
    d->worker.join();
  }
  if (d->listenFd >= 0) ::close(d->listenFd);
  if (d->wakeFd >= 0) ::close(d->wakeFd);
  d->listenFd = d->wakeFd = -1;
  d->root.close();
  d->port = 0;
  d->active = 0;
  std::lock_guard lock(d->m);
  d->aborts.clear();
}

bool QxTFTPServer::IsRunning() const { return d->worker.joinable(); }
int QxTFTPServer::Port() const { return d->port; }
QString QxTFTPServer::ErrorString() const { return d->error; }
int QxTFTPServer::ActiveTransfers() const { return d->active; }
