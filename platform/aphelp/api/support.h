// What every family's exported functions share: the initialised flag, the
// one handle lookup, opening feature handles and starting transfers.
#pragma once

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "device/model.h"
#include "platform/aphelp/handles.h"
#include "platform/aphelp/include/KAV7420apHelp.h"
#include "platform/aphelp/local_copy.h"
#include "platform/aphelp/transfer.h"

namespace kav::aphelp::api {

bool initialised();
void setInitialised(bool on);

// The open feature handle h of feature f, or null (a closed handle, a
// session, or a handle of another feature).
inline FeatureHandle* handleOf(AP_HANDLE h, device::Feature f) { return Registry::get().feature(h, f); }

// Runs fn(handle) on the open handle h of feature f, or returns AP_E_HANDLE.
template <typename Fn>
int withHandle(AP_HANDLE h, device::Feature f, Fn&& fn) {
  FeatureHandle* handle = handleOf(h, f);
  return handle ? fn(*handle) : AP_E_HANDLE;
}

AP_HANDLE openFeature(AP_HANDLE session, device::Feature feature, int kind = 0);

// What the completion's first argument is: the handle, or a record the
// request filled (built when the transfer ends from what it read, alive
// during the call; after a failure it is built from nothing, so it never
// shows another device's values).
using FirstArgument = std::function<std::shared_ptr<void>(const LocalCopy&)>;

// Starts (mode 2) or runs (mode 4) a transfer of handle h.
int request(AP_HANDLE h, Transfer::Kind kind, uint32_t mask, AP_CALLBACK callback, void* context, int mode,
            const FirstArgument& first = {}, const std::function<void(Transfer&)>& prepare = {},
            std::optional<device::Feature> objectsOf = {});

template <typename Record, typename Fill>
FirstArgument recordOf(Fill fill) {
  return [fill](const LocalCopy& values) -> std::shared_ptr<void> {
    auto r = std::make_shared<Record>();
    std::memset(r.get(), 0, sizeof(Record));
    fill(values, r.get());
    return r;
  };
}

// Stores v through an optional output argument.
inline void put(int32_t* out, int64_t v) {
  if (out) *out = static_cast<int32_t>(v);
}

// A table query's copy: with a null buffer only the count of rows; else up
// to `count` records into the buffer and the count copied.
template <typename Record>
void copyRows(const std::vector<Record>& rows, int32_t& count, void* buffer) {
  if (!buffer) {
    count = static_cast<int32_t>(rows.size());
    return;
  }
  const size_t n = std::min(rows.size(), static_cast<size_t>(std::max(count, 0)));
  if (n) std::memcpy(buffer, rows.data(), n * sizeof(Record));
  count = static_cast<int32_t>(n);
}

// The radio row of a band (1 2.4 GHz, 2 5 GHz) in the handle's last read:
// the row whose dot11Band matches, or 0 when the device has no such radio.
uint32_t radioRowOfBand(const LocalCopy& values, int band);

}  // namespace kav::aphelp::api
