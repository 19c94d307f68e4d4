// After a batch firmware upgrade: the firmware each device really runs, as
// the device reports it.  A device that was told to restart is silent for a
// while; it is asked again every half second until it answers with the new
// version (or the limit passes), so the upgrade ends when the devices are
// back, not after a fixed wait.  The others are asked once.
#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "host/snmp_params.h"

namespace kav::host {

struct ModuleApi;

struct VersionCheck {
  QString address;
  SnmpParams params;
  bool restarting = false;  // told to restart: wait until it is back
  QString before;           // the version it ran before the batch, if known
};

struct VersionAnswer {
  QString address;
  bool answered = false;
  QString version;  // what it reports, when it answered
};

struct VersionWatchOptions {
  // The image's version; empty when unknown, and then a restarting device
  // is back once it reports another version than before.
  QString expected;
  // The longest a restarting device is waited for.
  int restartLimitMs = 60000;
  // Called as each device's answer is final (the watch's thread).
  std::function<void(const VersionAnswer&)> onFinal;
  // Checked between polls: true ends the waiting at once (Abort); devices
  // not back by then count as not answered.
  std::function<bool()> stop;
};

// Runs the event loop until every device's answer is final.  Answers in the
// order of checks.  Uses the module's firmware-version command, whose
// callback slot it holds meanwhile: no other firmware-version query may run.
std::vector<VersionAnswer> watchVersions(ModuleApi& api, const std::vector<VersionCheck>& checks,
                                         const VersionWatchOptions& options);

// Whether the device runs the new firmware: the image's version when it is
// known, else any other version than before.
bool upgradedTo(const VersionAnswer& a, const QString& expected, const QString& before);

}  // namespace kav::host
