// The SNMP engine of the device access library: net-snmp underneath, the Qt
// event loop on top.
//
// Asynchronous requests share a few UDP sockets: each PDU carries its own
// destination, so any number of devices can be asked at once without a
// socket per device.  Answers are read when a socket becomes readable (a
// QSocketNotifier) and time-outs fire from a QTimer, both on the thread of
// the event loop.  Synchronous requests use a socket of their own, so a
// blocking request never consumes, or delivers, the answers of
// asynchronous ones.
//
// Requests on the wire: each socket carries at most as many requests as its
// receive buffer holds answers, so a burst of answers that arrives while the
// event loop is busy elsewhere waits in the buffer instead of being dropped.
// The buffer is asked as large as the system allows; when that is not large
// enough for the requests at hand, another socket opens, up to kMaxSockets.
// Only past all of them do requests wait in a queue.  So a fleet of silent
// devices is asked all at once and costs one time-out, not one per window.
//
// Answers that arrive while the event loop is busy (a page switch sends its
// read, then shows the page) are read as soon as it gets back, before the
// other work that piled up meanwhile (the repaint of the window): a request
// sent also queues one look at the sockets, ahead of that work.
#pragma once

#include <QObject>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct snmp_pdu;
struct snmp_session;
class QSocketNotifier;
class QTimer;

namespace kav::aphelp {

// Where one request goes; copied from its session when the request starts.
struct Target {
  std::string address;
  int port = 161;
  std::string readCommunity;
  std::string writeCommunity;
  int timeoutMs = 1000;
  // Requests sent again after a time-out before the device counts as
  // silent: a lossy link costs a time-out, not the operation.
  int retries = 0;
};

class SnmpEngine : public QObject {
 public:
  // status 0 with the device's answer, or AP_E_TIMEOUT / AP_E_SEND without.
  // The answer belongs to the engine and lives only during the call.
  using Reply = std::function<void(int status, snmp_pdu* answer)>;

  // AP_OK or an error code.  receiveBuffer: what each socket asks for.
  static int start(int receiveBuffer = kReceiveBuffer);
  static void stop();
  static SnmpEngine* instance();  // null while stopped

  // Sends pdu (taken over in every case) to target with the given community.
  // Returns a request number > 0, or an error code (the reply is then never
  // called).  The reply runs later, from the event loop.
  long sendAsync(const Target& target, const std::string& community, snmp_pdu* pdu, Reply reply);
  // Forgets a request in flight: its reply will not be called.
  void cancel(long request);
  // Sends pdu (taken over) and waits for the answer; on success *answer
  // receives it and the caller frees it with snmp_free_pdu.
  int sendSync(const Target& target, const std::string& community, snmp_pdu* pdu, snmp_pdu** answer);

  // Notifications that devices send to the sockets of asynchronous requests
  // (a device telling whoever started a transfer that it has ended): the
  // handler runs from the event loop with the sender's address and port and
  // the notification, which lives only during the call.
  using Notice = std::function<void(const std::string& address, int port, snmp_pdu* notice)>;
  void setNoticeHandler(Notice handler) { notice_ = std::move(handler); }

  // Work queued to run from the event loop after the current processing,
  // such as completions of requests that failed before anything was sent.
  void defer(std::function<void()> work);

  // Requests on the wire now, queued behind them, and the sockets carrying them.
  size_t inFlight() const { return sent_.size(); }
  size_t queued() const { return waiting_.size(); }
  size_t sockets() const { return channels_.size(); }
  // Requests one socket carries at once (from its receive buffer).
  size_t socketWindow() const { return window_; }

  // The receive buffer asked for each socket; the system may give less.
  static constexpr int kReceiveBuffer = 8 << 20;
  // What one answer takes of a receive buffer: a datagram of up to about
  // 1.4 KB (most answers) costs the kernel some 2.3 KB of it.
  static constexpr int kAnswerCost = 2400;
  // Per socket at most this many: net-snmp looks an answer's request up
  // in a list, so longer lists cost more per answer.
  static constexpr size_t kMaxSocketWindow = 512;
  static constexpr size_t kMaxSockets = 16;

  // The longest a request waits for its answer, in milliseconds (ten
  // minutes); a longer time-out given to a session waits this long.
  static constexpr int kMaxTimeoutMs = 600000;
  // The most times a request is sent again; more given to a session send
  // this many.
  static constexpr int kMaxRetries = 10;

 private:
  // One socket for asynchronous requests.
  struct Channel {
    SnmpEngine* engine = nullptr;
    void* session = nullptr;  // net-snmp single session
    QSocketNotifier* notifier = nullptr;
    size_t onWire = 0;  // requests net-snmp holds for it, cancelled ones included
  };

  explicit SnmpEngine(int receiveBuffer);
  ~SnmpEngine() override;
  bool event(QEvent* event) override;
  void lookSoon();
  void readWaiting(Channel* channel);
  bool open();
  Channel* openChannel();
  Channel* channelWithRoom();
  void readSocket(Channel* channel);
  void timeOut();
  void rearm();
  void drain();
  static int onPacket(int op, ::snmp_session* session, int reqid, snmp_pdu* pdu, void* magic);

  int receiveBuffer_;
  size_t window_ = 1;
  std::vector<std::unique_ptr<Channel>> channels_;
  void* sync_ = nullptr;  // net-snmp single session for synchronous requests
  QTimer* timer_ = nullptr;
  struct Request {
    Target target;
    std::string community;
    snmp_pdu* pdu = nullptr;  // until sent
    snmp_pdu* spare = nullptr;  // a copy to send again after a time-out
    int triesLeft = 0;
    Reply reply;
    long wireId = 0;  // net-snmp's request id once sent
  };
  // Sends r on a channel with room; its net-snmp id, 0 when every channel
  // is full, or an error code.
  long transmit(long id, Request& r);
  void sendWaiting();
  // After a time-out: sends the request once more when it has tries left.
  bool retry(long id);
  static void release(Request& r);
  std::unordered_map<long, Request> requests_;  // by our request number
  std::unordered_map<long, long> sent_;          // net-snmp id to our number
  std::deque<long> waiting_;                     // numbers not yet sent, in order
  long nextRequest_ = 1;
  std::vector<std::function<void()>> deferred_;
  Notice notice_;
  bool draining_ = false;
  bool drainPosted_ = false;
  bool lookPosted_ = false;
};

}  // namespace kav::aphelp
