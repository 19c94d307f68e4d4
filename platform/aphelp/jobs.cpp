#include "platform/aphelp/jobs.h"

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include <QTimer>
#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "device/model.h"
#include "platform/aphelp/handles.h"

namespace kav::aphelp {
namespace {

struct Job {
  long id = 0;
  AP_HANDLE owner = 0;
  std::unique_ptr<Transfer> transfer;
  Target target;
  JobDone onDone;
  long request = 0;  // the engine's number of the request in flight
  bool cancelled = false;
  // Waiting for the device's transfer; each wait has its own number, so
  // that the timer of a wait that ended early fires for nothing.
  bool waiting = false;
  long wait = 0;
};

// Jobs by number.  Never destroyed, for the same reason as the registry of
// handles: the last apUninitSnmpLibrary may come from another library's
// exit hook.
std::unordered_map<long, std::shared_ptr<Job>>& gJobs = *new std::unordered_map<long, std::shared_ptr<Job>>;
long gNextJob = 1;

// A job waiting for its device's transfer asks again as soon as the device
// says the transfer has ended, and at the latest after this long (a device
// that says nothing, a notification lost on the way).
constexpr int kAskAgainMs = 1000;
// Jobs waiting for a device's transfer, by device address.  Never
// destroyed, like gJobs.
std::unordered_multimap<std::string, std::weak_ptr<Job>>& gWaiting =
    *new std::unordered_multimap<std::string, std::weak_ptr<Job>>;

Target targetFor(const Job& job, int timeoutMs) {
  Target t = job.target;
  if (timeoutMs > 0) t.timeoutMs = timeoutMs;
  return t;
}

void forget(const Job& job) {
  gJobs.erase(job.id);
  if (FeatureHandle* f = Registry::get().feature(job.owner)) f->jobs.erase(job.id);
}

void finish(const std::shared_ptr<Job>& job, int status) {
  job->request = 0;
  SnmpEngine::instance()->defer([job, status] {
    if (job->cancelled) return;
    forget(*job);
    job->onDone(status, *job->transfer);
  });
}

constexpr int kStarted = 1;

// Sends the job's next request: kStarted, AP_OK when there is none left, or
// the error of a request that could not be sent.
int advance(const std::shared_ptr<Job>& job);

void stopWaiting(const std::shared_ptr<Job>& job) {
  job->waiting = false;
  ++job->wait;
  auto [first, last] = gWaiting.equal_range(job->target.address);
  for (auto it = first; it != last;) {
    auto waiting = it->second.lock();
    it = !waiting || waiting == job ? gWaiting.erase(it) : std::next(it);
  }
}

// The wait is over: the job asks the device again.
void resume(const std::shared_ptr<Job>& job) {
  stopWaiting(job);
  if (job->cancelled) return;
  int status = advance(job);
  if (status != kStarted) finish(job, status);
}

void onNotice(const std::string& address, int port, snmp_pdu* notice) {
  // What the device holds decides, not the notification: the jobs waiting
  // for it only ask now instead of later.
  std::vector<std::shared_ptr<Job>> woken;
  auto [first, last] = gWaiting.equal_range(address);
  for (auto it = first; it != last; ++it)
    if (auto job = it->second.lock(); job && job->waiting && endsTransferOf(job->target, address, port, *notice))
      woken.push_back(std::move(job));
  for (const auto& job : woken) resume(job);
}

// A wait for the device's transfer, ended by its notification or the timer
// (at the transfer's time-out at the latest).
void waitForDevice(const std::shared_ptr<Job>& job, int delayMs) {
  // Each time: the engine may have been stopped and started again since.
  SnmpEngine::instance()->setNoticeHandler(&onNotice);
  job->waiting = true;
  const long wait = ++job->wait;
  gWaiting.emplace(job->target.address, job);
  int ms = std::max(delayMs, kAskAgainMs);
  if (int left = job->transfer->timeLeftMs(); left > 0) ms = std::min(ms, std::max(left, delayMs));
  QTimer::singleShot(ms, SnmpEngine::instance(), [job, wait] {
    if (job->waiting && job->wait == wait) resume(job);
  });
}

void onAnswer(const std::shared_ptr<Job>& job, int status, snmp_pdu* answer) {
  if (job->cancelled) return;
  if (status == AP_OK) status = job->transfer->take(answer);
  if (status == AP_OK) {
    status = advance(job);
    if (status == kStarted) return;
  }
  finish(job, status);
}

int advance(const std::shared_ptr<Job>& job) {
  if (int delay = job->transfer->takeDelay(); delay > 0) {
    waitForDevice(job, delay);
    return kStarted;
  }
  bool write = false;
  int timeoutMs = 0;
  snmp_pdu* pdu = job->transfer->next(&write, &timeoutMs);
  if (!pdu) return AP_OK;
  const Target target = targetFor(*job, timeoutMs);
  long id = SnmpEngine::instance()->sendAsync(
      target, write ? target.writeCommunity : target.readCommunity, pdu,
      [job](int status, snmp_pdu* answer) { onAnswer(job, status, answer); });
  if (id <= 0) return static_cast<int>(id);
  job->request = id;
  return kStarted;
}

}  // namespace

bool endsTransferOf(const Target& target, const std::string& address, int port, const snmp_pdu& notice) {
  if (address != target.address || port != target.port || notice.command != SNMP_MSG_TRAP2) return false;
  const std::string& community = target.readCommunity;
  if (!notice.community || notice.community_len != community.size() ||
      !std::equal(community.begin(), community.end(), notice.community))
    return false;
  // The notification's identity is the value of snmpTrapOID.0.
  static const std::vector<uint32_t> ended = device::oidOf(*device::findNotification("transferEnded"));
  static const oid trapOid[] = {1, 3, 6, 1, 6, 3, 1, 1, 4, 1, 0};
  for (const netsnmp_variable_list* v = notice.variables; v; v = v->next_variable) {
    if (snmp_oid_compare(v->name, v->name_length, trapOid, std::size(trapOid)) != 0) continue;
    return v->type == ASN_OBJECT_ID && v->val.objid && v->val_len == ended.size() * sizeof(oid) &&
           std::equal(ended.begin(), ended.end(), v->val.objid);
  }
  return false;
}

int runSync(Transfer& transfer, const Target& base) {
  for (;;) {
    if (int delay = transfer.takeDelay(); delay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    bool write = false;
    int timeoutMs = 0;
    snmp_pdu* pdu = transfer.next(&write, &timeoutMs);
    if (!pdu) return AP_OK;
    Target target = base;
    if (timeoutMs > 0) target.timeoutMs = timeoutMs;
    snmp_pdu* answer = nullptr;
    int rc = SnmpEngine::instance()->sendSync(target, write ? target.writeCommunity : target.readCommunity,
                                              pdu, &answer);
    if (rc == AP_OK) {
      rc = transfer.take(answer);
      snmp_free_pdu(answer);
    }
    if (rc != AP_OK) return rc;
  }
}

int startJob(AP_HANDLE owner, std::unique_ptr<Transfer> transfer, const Target& target, JobDone onDone) {
  auto job = std::make_shared<Job>();
  job->id = gNextJob++;
  job->owner = owner;
  job->transfer = std::move(transfer);
  job->target = target;
  job->onDone = std::move(onDone);
  int rc = advance(job);
  if (rc < 0) return rc;
  gJobs.emplace(job->id, job);
  if (FeatureHandle* f = Registry::get().feature(owner)) f->jobs.insert(job->id);
  if (rc == AP_OK) finish(job, AP_OK);  // nothing to send: done at once, reported later
  return AP_OK;
}

void cancelJob(long id) {
  auto it = gJobs.find(id);
  if (it == gJobs.end()) return;
  std::shared_ptr<Job> job = it->second;
  job->cancelled = true;
  if (job->waiting) stopWaiting(job);
  if (job->request && SnmpEngine::instance()) SnmpEngine::instance()->cancel(job->request);
  gJobs.erase(it);
}

void cancelAllJobs() {
  while (!gJobs.empty()) cancelJob(gJobs.begin()->first);
}

}  // namespace kav::aphelp
