// The library's SNMP engine on its own: how many requests it puts on the
// wire at once, and that answers arriving in a burst are not lost.
#include "platform/aphelp/engine.h"

#include <gtest/gtest.h>
#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include <QCoreApplication>
#include <QEvent>
#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "KAV7420apHelp.h"
#include "platform/testing/qt_wait.h"
#include "sim/testing/sim_process.h"

namespace {

using kav::aphelp::SnmpEngine;
using kav::aphelp::Target;
using kav::sim::testing::SimProcess;
using kav::testing::waitUntil;

// A GET of one object below the device's tree; only the answer counts.
snmp_pdu* getPdu() {
  static const oid name[] = {1, 3, 6, 1, 4, 1, 32473, 10, 37, 38, 1, 1, 0};
  snmp_pdu* pdu = snmp_pdu_create(SNMP_MSG_GET);
  snmp_add_null_var(pdu, name, OID_LENGTH(name));
  return pdu;
}

class Engine : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { kav::testing::ensureApp(); }
  void TearDown() override { SnmpEngine::stop(); }

  // Sends `perDevice` requests to every device of sim without returning to
  // the event loop; statuses[i] becomes the status of request i.
  void sendBurst(const SimProcess& sim, size_t devices, int perDevice, int timeoutMs) {
    SnmpEngine* engine = SnmpEngine::instance();
    statuses.assign(devices * perDevice, 1);
    size_t i = 0;
    for (int round = 0; round < perDevice; ++round) {
      for (size_t d = 0; d < devices; ++d, ++i) {
        Target t;
        t.address = sim.address(d);
        t.port = sim.port();
        t.readCommunity = "public";
        t.timeoutMs = timeoutMs;
        ASSERT_GT(engine->sendAsync(t, "public", getPdu(), [this, i](int status, snmp_pdu*) {
          statuses[i] = status;
        }), 0);
      }
    }
  }
  bool allDone() const {
    for (int s : statuses)
      if (s == 1) return false;
    return true;
  }
  size_t count(int status) const { return std::count(statuses.begin(), statuses.end(), status); }

  std::vector<int> statuses;
};

// A thousand requests to silent devices all go out at once, whatever one
// socket's receive buffer holds, and each ends in its own time-out.
TEST_F(Engine, SilentFleetIsAskedAllAtOnce) {
  ASSERT_EQ(SnmpEngine::start(), AP_OK);
  SimProcess sim(10, "[*]\nsilent = 1\n");
  sendBurst(sim, 10, 100, 300);
  SnmpEngine* engine = SnmpEngine::instance();
  EXPECT_EQ(engine->inFlight(), 1000u);
  EXPECT_EQ(engine->queued(), 0u);
  ASSERT_TRUE(waitUntil([&] { return allDone(); }, std::chrono::seconds(20)));
  EXPECT_EQ(count(AP_E_TIMEOUT), 1000u);
  EXPECT_EQ(engine->inFlight(), 0u);
}

// With small receive buffers a burst spreads over several sockets, each
// carrying no more requests than its buffer holds answers, and the rest
// wait their turn: every device's answer arrives, none is dropped while the
// event loop was busy sending.
TEST_F(Engine, BurstOfAnswersStaysWithinTheReceiveBuffers) {
  ASSERT_EQ(SnmpEngine::start(16 * 1024), AP_OK);
  SnmpEngine* engine = SnmpEngine::instance();
  ASSERT_LT(engine->socketWindow(), 40u);
  SimProcess sim(20);
  sendBurst(sim, 20, 30, 3000);
  EXPECT_EQ(engine->sockets(), SnmpEngine::kMaxSockets);
  EXPECT_EQ(engine->inFlight(), SnmpEngine::kMaxSockets * engine->socketWindow());
  EXPECT_EQ(engine->queued(), 600u - engine->inFlight());
  ASSERT_TRUE(waitUntil([&] { return allDone(); }, std::chrono::seconds(30)));
  EXPECT_EQ(count(AP_OK), 600u) << count(AP_E_TIMEOUT) << " timed out";
}

// Records whether the answer had been taken when queued work ran.
class QueuedWork : public QObject {
 public:
  explicit QueuedWork(const std::vector<int>& statuses) : statuses_(statuses) {}
  bool ran = false;
  bool answeredBefore = false;

 protected:
  bool event(QEvent* e) override {
    if (e->type() != QEvent::User) return QObject::event(e);
    ran = true;
    answeredBefore = statuses_[0] == AP_OK;
    return true;
  }

 private:
  const std::vector<int>& statuses_;
};

// An answer that is already waiting when the event loop gets back is read
// before the work queued meanwhile (a repaint, a layout), not after it.
TEST_F(Engine, AnswerWaitingIsReadBeforeQueuedWork) {
  ASSERT_EQ(SnmpEngine::start(), AP_OK);
  SimProcess sim(1);
  sendBurst(sim, 1, 1, 3000);
  QueuedWork work(statuses);
  QCoreApplication::postEvent(&work, new QEvent(QEvent::User), Qt::LowEventPriority);
  // The device answers while the event loop is busy elsewhere.
  for (int i = 0; i < 200 && sim.stats()[sim.address()].answered == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(waitUntil([&] { return work.ran; }));
  EXPECT_TRUE(work.answeredBefore);
  EXPECT_EQ(statuses[0], AP_OK);
}

}  // namespace
