// Sub-commands of the host's command line beyond the queries.
#pragma once

#include <QStringList>
#include <vector>

#include "host/main_window.h"  // UpgradeTimes

namespace kav::host {

struct ModuleApi;
class HostMessageWindow;

int runSettings(const QStringList& arguments);

struct QueryOptions {
  QString command;  // system-info, basic-config, traffic, clients, neighbours, fw-version,
                    // restart, factory-reset or save-activate
  int timeoutMs = 2000;
  bool json = false;
};
// Runs the query or system command on every device and prints the answers;
// 0 when every device answered, 1 otherwise.
int runQueries(ModuleApi& api, const QueryOptions& o, const QStringList& addresses);

struct TransferOptions {
  QStringList addresses;
  QString folder;  // backup: where the files go
  QString image;   // upgrade: the firmware image
  int timeoutMs = 2000;
  bool json = false;
  // batch-upgrade: the times handed to the module, in milliseconds (fetch
  // of the image, its check and write, the margin of the watches, the
  // restart request; the module waits ten restart time-outs for restarts).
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
// The module's batch upgrade over the devices as rows of a hidden device
// list; prints each row's final columns and the progress texts.  0 when
// every row ended "OK".
int runBatchUpgrade(ModuleApi& api, HostMessageWindow& host, const TransferOptions& o);

struct TemplateOptions {
  QStringList addresses;
  QString templateFile;  // as the extraction writes it, or with full keys
  int parallel = 0;      // devices at once; 0: the default (100)
  bool dryRun = false;   // show what would change, write nothing
  QString keep;          // dry run: keep <address>.before.xml and .after.xml here
  bool verify = false;   // read each device back and check what changed
  bool rollback = false; // apply a device's own settings back when it failed
  int timeoutMs = 2000;
  // The SNMP parameters the module was given, for the host's own reads
  // (the devices' channel lists for the preview).
  int port = 161;
  QString readCommunity = "public";
  QString writeCommunity = "private";
  bool json = false;
};
// One device's outcome of apply-template, as its final line says it
// ("OVER", "FAIL: why", "would change 2 setting(s): ...").
struct TemplateResult {
  QString address;
  bool ok = false;
  QString text;
};
// Applies the template to every device with the module's command 9; 0 only
// when every device reported "OVER" (and, with verify, holds the values).
// results, when given, receives each device's outcome in the list's order.
int runApplyTemplate(ModuleApi& api, HostMessageWindow& host, const TemplateOptions& o,
                     std::vector<TemplateResult>* results = nullptr);

}  // namespace kav::host
