// Sub-commands of the host's command line beyond the queries.
#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QStringList>
#include <functional>
#include <vector>

#include "host/discovery.h"
#include "host/main_window.h"  // UpgradeTimes
#include "host/snmp_params.h"
#include "host/store.h"

namespace kav::host {

struct ModuleApi;
class HostMessageWindow;

int runSettings(const QStringList& arguments);
// `orvane history [ADDRESS...] [--since TIME] [--operation NAME] [--tag T] [--json]`.
int runHistory(const QStringList& arguments);
// TIME of --since: a date, a date and time, or "30m", "12h", "7d" before now.
bool parseSince(const QString& text, const QDateTime& now, QDateTime* since);
// Adds the fleet store's devices holding each tag (each once, after those
// given); false, naming the tag, when a tag names no device.
bool addTaggedDevices(const QStringList& tags, QStringList* addresses, QString* error);
// A line of the fleet store's history for an operation run from the
// command line.
void recordHistory(const QString& device, const QString& operation, bool ok, const QString& text);

struct QueryOptions {
  QString command;  // system-info, basic-config, traffic, clients, neighbours, fw-version,
                    // restart, factory-reset or save-activate
  int timeoutMs = 2000;  // the longest one device's request may take, every try included
  bool json = false;
  SnmpParams params;     // what a device that does not answer is told to check
};
// Runs the query or system command on every device and prints the answers;
// 0 when every device answered, 1 otherwise.
int runQueries(ModuleApi& api, const QueryOptions& o, const QStringList& addresses);

struct TransferOptions {
  QStringList addresses;
  QString folder;  // backup: where the files go
  QString image;   // upgrade: the firmware image
  int timeoutMs = 2000;  // the longest one request may take, every try included
  SnmpParams params;
  bool json = false;
  // batch-upgrade: the times of the batch, in milliseconds (fetch of the
  // image, its check and write, the margin of the watches, the restart: a
  // device is waited for until it is back, at most ten restart times).
  int sendTimeoutMs = UpgradeTimes().sendMs;
  int writeTimeoutMs = UpgradeTimes().writeMs;
  int extraTimeMs = UpgradeTimes().extraMs;
  int resetTimeoutMs = UpgradeTimes().resetMs;
};
// One device's outcome of a transfer job.
struct TransferResult {
  QString address;
  bool ok = false;
  QString message;
};
// Backs the devices' configuration files up into <folder>/<address>.dcf
// (o.addresses, o.folder, o.timeoutMs); one result per address, in their
// order.  False, with *error, when the job cannot start at all.  The host's
// answers to the module's folder messages are kept for the job's time only.
bool backupDevices(ModuleApi& api, HostMessageWindow& host, const TransferOptions& o,
                   std::vector<TransferResult>* results, QString* error);
// The same on the command line, with a report.
int runBackup(ModuleApi& api, HostMessageWindow& host, const TransferOptions& o);
// Upgrades the devices' firmware: fetch the image, write it, restart.
int runUpgrade(ModuleApi& api, HostMessageWindow& host, const TransferOptions& o);
// The module's batch upgrade over the devices that answer, as rows of a
// hidden device list; waits for the restarted devices to come back, prints
// each row's final columns (the firmware as the device reports it) and the
// progress texts.  0 when every device runs the new firmware.
int runBatchUpgrade(ModuleApi& api, HostMessageWindow& host, const TransferOptions& o);

// One device's outcome of a versioned backup.
struct VersionedBackup {
  QString address;
  bool ok = false;
  QString message;      // why not, when not
  BackupRecord record;  // what was kept, when ok
};
// Backs the devices up as new versions in the fleet store's backup folder
// (o.folder is not used).  False,
// with *error, when the job cannot start at all.
bool takeVersionedBackups(ModuleApi& api, HostMessageWindow& host, const TransferOptions& o,
                          std::vector<VersionedBackup>* results, QString* error);
int runVersionedBackup(ModuleApi& api, HostMessageWindow& host, const TransferOptions& o);
// `orvane backups ADDRESS`: the versions kept.
int runBackups(const QStringList& operands, bool json);
// `orvane diff ADDRESS [A] [B]`: the settings that differ from A to B (the
// last two unless given; B alone: the latest), secrets hidden unless reveal.
int runDiff(const QStringList& operands, bool reveal, bool json);
// `orvane restore ADDRESS VERSION`: refused before anything is sent for a
// damaged file or another model's; sends it, waits for the device to come
// back and backs it up again: 0 only when that backup holds the version's
// settings.
int runRestore(ModuleApi& api, HostMessageWindow& host, const TransferOptions& o, const QStringList& operands);
// The same for the window: *text is the outcome's line (also written to
// the history), progress hears of the steps.
bool restoreVersion(ModuleApi& api, HostMessageWindow& host, const TransferOptions& o, const QString& device,
                    const QString& version, QString* text, const std::function<void(const QString&)>& progress = {});

// `orvane watch ADDRESS... --interval S [--clients N]`: polls the devices
// every S seconds and prints one line per change of state (also kept in the
// history) until SIGINT or SIGTERM; 0 then.
int runWatch(ModuleApi& api, const QStringList& addresses, const SnmpParams& params, int intervalS, int clients,
             bool json);

struct TemplateOptions {
  QStringList addresses;
  QString templateFile;  // as the extraction writes it, or with full keys
  int parallel = 0;      // devices at once; 0: the default (256)
  bool dryRun = false;   // show what would change, write nothing
  QString keep;          // dry run: keep <address>.before.xml and .after.xml here
  bool verify = false;   // read each device back and check what changed
  bool rollback = false; // apply a device's own settings back when it failed
  int timeoutMs = 2000;  // a request's whole wait, its retries included
  // The SNMP parameters the module was given, for the host's own reads
  // (the devices' channel lists for the preview).
  SnmpParams params;
  bool json = false;
};
// One setting a template changes on a device: its element path and its
// value before and after (has... false: the device has no such element).
struct SettingChange {
  QString path;
  QString before, after;
  bool hasBefore = true, hasAfter = true;
};
// One device's outcome of apply-template, as its final line says it
// ("OVER", "FAIL: why", "would change 2 setting(s): ..."), and what the
// template changes on it when the run read the device first.
struct TemplateResult {
  QString address;
  bool ok = false;
  QString text;
  std::vector<SettingChange> changes;
};
// Applies the template to every device with the module's command 9; 0 only
// when every device reported "OVER" (and, with verify, holds the values).
// results, when given, receives each device's outcome in the list's order.
int runApplyTemplate(ModuleApi& api, HostMessageWindow& host, const TemplateOptions& o,
                     std::vector<TemplateResult>* results = nullptr);

// Sweeps the addresses and prints the devices of this model found (a table,
// or with json one document); 0 once the sweep ran, 1 when it could not.
int runDiscover(const DiscoveryOptions& o, bool json);
// One found device as the JSON output gives it.
QJsonObject discoveredJson(const FoundDevice& d);

}  // namespace kav::host
