// One write transfer as seen from the server: takes the client's DATA
// packets in lock-step, writes them to a sink and says what to send back.
// It knows no socket and no clock: the caller passes the time in
// milliseconds, so the fuzz target and the server drive the same code.
#pragma once

#include <cstdint>
#include <string>

#include "platform/qxtftp/packet.h"

namespace qxtftp {

// Where the received bytes go.  The server's sink writes a temporary file and
// renames it on commit; discard removes whatever was written.
class Sink {
 public:
  virtual ~Sink() = default;
  virtual bool write(const uint8_t* p, size_t n, std::string& error) = 0;
  virtual bool commit(std::string& error) = 0;
  virtual void discard() = 0;
  // Slow work (writing out a full buffer) done after the answer to a block
  // went out, so that the client sends its next block meanwhile.
  virtual bool idle(std::string& error) { return true; }
};

struct Timing {
  int64_t intervalMs = 500;  // retransmission interval
  int retries = 3;           // retransmissions before giving up
};

class Receiver {
 public:
  enum class State { Receiving, Dallying, Done, Failed };

  // params come from negotiate(); timing.intervalMs is replaced by the
  // client's timeout option when it sent one.
  Receiver(const TransferParams& params, Timing timing, uint64_t maxFileSize, Sink& sink,
           int64_t nowMs);

  // The answer to the request: an OACK when options were acknowledged,
  // else ACK 0.
  const Bytes& firstReply() const { return lastReply_; }

  // Handles one datagram from the client; fills reply (cleared first) with
  // what to send back, if anything.
  void onPacket(const uint8_t* p, size_t n, int64_t nowMs, Bytes& reply);
  // Handles the passing of time: a retransmission, giving up, or the end of
  // the wait after the last ACK.  Call it at or after deadline().
  void onTimer(int64_t nowMs, Bytes& reply);
  // Call after sending onPacket's reply; fills reply with an error packet to
  // send when the deferred write failed.
  void afterReply(Bytes& reply);
  int64_t deadline() const { return deadline_; }
  // Ends the transfer from the server's side (an abort or a stop); reply is
  // the error packet to send.
  void cancel(const std::string& why, Bytes& reply) { fail(kNotDefined, why, reply); }
  // Ends the wait for a repeat of the last block: the client has moved on.
  void stopWaiting() {
    if (state_ == State::Dallying) state_ = State::Done;
  }

  State state() const { return state_; }
  // Finished: the file is complete under its name (Dallying or Done).
  bool finished() const { return state_ == State::Dallying || state_ == State::Done; }
  bool anyData() const { return received_ > 0 || blocks_ > 0; }
  uint64_t bytesReceived() const { return received_; }
  const std::string& error() const { return error_; }

 private:
  void fail(uint16_t code, const std::string& text, Bytes& reply);
  bool store(const uint8_t* p, size_t n, bool last);

  TransferParams params_;
  Timing timing_;
  uint64_t maxFileSize_;
  Sink& sink_;
  State state_ = State::Receiving;
  uint16_t lastAcked_ = 0;
  uint64_t blocks_ = 0;
  uint64_t received_ = 0;
  Bytes lastReply_;
  bool reAcked_ = false;  // the last ACK was sent again for a duplicate already
  int resends_ = 0;
  int64_t deadline_ = 0;
  bool pendingCr_ = false;  // netascii: a CR ended the previous block
  Bytes decoded_;
  std::string error_;
};

}  // namespace qxtftp
