/*
 * Keeps the process-wide initialised flag and turns a call on a feature handle into a transfer.
 * request checks the flag and the engine, then resolves the feature handle and its session. It
 * builds a Transfer over the handle's feature (or over objectsOf) and lets prepare adjust it. It
 * then either runs the transfer at once through runSync or hands it to startJob. Both paths end in
 * the same completion closure, which commits the values on success and then calls the user's
 * callback.
 */
#include "platform/aphelp/api/support.h"

#include "platform/aphelp/binding.h"
#include "platform/aphelp/engine.h"
#include "platform/aphelp/errors.h"
#include "platform/aphelp/jobs.h"

namespace kav::aphelp::api {
namespace {
// Shared by every family; request refuses work until setInitialised(true) has been called.
bool gInitialised = false;
}

bool initialised() { return gInitialised; }
void setInitialised(bool on) { gInitialised = on; }

AP_HANDLE openFeature(AP_HANDLE session, device::Feature feature, int kind) {
  return Registry::get().addFeature(session, feature, kind);
}

int request(AP_HANDLE h, Transfer::Kind kind, uint32_t mask, AP_CALLBACK callback, void* context, int mode,
            const FirstArgument& first, const std::function<void(Transfer&)>& prepare,
            std::optional<device::Feature> objectsOf) {
  // Both the flag and a live engine instance are required; if either is missing the call returns
  // AP_E_NOT_INIT before any handle is looked up.
  if (!gInitialised || !SnmpEngine::instance()) return AP_E_NOT_INIT;
  FeatureHandle* f = Registry::get().feature(h);
  if (!f) return AP_E_HANDLE;
  Session* s = Registry::get().session(f->session);
  if (!s) return AP_E_HANDLE;
  if (mode != AP_MODE_ASYNC && mode != AP_MODE_SYNC) return AP_E_ARGUMENT;
  const Target target = s->target;  // the request keeps this target
  auto transfer = std::make_unique<Transfer>(*f, kind, mask, objectsOf.value_or(f->feature));
  if (prepare) prepare(*transfer);
  const bool write = kind == Transfer::Kind::Set;

  // On success the values read join the handle's local copy; a record the
  // completion hands over is made from this transfer's values alone.
  auto complete = [h, callback, context, first, write, address = target.address](int status, Transfer& t) {
    if (status == AP_OK) t.commit();
    if (!callback) return;
    std::shared_ptr<void> record;
    if (first) record = first(status == AP_OK ? t.result() : LocalCopy{});
    // The callback's first argument is the record's address when first built one, and the handle
    // otherwise; the record lives only until this closure returns.
    intptr_t arg = record ? reinterpret_cast<intptr_t>(record.get()) : static_cast<intptr_t>(h);
    std::string message = completionText(status, write);
    // The transfer's own message is appended, after a space, only on failure.
    if (status != AP_OK && !t.message().empty()) message += " " + t.message();
    callback(arg, status, message.c_str(), context, address.c_str());
  };

  // In sync mode the completion runs inside this call, before the status is returned to the
  // caller.
  if (mode == AP_MODE_SYNC) {
    int rc = runSync(*transfer, target);
    complete(rc, *transfer);
    return rc;
  }
  return startJob(h, std::move(transfer), target, complete);
}

uint32_t radioRowOfBand(const LocalCopy& values, int band) {
  // Bands 1 and 2 match dot11Band values 0 and 1, so band 2 finds the row whose dot11Band is 1;
  // the first matching row in 1..kRadioRows wins.
  if (band != 1 && band != 2) return 0;
  for (uint32_t row = 1; row <= kRadioRows; ++row)
    if (values.has("dot11Band", row) && values.number("dot11Band", row) == band - 1) return row;
  return 0;
}

}  // namespace kav::aphelp::api
