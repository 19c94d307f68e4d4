// The host's per-device queries and system commands over a fleet, shared by
// the command line and the window: every device's request is sent together
// (within the fleet's bound) and each device ends by its own answer or its
// own deadline, so silent devices cost one time-out together.
#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "host/snmp_params.h"

namespace kav::host {

struct ModuleApi;

// What one device answered, copied out of the module's callback.  data
// holds the answer's fields; for a device that did not answer, what the
// module said of it ("message" or "tag"), if anything.
struct DeviceAnswer {
  QString address;
  bool answered = false;
  QJsonObject data;
};

// command: system-info, basic-config, traffic, clients, neighbours,
// fw-version, restart, factory-reset or save-activate.  The module must
// already hold each device's SNMP parameters.  onStart(i) is called as
// device i's request goes out, onDone(i, answer) once it has ended; both may
// be empty.  Returns the answers in the order of addresses.
std::vector<DeviceAnswer> queryDevices(ModuleApi& api, const QString& command, const QStringList& addresses,
                                       int timeoutMs, const std::function<void(size_t)>& onStart = {},
                                       const std::function<void(size_t, const DeviceAnswer&)>& onDone = {});

// Why a device gave no answer: the host's one wording for silence (naming
// what to check) when the module's message says no more than that, else the
// module's message.
QString failureText(const DeviceAnswer& a, const SnmpParams& p);

}  // namespace kav::host
