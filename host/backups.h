// Versioned backups of the devices' configuration files: each backup is
// kept as <folder>/<device>/<YYYYMMDD-HHMMSS>.dcf, never overwritten, and
// recorded in the fleet store; one whose bytes equal the device's latest
// kept version is recorded as "unchanged" without a second file.  The
// versions compare setting by setting; a version goes back to its device
// only when it is a sound configuration file of the module's model whose
// bytes are still those recorded.
#pragma once

#include <QDateTime>
#include <QString>
#include <vector>

#include "host/cli_commands.h"  // SettingChange
#include "host/store.h"

namespace kav::host {

// Where versions are kept unless told otherwise: "backups" beside the
// fleet store.
QString backupFolder(const Store& store);

// Keeps the file a device just stored (downloaded, which is moved or
// removed) as its version of `when` (local time names it; a second version
// in the same second takes "-2", "-3"...).  *out describes what was
// recorded.  False, with *error, when the file is no configuration file or
// cannot be kept; nothing is then recorded.
bool keepBackup(Store& store, const QString& folder, const QString& device, const QString& downloaded,
                const QDateTime& when, BackupRecord* out, QString* error);

// The device's version named `version`, or its latest ("" ) ; false with
// *error naming what was asked when there is no such version.
bool findBackup(const Store& store, const QString& device, const QString& version, BackupRecord* out, QString* error);

// The settings that differ from version a to version b, secrets hidden
// unless reveal.  False, with *error, when either file cannot be read as a
// configuration.
bool diffBackups(const BackupRecord& a, const BackupRecord& b, bool reveal, std::vector<SettingChange>* changes,
                 QString* error);

// Why the version cannot go back to a device of `model`: its file is gone,
// its bytes differ from those recorded (damaged), it is no configuration
// file, or it is another model's.  Empty when it can.
QString restoreProblem(const BackupRecord& b, const QString& model);

// Sends version b to the device (mask: the device's, to choose this
// computer's address it can reach; empty: each interface's own), which
// takes it and restarts.  Needs this computer's FTP server; false, with
// *error, when the device did not take the file.  Check restoreProblem()
// first.
bool sendBackup(const BackupRecord& b, const QString& device, const QString& mask, const SnmpParams& p,
                QString* error);

// SHA-256 of a file's bytes, hexadecimal; empty when it cannot be read.
QString fileSha256(const QString& path);

}  // namespace kav::host
