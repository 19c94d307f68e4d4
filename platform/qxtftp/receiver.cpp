#include "platform/qxtftp/receiver.h"

namespace qxtftp {

Receiver::Receiver(const TransferParams& params, Timing timing, uint64_t maxFileSize, Sink& sink,
                   int64_t nowMs)
    : params_(params), timing_(timing), maxFileSize_(maxFileSize), sink_(sink) {
  if (params_.timeoutSeconds) timing_.intervalMs = params_.timeoutSeconds * int64_t{1000};
  lastReply_ = params_.acknowledged.empty() ? makeAck(0) : makeOack(params_.acknowledged);
  deadline_ = nowMs + timing_.intervalMs;
}

void Receiver::fail(uint16_t code, const std::string& text, Bytes& reply) {
  reply = makeError(code, text);
  error_ = text;
  state_ = State::Failed;
  sink_.discard();
}

bool Receiver::store(const uint8_t* p, size_t n, bool last) {
  if (!params_.netascii) return sink_.write(p, n, error_);
  // netascii to local text: CR LF is a line end, CR NUL a bare CR.  A CR at
  // the end of a block waits for the first byte of the next one.
  decoded_.clear();
  for (size_t i = 0; i < n; ++i) {
    const uint8_t c = p[i];
    if (pendingCr_) {
      pendingCr_ = false;
      if (c == '\n') {
        decoded_.push_back('\n');
        continue;
      }
      decoded_.push_back('\r');
      if (c == 0) continue;
    }
    if (c == '\r')
      pendingCr_ = true;
    else
      decoded_.push_back(c);
  }
  if (last && pendingCr_) decoded_.push_back('\r');
  return sink_.write(decoded_.data(), decoded_.size(), error_);
}

void Receiver::onPacket(const uint8_t* p, size_t n, int64_t nowMs, Bytes& reply) {
  reply.clear();
  if (state_ == State::Done || state_ == State::Failed) return;
  const uint16_t op = opcodeOf(p, n);
  if (op == kError) {  // the client gave up; never answer an error
    if (state_ == State::Dallying) {  // the file is complete already
      state_ = State::Done;
      return;
    }
    error_ = "The client ended the transfer";
    if (n > 4) {
      const char* text = reinterpret_cast<const char*>(p + 4);
      size_t len = 0;
      while (4 + len < n && text[len]) ++len;
      error_ += ": " + std::string(text, len);
    }
    state_ = State::Failed;
    sink_.discard();
    return;
  }
  if (op != kData || n < 4) {
    if (state_ == State::Dallying) return;  // the file is complete; stray packets change nothing
    fail(kIllegalOperation, n < 4 ? "Malformed packet" : "Illegal TFTP operation", reply);
    return;
  }
  const uint16_t block = blockOf(p);
  const size_t payload = n - 4;
  if (state_ == State::Dallying) {
    // The client did not see the last ACK and sends its last block again.
    if (block == lastAcked_) reply = lastReply_;
    return;
  }
  if (payload > params_.blockSize) {
    fail(kIllegalOperation, "Data block larger than the block size", reply);
    return;
  }
  // After block 65535 clients go on with 0 or with 1; both are taken.
  const bool next = block == static_cast<uint16_t>(lastAcked_ + 1) ||
                    (lastAcked_ == 65535 && block == 1);
  if (next) {
    if (received_ + payload > maxFileSize_) {
      fail(kDiskFull, "File larger than the " + std::to_string(maxFileSize_) +
                          " bytes this server takes", reply);
      return;
    }
    const bool last = payload < params_.blockSize;
    if (!store(p + 4, payload, last)) {
      fail(kDiskFull, error_, reply);
      return;
    }
    received_ += payload;
    ++blocks_;
    lastAcked_ = block;
    lastReply_ = makeAck(block);
    reAcked_ = false;
    resends_ = 0;
    deadline_ = nowMs + timing_.intervalMs;
    if (last) {
      std::string why;
      if (!sink_.commit(why)) {
        fail(kAccessViolation, why, reply);
        return;
      }
      // Stay a while to answer a repeat of the last block (its ACK may be lost).
      state_ = State::Dallying;
      deadline_ = nowMs + timing_.intervalMs * (timing_.retries + 1);
    }
    reply = lastReply_;
    return;
  }
  // A repeat of the block just acknowledged means our ACK was lost or is
  // late.  Answer the first repeat only: answering every copy would double
  // the traffic with each duplicate (the Sorcerer's Apprentice); the
  // retransmission timer covers a lost repeat.  Older and future blocks are
  // late or stray copies and are dropped.
  if (block == lastAcked_ && blocks_ > 0 && !reAcked_) {
    reAcked_ = true;
    reply = lastReply_;
  }
}

void Receiver::afterReply(Bytes& reply) {
  reply.clear();
  if (state_ != State::Receiving) return;
  std::string why;
  if (!sink_.idle(why)) fail(kDiskFull, why, reply);
}

void Receiver::onTimer(int64_t nowMs, Bytes& reply) {
  reply.clear();
  if (nowMs < deadline_) return;
  if (state_ == State::Dallying) {
    state_ = State::Done;
    return;
  }
  if (state_ != State::Receiving) return;
  if (resends_ >= timing_.retries) {
    fail(kNotDefined, "Transfer timed out", reply);
    return;
  }
  ++resends_;
  reAcked_ = false;
  deadline_ = nowMs + timing_.intervalMs;
  reply = lastReply_;
}

}  // namespace qxtftp
