/*
 * Builds the host's main window: a device table whose rows carry each device's SNMP parameters, a
 * results pane refilled from the fleet store's history, and actions that query, configure, back
 * up, template and upgrade the selected devices through the module. Each action brackets its work
 * with beginBusy and endBusy, which disable the row actions so that only one job runs at a time.
 * fleet and queryDevices send one command to many devices and point the module at each device with
 * that device's own parameters. rows_ finds a row by address through its address cell, so lookups
 * still work after sorting. saveDeviceList writes the whole list to the store after each change,
 * except while restoreDeviceList has restoring_ set.
 */
#include "host/main_window.h"

#include <arpa/inet.h>
#include <sys/stat.h>

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QDir>
#include <QHeaderView>
#include <QInputDialog>
#include <QItemSelection>
#include <QItemSelectionModel>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QSettings>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "device/addresses.h"
#include "host/backups_dialog.h"
#include "host/cli_commands.h"
#include "host/cli_fleet.h"
#include "host/config_check.h"
#include "host/discover_dialog.h"
#include "host/firmware_image.h"
#include "host/fleet_watch.h"
#include "host/fleet_queries.h"
#include "host/ftp_job.h"
#include "host/ftp_server.h"
#include "host/history_bar.h"
#include "host/host_settings.h"
#include "host/host_window.h"
#include "host/module_api.h"
#include "host/private_settings.h"
#include "host/secrets.h"
#include "host/store.h"
#include "host/template_review_dialog.h"
#include "host/version_watch.h"
#include "host/window_fit.h"
#include "host/wording.h"

namespace kav::host {
namespace {

// Each row keeps its device's SNMP parameters on its address cell.
enum Role { kReadRole = Qt::UserRole + 1, kWriteRole, kPortRole, kTimeoutRole, kRetriesRole };
// A result with secrets keeps both texts: hidden and in clear.
enum ResultRole { kHiddenRole = Qt::UserRole + 10, kClearRole };

// The batch's progress texts of a row still under way ("....." ready, ".."
// running); any other text is the row's final one.
bool underWay(const QString& progress) { return progress == "....." || progress == ".."; }

// A template's changes for the results pane: "path: "old" -> "new"; ...".
QString changesText(const std::vector<SettingChange>& changes, bool reveal) {
  // shownValue gets the path and the reveal flag, so callers build the hidden and the clear text
  // from one change list by calling this twice; a side the device or the template lacks reads
  // (none), without quotes.
  QStringList parts;
  for (const SettingChange& c : changes)
    parts << c.path + ": " + (c.hasBefore ? "\"" + shownValue(c.path, c.before, reveal) + "\"" : QString("(none)")) +
                 " -> " + (c.hasAfter ? "\"" + shownValue(c.path, c.after, reveal) + "\"" : QString("(none)"));
  return parts.join("; ");
}

// Brings each value into the ranges the parameter dialog's spin boxes allow, e.g. port 0 becomes
// 1, port 70000 becomes 65535 and retries -1 becomes 0; it is applied to values from the settings,
// the store and the command line, which no dialog has bounded.
SnmpParams clampedParams(SnmpParams p) {
  p.port = std::clamp(p.port, 1, 65535);
  p.timeoutMs = std::clamp(p.timeoutMs, kMinTimeoutMs, kMaxTimeoutMs);
  p.retries = std::clamp(p.retries, 0, kMaxRetries);
  return p;
}

// The formula guard runs before the quoting, so an added apostrophe ends up inside the quotes;
// quoting doubles each inner quote, e.g. a"b becomes "a""b".
QString csvField(QString v) {
  // A spreadsheet would run a cell that starts like a formula.
  if (v.startsWith('=') || v.startsWith('+') || v.startsWith('@')) v.prepend('\'');
  if (v.contains(',') || v.contains('"') || v.contains('\n') || v.contains('\r'))
    v = '"' + v.replace('"', "\"\"") + '"';
  return v;
}

// A summary of one answer for the results pane.
QString summaryOf(const QString& command, const DeviceAnswer& a) {
  // Fields are read from the answer's JSON by name; a missing field gives an empty text, so a
  // partial answer still gives a line with blanks. full is only reported when it is a string, and
  // any command without a branch here reads as request sent.
  const QJsonObject& d = a.data;
  if (command == "basic-config")
    return QStringLiteral("%1, SSID \"%2\", channel %3, %4%5")
        .arg(d["bandText"].toString(), d["ssid"].toString(), d["channel"].toString(),
             d["authenticationText"].toString(), d["full"].isString() ? ", full" : "");
  if (command == "traffic")
    return QStringLiteral("%1 clients on %2, %3 packets sent, %4 received")
        .arg(d["clients"].toString(), d["band"].toString(), d["txPackets"].toString(), d["rxPackets"].toString());
  if (command == "clients") {
    QStringList parts;
    for (const auto& v : d["clients"].toArray()) {
      const QJsonObject c = v.toObject();
      parts << QStringLiteral("%1 %2 SSID %3 %4 RSSI %5")
                   .arg(c["mac"].toString(), c["band"].toString(), c["ssidIndex"].toString(),
                        c["authentication"].toString())
                   .arg(c["rssi"].toInt());
    }
    // The count is the number of array entries, e.g. two clients give "2 client(s): ..."; with
    // none, the colon and list are left off.
    return QStringLiteral("%1 client(s)%2").arg(parts.size()).arg(parts.isEmpty() ? "" : ": " + parts.join("; "));
  }
  if (command == "neighbours") {
    QStringList parts;
    for (const auto& v : d["neighbours"].toArray()) {
      const QJsonObject n = v.toObject();
      parts << QStringLiteral("%1 ch %2 %3 \"%4\" (%5)")
                   .arg(n["bssid"].toString(), n["channel"].toString(), n["band"].toString(), n["ssid"].toString(),
                        n["class"].toString());
    }
    return QStringLiteral("%1 access point(s)%2").arg(parts.size()).arg(parts.isEmpty() ? "" : ": " + parts.join("; "));
  }
  if (command == "fw-version") return d["version"].toString();
  return "request sent";
}

// Labels for the Operation column; runQuery and systemCommand use the command name itself for
// anything missing here.
const QMap<QString, QString>& operationNames() {
  static const QMap<QString, QString> names = {
      {"basic-config", "Basic configuration"}, {"traffic", "Traffic"},       {"clients", "Clients"},
      {"neighbours", "Neighbours"},           {"fw-version", "Firmware version"}, {"restart", "Restart"},
      {"factory-reset", "Factory reset"},     {"save-activate", "Save and activate"}};
  return names;
}

}  // namespace

// The settings are made private before anything can write them, and the saved defaults are read
// before the command-line values, which override them only when positive. Clamping comes last, so
// a value from either source ends up within range.
MainWindow::MainWindow(ModuleApi& api, int port, int timeoutMs) : api_(api) {
  // The settings hold communities: private before anything is written.
  const QString settingsProblem = preparePrivateSettings();
  resumeFleets();
  {
    QSettings s("Vorna", "Orvane");
    s.beginGroup("HostDefaults");
    defaults_.readCommunity = s.value("readCommunity", defaults_.readCommunity).toString();
    defaults_.writeCommunity = s.value("writeCommunity", defaults_.writeCommunity).toString();
    defaults_.port = s.value("port", defaults_.port).toInt();
    defaults_.timeoutMs = s.value("timeout", defaults_.timeoutMs).toInt();
    defaults_.retries = s.value("retries", defaults_.retries).toInt();
  }
  // Zero, the caller's "not given", keeps the saved value.
  if (port > 0) defaults_.port = port;
  if (timeoutMs > 0) defaults_.timeoutMs = timeoutMs;
  defaults_ = clampedParams(defaults_);
  setWindowTitle("Orvane2");
  // Parented to the window, the server is deleted with it; closeEvent stops it before that.
  ftp_ = new FtpServer;
  ftp_->setParent(this);
  resize(1100, 680);
  fitWindowToScreen(this);

  list_ = new QTableWidget(0, kAllColumns);
  list_->setObjectName("devices");
  list_->setHorizontalHeaderLabels({"IP Address", "Model Name", "Mac Address", "Netmask", "FW Version", "Name", "Step",
                                    "Progress", "Status", "Last result", "Tags"});
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->horizontalHeader()->setStretchLastSection(true);
  // Rows keep the order they were added in until a header is clicked.
  list_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  list_->horizontalHeader()->setSortIndicatorShown(true);
  list_->setSortingEnabled(true);
  // With this policy, the actions added to the list (those add gets with onRows) form the rows'
  // right-click menu.
  list_->setContextMenuPolicy(Qt::ActionsContextMenu);
  list_->verticalHeader()->hide();
  list_->setWordWrap(false);

  results_ = new QTableWidget(0, kResultColumns);
  results_->setObjectName("results");
  results_->setHorizontalHeaderLabels({"Device", "Time", "Operation", "Result"});
  results_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  results_->setSelectionBehavior(QAbstractItemView::SelectRows);
  results_->horizontalHeader()->setStretchLastSection(true);
  results_->verticalHeader()->hide();
  results_->setWordWrap(false);
  results_->setColumnWidth(kResultDevice, 120);
  results_->setColumnWidth(kResultTime, 150);
  results_->setColumnWidth(kResultOperation, 150);

  filter_ = new QLineEdit;
  filter_->setObjectName("filter");
  filter_->setPlaceholderText("Filter the devices");
  filter_->setClearButtonEnabled(true);
  connect(filter_, &QLineEdit::textChanged, this, &MainWindow::applyFilter);

  auto* top = new QWidget;
  auto* topLayout = new QVBoxLayout(top);
  topLayout->setContentsMargins(0, 0, 0, 0);
  topLayout->addWidget(filter_);
  topLayout->addWidget(list_);
  historyBar_ = new HistoryBar;
  connect(historyBar_, &HistoryBar::changed, this, &MainWindow::showHistory);
  auto* bottom = new QWidget;
  auto* bottomLayout = new QVBoxLayout(bottom);
  bottomLayout->setContentsMargins(0, 0, 0, 0);
  bottomLayout->addWidget(historyBar_);
  bottomLayout->addWidget(results_);
  auto* split = new QSplitter(Qt::Vertical);
  split->addWidget(top);
  split->addWidget(bottom);
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 2);
  setCentralWidget(split);

  busyBar_ = new QProgressBar;
  // A 0..0 range turns the bar into a busy indicator with no percentage.
  busyBar_->setRange(0, 0);
  busyBar_->setMaximumWidth(160);
  busyBar_->hide();
  busyText_ = new QLabel;
  busyText_->setMinimumWidth(240);
  statusBar()->addPermanentWidget(busyText_);
  statusBar()->addPermanentWidget(busyBar_);
  busyClock_ = new QTimer(this);
  busyClock_->setInterval(1000);
  // Once a second while busy, the text shows the operation, the device count when progressTotal_
  // is set, and the whole seconds elapsed, e.g. "Refresh: 3 of 10 devices, 12 s".
  connect(busyClock_, &QTimer::timeout, this, [this] {
    const QString count =
        progressTotal_ > 0 ? QStringLiteral(" %1 of %2 devices,").arg(progressDone_).arg(progressTotal_) : QString();
    busyText_->setText(QStringLiteral("%1:%2 %3 s").arg(busyOperation_, count).arg(busyTime_.elapsed() / 1000));
  });

  QMenu* deviceMenu = menuBar()->addMenu("&Devices");
  QMenu* actionMenu = menuBar()->addMenu("&Actions");
  QMenu* viewMenu = menuBar()->addMenu("&View");
  QToolBar* bar = addToolBar("Devices");
  // Each action goes into its menu and onto the tool bar unless onToolBar is false. With onRows it
  // also goes into the list's context menu and into deviceActions_, which beginBusy disables, so
  // actions made with onRows false, such as Add devices and Discover, stay usable during a job.
  auto add = [&](QMenu* menu, const QString& text, auto slot, QKeySequence key = {}, bool onToolBar = true,
                 bool onRows = true) {
    auto* a = new QAction(text, this);
    if (!key.isEmpty()) a->setShortcut(key);
    connect(a, &QAction::triggered, this, slot);
    menu->addAction(a);
    if (onToolBar) bar->addAction(a);
    if (onRows) {
      list_->addAction(a);
      deviceActions_ << a;
    }
    return a;
  };
  add(deviceMenu, "Add devices...", [this] { addDevicesDialog(); }, QKeySequence(Qt::Key_Insert), true, false);
  add(deviceMenu, "Discover...", [this] { runDiscoverDialog(*this, api_); }, {}, true, false);
  QAction* remove = add(deviceMenu, "Remove", [this] { removeSelected(); }, QKeySequence::Delete, false);
  // In this context the Delete key triggers Remove only while the focus is inside a widget that
  // holds the action, such as the device list, not anywhere in the window.
  remove->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  add(deviceMenu, "SNMP parameters...", [this] { parametersDialog(); }, {}, false);
  add(deviceMenu, "Tags...", [this] { tagsDialog(); }, {}, false);
  add(deviceMenu, "Select by tag...", [this] { selectTagDialog(); }, {}, false, false);
  add(deviceMenu, "Default SNMP parameters...", [this] { defaultsDialog(); }, {}, false, false);
  add(deviceMenu, "Export devices to CSV...", [this] { exportCsv(list_, "Export devices"); }, {}, false, false);
  add(deviceMenu, "Export results to CSV...", [this] { exportCsv(results_, "Export results"); }, {}, false, false);
  add(actionMenu, "Refresh", [this] { refresh(); }, QKeySequence(Qt::Key_F5));
  add(actionMenu, "Basic configuration", [this] { runQuery("basic-config"); });
  add(actionMenu, "Traffic", [this] { runQuery("traffic"); });
  add(actionMenu, "Clients", [this] { runQuery("clients"); });
  add(actionMenu, "Neighbours", [this] { runQuery("neighbours"); }, {}, false);
  add(actionMenu, "Firmware version", [this] { runQuery("fw-version"); }, {}, false);
  add(actionMenu, "Configure...", [this] { configure(); });
  add(actionMenu, "Backup...", [this] { backup(); }, {}, false);
  add(actionMenu, "Backups...", [this] { showBackups(); }, {}, false);
  upgradeAction_ = add(actionMenu, "Upgrade firmware...", [this] { upgradeFirmware(); });
  // Abort is made outside add, so it is not in deviceActions_ and beginBusy leaves it alone; it
  // stays disabled except while a batch upgrade runs.
  abortAction_ = new QAction("Abort", this);
  connect(abortAction_, &QAction::triggered, this, &MainWindow::abortUpgrade);
  actionMenu->addAction(abortAction_);
  bar->addAction(abortAction_);
  abortAction_->setEnabled(false);
  add(actionMenu, "Restart", [this] { systemCommand("restart"); }, {}, false);
  add(actionMenu, "Factory reset...", [this] { systemCommand("factory-reset"); }, {}, false);
  add(actionMenu, "Save and activate", [this] { systemCommand("save-activate"); }, {}, false);
  actionMenu->addSeparator();
  add(actionMenu, "Parse backup into template...", [this] { parseBackup(); }, {}, false, false);
  add(actionMenu, "Preview template...", [this] { applyTemplate(true); }, {}, false)
      ->setObjectName("previewTemplate");
  add(actionMenu, "Apply template...", [this] { applyTemplate(false); }, {}, false)
      ->setObjectName("applyTemplate");
  revealAction_ = new QAction("Show secrets", this);
  revealAction_->setObjectName("showSecrets");
  revealAction_->setCheckable(true);
  revealAction_->setToolTip("Pass phrases, keys, passwords and communities in the results, in clear");
  connect(revealAction_, &QAction::toggled, this, &MainWindow::showSecrets);
  viewMenu->addAction(revealAction_);
  watch_ = new FleetWatch(api_, this);
  viewMenu->addAction("Monitoring...", this, [this] { watch_->dialog(); });

  // The actions reach every file dialog and question through these function members, not by
  // calling the dialogs directly.
  chooseImage = [this] {
    return QFileDialog::getOpenFileName(this, "Firmware image", QString(), "Firmware images (*.bin *.tfp);;All files (*)");
  };
  // An empty source ends the choice at once; parseBackup stops when either path is empty, so
  // cancelling the second dialog also cancels.
  chooseParseFiles = [this]() -> std::pair<QString, QString> {
    const QString source =
        QFileDialog::getOpenFileName(this, "Device configuration file", QString(), "Configurations (*.dcf);;All files (*)");
    if (source.isEmpty()) return {};
    return {source, QFileDialog::getSaveFileName(this, "Template to make", QString(), "Templates (*.tpl)")};
  };
  chooseTemplate = [this] {
    return QFileDialog::getOpenFileName(this, "Configuration template", QString(), "Templates (*.tpl);;All files (*)");
  };
  chooseSaveFile = [this](const QString& title) {
    return QFileDialog::getSaveFileName(this, title, QString(), "CSV files (*.csv)");
  };
  confirm = [this](const QString& question) {
    // No is the default: Enter changes nothing.
    return QMessageBox::question(this, "Orvane", question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
  };
  reviewTemplate = [this](TemplateReview& review) {
    TemplateReviewDialog dialog(review, this);
    return dialog.exec() == QDialog::Accepted;
  };
  if (!settingsProblem.isEmpty()) addResult(QString(), "Settings", settingsProblem);
  // What earlier runs did, then this run's lines below it.
  QString storeNotice;
  fleetStore(&storeNotice);
  // showHistory empties the results pane and refills it from the store, up to 1000 lines; the
  // store notice is added after it, so it shows below them.
  showHistory();
  if (!storeNotice.isEmpty()) addResult(QString(), "Fleet store", storeNotice);
}

// The clamped values always replace the defaults in memory; only with save are they written, under
// umask 077, so a settings file made here is readable by its owner alone.
void MainWindow::setDefaults(const SnmpParams& p, bool save) {
  defaults_ = clampedParams(p);
  if (!save) return;
  preparePrivateSettings();
  const mode_t old = umask(077);
  QSettings s("Vorna", "Orvane");
  s.beginGroup("HostDefaults");
  s.setValue("readCommunity", defaults_.readCommunity);
  s.setValue("writeCommunity", defaults_.writeCommunity);
  s.setValue("port", defaults_.port);
  s.setValue("timeout", defaults_.timeoutMs);
  s.setValue("retries", defaults_.retries);
  s.sync();
  umask(old);
}

MainWindow::~MainWindow() = default;

// Flags and fleets stop first, so anything waiting returns; upFirCallBack is called only while the
// module's batch runs, and the module ends before the FTP server stops. quit is needed because
// HostGui turns off quitting when the last window closes.
void MainWindow::closeEvent(QCloseEvent* e) {
  // Closing the main window ends the program: a running batch is aborted,
  // jobs stop waiting for their devices, the module's window and the FTP
  // server go with it.
  stopFleets();
  upgradeAborted_ = true;
  if (batchRunning_) api_.upFirCallBack();
  api_.exit();
  ftp_->stop();
  QMainWindow::closeEvent(e);
  QCoreApplication::quit();
}

// A negative row, which rowOf returns for an unknown address, or a missing item reads as an empty
// text.
QString MainWindow::cell(int row, int column) const {
  const QTableWidgetItem* item = row >= 0 ? list_->item(row, column) : nullptr;
  return item ? item->text() : QString();
}

// A negative row is ignored, so writing to an address that was removed meanwhile does nothing; a
// missing item is created.
void MainWindow::setCell(int row, int column, const QString& v) {
  if (row < 0) return;
  auto* item = list_->item(row, column);
  if (!item) list_->setItem(row, column, item = new QTableWidgetItem);
  item->setText(v);
}

// Returns -1 for an address not in rows_.
int MainWindow::rowOf(const QString& address) const {
  // The address cell moves with its row when the list is sorted.
  const QTableWidgetItem* item = rows_.value(address);
  return item ? item->row() : -1;
}

void MainWindow::appendRows(const QStringList& addresses) {
  // Rows go in unsorted; the list sorts again afterwards.
  list_->setSortingEnabled(false);
  for (const QString& a : addresses) {
    // Addresses already in the list are skipped, so adding the same range twice adds each device
    // once.
    if (rows_.contains(a)) continue;
    const int row = list_->rowCount();
    list_->insertRow(row);
    // Every cell gets an item up front, so later code reads list_->item(r, kAddress) and other
    // cells without checking for null.
    for (int c = 0; c < kAllColumns; ++c) list_->setItem(row, c, new QTableWidgetItem);
    QTableWidgetItem* item = list_->item(row, kAddress);
    item->setText(a);
    list_->item(row, kStatus)->setText("not queried yet");
    // A new row takes a copy of the current defaults; later changes to the defaults leave existing
    // rows as they are.
    item->setData(kReadRole, defaults_.readCommunity);
    item->setData(kWriteRole, defaults_.writeCommunity);
    item->setData(kPortRole, defaults_.port);
    item->setData(kTimeoutRole, defaults_.timeoutMs);
    item->setData(kRetriesRole, defaults_.retries);
    rows_.insert(a, item);
  }
  list_->setSortingEnabled(true);
  // The filter runs again, so new rows that do not match it are hidden at once.
  applyFilter();
}

void MainWindow::addDevices(const QStringList& addresses) {
  appendRows(addresses);
  // Each addition is saved at once, so the store holds the list even if the program ends right
  // after.
  saveDeviceList();
}

// Rows are collected bottom-up through prepend, so removing one index leaves the remaining ones
// valid, e.g. selected rows 2 and 5 are removed as 5, then 2. Selected rows hidden by the filter
// are removed as well.
void MainWindow::removeSelected() {
  QList<int> rows;
  QStringList addresses;
  for (int r = 0; r < list_->rowCount(); ++r)
    if (list_->item(r, kAddress)->isSelected()) {
      rows.prepend(r);
      addresses << list_->item(r, kAddress)->text();
    }
  // abortAction_ is enabled only while upgradeFirmware's batch runs.
  if (rows.isEmpty() || abortAction_->isEnabled()) return;  // a running batch holds its rows
  if (!confirm(QStringLiteral("Remove %1 from the list?  %2 SNMP parameters are forgotten.")
                   .arg(devicesPhrase(addresses), addresses.size() == 1 ? "Its" : "Their")))
    return;
  for (int r : rows) {
    rows_.remove(list_->item(r, kAddress)->text());
    list_->removeRow(r);
  }
  // The rows are gone from the window whether or not the store could drop them; a store failure
  // only adds a results line.
  if (!fleetStore().removeDevices(addresses)) addResult(QString(), "Device list", fleetStore().lastError());
  watch_->devicesChanged();
}

// An unknown address gets the defaults; a listed one gets the values kept in the data roles of its
// address cell, as appendRows and setParameters wrote them.
SnmpParams MainWindow::parameters(const QString& address) const {
  const int row = rowOf(address);
  if (row < 0) return defaults_;
  const QTableWidgetItem* item = list_->item(row, kAddress);
  SnmpParams p;
  p.readCommunity = item->data(kReadRole).toString();
  p.writeCommunity = item->data(kWriteRole).toString();
  p.port = item->data(kPortRole).toInt();
  p.timeoutMs = item->data(kTimeoutRole).toInt();
  p.retries = item->data(kRetriesRole).toInt();
  return p;
}

// The values are clamped once for all addresses, and addresses not in the list are skipped. The
// list is saved on every call unless restoring_ is set.
void MainWindow::setParameters(const QStringList& addresses, const SnmpParams& given) {
  const SnmpParams p = clampedParams(given);
  for (const QString& a : addresses) {
    const int row = rowOf(a);
    if (row < 0) continue;
    QTableWidgetItem* item = list_->item(row, kAddress);
    item->setData(kReadRole, p.readCommunity);
    item->setData(kWriteRole, p.writeCommunity);
    item->setData(kPortRole, p.port);
    item->setData(kTimeoutRole, p.timeoutMs);
    item->setData(kRetriesRole, p.retries);
  }
  saveDeviceList();
}

// The whole list is written each time, in the table's current row order, with each row's
// parameters, name and tags.
void MainWindow::saveDeviceList() {
  if (restoring_) return;
  std::vector<StoredDevice> devices;
  devices.reserve(static_cast<size_t>(list_->rowCount()));
  for (int r = 0; r < list_->rowCount(); ++r) {
    const QString address = cell(r, kAddress);
    devices.push_back({address, parameters(address), cell(r, kName), tags(address)});
  }
  if (!fleetStore().putDevices(devices)) addResult(QString(), "Device list", fleetStore().lastError());
  watch_->devicesChanged();
}

void MainWindow::importSettingsDeviceList() {
  QSettings s("Vorna", "Orvane");
  const int stored = s.beginReadArray("HostDevices");
  // The count is only a number in the file: a damaged or hand-edited one
  // may claim billions of rows.  Only the entries the file holds are read,
  // in their order, and no more of them than a run of the command line
  // takes.
  std::vector<int> entries;
  // Only groups named exactly like a number from 1 to the stored count are taken, e.g. with a
  // count of 3 and groups 1, 02, 3 and 9, only 1 and 3 are read: 02 fails the text comparison and
  // 9 is out of range.
  for (const QString& group : s.childGroups()) {
    bool number = false;
    const int entry = group.toInt(&number);
    if (number && entry >= 1 && entry <= stored && group == QString::number(entry)) entries.push_back(entry);
  }
  std::sort(entries.begin(), entries.end());
  // The entries are sorted first, so the lowest numbers are read, at most device::kMaxAddresses of
  // them.
  const int n = static_cast<int>(std::min<size_t>(entries.size(), device::kMaxAddresses));
  struct Saved {
    SnmpParams params;
    QString name;
  };
  QStringList addresses;
  QHash<QString, Saved> saved;
  int left = 0;
  for (int i = 0; i < n; ++i) {
    // setArrayIndex counts from zero, while the entries are numbered from one.
    s.setArrayIndex(entries[i] - 1);
    const QString address = s.value("address").toString();
    // Only what parses as an address comes back into the list, once.
    if (!device::parseIpv4(address.toStdString()) || rows_.contains(address) || saved.contains(address)) {
      // Each skipped entry counts toward left, which is reported at the end.
      ++left;
      continue;
    }
    // Keys missing from an entry fall back to the current defaults, not to zero.
    SnmpParams p = defaults_;
    p.readCommunity = s.value("readCommunity", p.readCommunity).toString();
    p.writeCommunity = s.value("writeCommunity", p.writeCommunity).toString();
    p.port = s.value("port", p.port).toInt();
    p.timeoutMs = s.value("timeout", p.timeoutMs).toInt();
    p.retries = s.value("retries", p.retries).toInt();
    addresses << address;
    saved.insert(address, {p, s.value("name").toString()});
  }
  s.endArray();
  std::vector<StoredDevice> devices;
  for (const QString& address : addresses) {
    const Saved& d = saved[address];
    devices.push_back({address, clampedParams(d.params), d.name, {}});
  }
  Store& store = fleetStore();
  // The move is marked in the store's meta only together with the devices. If either step fails,
  // the settings keep the list, and restoreDeviceList tries the import again on the next start,
  // since the mark is still empty.
  if (!store.putDevices(devices) || !store.setMeta("settingsDeviceListMoved", QDateTime::currentDateTimeUtc().toString(Qt::ISODate))) {
    addResult(QString(), "Device list", "the saved list stays in the settings: " + store.lastError());
    return;
  }
  // The store holds the list now; the settings keep only settings.
  if (stored > 0 || !s.childGroups().isEmpty()) s.remove("HostDevices");
  s.sync();
  // The three notices are independent, so one import may add several lines: a count larger than
  // the entries held, a cut at kMaxAddresses, and skipped entries.
  if (static_cast<size_t>(stored) > entries.size())
    addResult(QString(), "Device list",
              QStringLiteral("the saved list claims %1 devices but holds %2 entries; those were read")
                  .arg(stored)
                  .arg(entries.size()));
  if (static_cast<size_t>(n) < entries.size())
    addResult(QString(), "Device list",
              QStringLiteral("the saved list holds %1 devices; the first %2 were read").arg(entries.size()).arg(n));
  if (left > 0)
    addResult(QString(), "Device list",
              QStringLiteral("%1 saved entries were left out: no IPv4 address, or one listed before").arg(left));
}

// The settings import runs only while the store is open and lacks the move mark. Devices past
// kMaxAddresses are just not read into the list here.
void MainWindow::restoreDeviceList() {
  Store& store = fleetStore();
  if (store.isOpen() && store.meta("settingsDeviceListMoved").isEmpty()) importSettingsDeviceList();
  std::vector<StoredDevice> devices = store.devices();
  if (devices.size() > device::kMaxAddresses) {
    addResult(QString(), "Device list",
              QStringLiteral("the store holds %1 devices; the first %2 were read").arg(devices.size()).arg(device::kMaxAddresses));
    devices.resize(device::kMaxAddresses);
  }
  QStringList addresses;
  for (const StoredDevice& d : devices)
    if (!rows_.contains(d.address)) addresses << d.address;
  // All rows at once: the list sorts and filters once, not once a row.
  restoring_ = true;
  list_->setUpdatesEnabled(false);
  appendRows(addresses);
  for (const StoredDevice& d : devices) {
    // Only addresses that were just appended are set up; rows already in the list keep what they
    // hold.
    if (!addresses.contains(d.address)) continue;
    // setParameters would save the list each time; with restoring_ set it does not, and nothing is
    // saved at the end of the restore.
    setParameters({d.address}, d.params);
    const int row = rowOf(d.address);
    setCell(row, kName, d.name);
    setCell(row, kTags, d.tags.join(", "));
  }
  list_->setUpdatesEnabled(true);
  restoring_ = false;
  applyFilter();
  watch_->devicesChanged();
}

// The tags cell holds one comma-separated text; this splits it, trims each part and drops empty
// ones, e.g. " a, ,b" gives a and b.
QStringList MainWindow::tags(const QString& address) const {
  const QString text = cell(rowOf(address), kTags);
  QStringList out;
  for (const QString& t : text.split(',', Qt::SkipEmptyParts))
    if (const QString tag = t.trimmed(); !tag.isEmpty()) out << tag;
  return out;
}

// The store checks each tag, and the first one it rejects ends the call with error set and nothing
// changed. Duplicates are dropped after checking and the rest sorted, so e.g. b, a, b is stored as
// "a, b".
bool MainWindow::setTags(const QStringList& addresses, const QStringList& given, QString* error) {
  QStringList checked;
  for (const QString& t : given) {
    const QString tag = Store::checkedTag(t, error);
    if (tag.isEmpty()) return false;
    if (!checked.contains(tag)) checked << tag;
  }
  checked.sort();
  for (const QString& a : addresses) setCell(rowOf(a), kTags, checked.join(", "));
  saveDeviceList();
  applyFilter();
  return true;
}

// The tag must equal one of a row's trimmed tags as a whole, not as a part; rows hidden by the
// filter are selected too.
void MainWindow::selectTagged(const QString& tag) {
  list_->clearSelection();
  QItemSelection rows;
  for (int r = 0; r < list_->rowCount(); ++r)
    if (tags(cell(r, kAddress)).contains(tag.trimmed()))
      rows.select(list_->model()->index(r, 0), list_->model()->index(r, kAllColumns - 1));
  list_->selectionModel()->select(rows, QItemSelectionModel::Select);
}

void MainWindow::tagsDialog() {
  const QStringList addresses = selectedAddresses();
  if (addresses.isEmpty()) return;
  bool ok = false;
  const QString text = QInputDialog::getText(this, "Tags", "Tags of " + devicesPhrase(addresses) + " (comma between them):",
                                             QLineEdit::Normal, tags(addresses.first()).join(", "), &ok);
  if (!ok) return;
  QString error;
  if (!setTags(addresses, text.split(',', Qt::SkipEmptyParts), &error)) QMessageBox::warning(this, "Tags", error);
}

void MainWindow::selectTagDialog() {
  // The choices come from the store's tag list, not from the table.
  const QStringList known = fleetStore().tags();
  if (known.isEmpty()) {
    QMessageBox::information(this, "Select by tag", "No device has a tag yet (Devices > Tags...).");
    return;
  }
  bool ok = false;
  const QString tag = QInputDialog::getItem(this, "Select by tag", "Tag:", known, 0, false, &ok);
  if (ok) selectTagged(tag);
}

// The history bar's filter is used with at most 1000 lines; times are stored in UTC and shown in
// local time.
void MainWindow::showHistory() {
  Store& store = fleetStore();
  HistoryFilter f = historyBar_->filter();
  f.limit = 1000;
  historyBar_->setOperations(store.historyOperations());
  results_->setRowCount(0);
  const std::vector<HistoryEntry> lines = store.history(f);
  results_->setRowCount(static_cast<int>(lines.size()));
  for (int r = 0; r < static_cast<int>(lines.size()); ++r) {
    const HistoryEntry& e = lines[static_cast<size_t>(r)];
    const QString values[kResultColumns] = {e.device, e.time.toLocalTime().toString("yyyy-MM-dd HH:mm:ss"),
                                            e.operation, e.text};
    for (int c = 0; c < kResultColumns; ++c) results_->setItem(r, c, new QTableWidgetItem(values[c]));
  }
  results_->scrollToBottom();
}

void MainWindow::addDevicesDialog() {
  QDialog dialog(this);
  dialog.setWindowTitle("Add devices");
  auto* layout = new QFormLayout(&dialog);
  auto* edit = new QLineEdit;
  edit->setObjectName("addresses");
  layout->addRow("Address or range (127.0.1.1-127.0.1.50):", edit);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);  // Enter adds
  layout->addRow(buttons);
  connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  // A bad address is reported and the dialog stays, with what was typed.
  connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
    std::string why;
    // On a bad list, why holds the reason the warning shows.
    auto list = device::parseAddressList(edit->text().trimmed().toStdString(), &why);
    if (!list) {
      QMessageBox::warning(&dialog, "Add devices", QString::fromStdString(why));
      edit->setFocus();
      return;
    }
    QStringList addresses;
    for (uint32_t a : *list) addresses << QString::fromStdString(device::ipv4Text(a));
    addDevices(addresses);
    dialog.accept();
  });
  dialog.exec();
}

// p changes only on OK. The spin boxes bound each value to the same ranges clampedParams uses, so
// a value already outside a range shows clamped.
bool MainWindow::editParameters(const QString& title, const QString& what, SnmpParams* p) {
  QDialog dialog(this);
  dialog.setWindowTitle(title);
  auto* layout = new QFormLayout(&dialog);
  auto* read = new QLineEdit(p->readCommunity);
  read->setObjectName("readCommunity");
  auto* write = new QLineEdit(p->writeCommunity);
  write->setObjectName("writeCommunity");
  // The write community shows as dots until it is edited.
  write->setEchoMode(QLineEdit::PasswordEchoOnEdit);
  auto* port = new QSpinBox;
  port->setObjectName("port");
  port->setRange(1, 65535);
  port->setValue(p->port);
  auto* timeout = new QSpinBox;
  timeout->setObjectName("timeout");
  timeout->setRange(kMinTimeoutMs, kMaxTimeoutMs);
  timeout->setSuffix(" ms");
  timeout->setValue(p->timeoutMs);
  auto* retries = new QSpinBox;
  retries->setObjectName("retries");
  retries->setRange(0, kMaxRetries);
  retries->setValue(p->retries);
  retries->setToolTip("How many times a request is sent again after its time-out before the device counts as "
                      "silent: a lossy link then costs a time-out, not the operation");
  // A row with a label and no field carries the what text as a heading.
  layout->addRow(what, static_cast<QWidget*>(nullptr));
  layout->addRow("Read community:", read);
  layout->addRow("Write community:", write);
  layout->addRow("Port:", port);
  layout->addRow("Time-out:", timeout);
  layout->addRow("Retries:", retries);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  layout->addRow(buttons);
  connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  if (dialog.exec() != QDialog::Accepted) return false;
  p->readCommunity = read->text();
  p->writeCommunity = write->text();
  p->port = port->value();
  p->timeoutMs = timeout->value();
  p->retries = retries->value();
  return true;
}

void MainWindow::parametersDialog() {
  const QStringList addresses = selectedAddresses();
  if (addresses.isEmpty()) return;
  // The dialog starts from the first selected device's values, and on OK every selected device
  // gets the same values.
  SnmpParams p = parameters(addresses.first());
  if (editParameters("SNMP parameters", QStringLiteral("Devices: %1").arg(addresses.size()), &p))
    setParameters(addresses, p);
}

void MainWindow::defaultsDialog() {
  SnmpParams p = defaults_;
  if (editParameters("Default SNMP parameters", "For devices added from now on", &p)) setDefaults(p);
}

// Selected rows hidden by the filter never count. With no visible selected row, every visible row
// is returned, so an action with no selection acts on the whole filtered list.
QStringList MainWindow::selectedAddresses() const {
  QStringList out;
  for (int r = 0; r < list_->rowCount(); ++r)
    if (list_->item(r, kAddress)->isSelected() && !list_->isRowHidden(r)) out << list_->item(r, kAddress)->text();
  if (out.isEmpty())
    for (int r = 0; r < list_->rowCount(); ++r)
      if (!list_->isRowHidden(r)) out << list_->item(r, kAddress)->text();
  return out;
}

// Unlike selectedAddresses, hidden selected rows count and there is no fallback to all rows; the
// second member is the row's netmask cell.
std::vector<std::pair<QString, QString>> MainWindow::selectedDevices() const {
  std::vector<std::pair<QString, QString>> out;
  for (int r = 0; r < list_->rowCount(); ++r) {
    if (!list_->item(r, kAddress)->isSelected()) continue;
    out.emplace_back(list_->item(r, kAddress)->text(), cell(r, kNetmask));
  }
  return out;
}

// Each line goes to the store's history first, with the time in UTC, then to the pane in local
// time. When clear differs from result, the result cell keeps both texts and revealSecrets_
// decides which one shows; the history always gets result.
void MainWindow::addResult(const QString& device, const QString& operation, const QString& result,
                           const QString& clear) {
  const QDateTime now = QDateTime::currentDateTime();
  // The history keeps the text as shown with secrets hidden.
  fleetStore().addHistory({now.toUTC(), device, operation, QString(), result});
  const int row = results_->rowCount();
  results_->insertRow(row);
  const bool secret = !clear.isEmpty() && clear != result;
  const QString values[kResultColumns] = {device, now.toString("yyyy-MM-dd HH:mm:ss"),
                                          operation, secret && revealSecrets_ ? clear : result};
  for (int c = 0; c < kResultColumns; ++c) results_->setItem(row, c, new QTableWidgetItem(values[c]));
  if (secret) {
    QTableWidgetItem* item = results_->item(row, kResultText);
    item->setData(kHiddenRole, result);
    item->setData(kClearRole, clear);
  }
  results_->scrollToBottom();
}

void MainWindow::showSecrets(bool on) {
  if (revealAction_->isChecked() != on) revealAction_->setChecked(on);  // comes back here
  if (revealSecrets_ == on) return;
  revealSecrets_ = on;
  // Only the results that hold secrets have both texts; what is shown is
  // what the CSV export writes.
  for (int r = 0; r < results_->rowCount(); ++r) {
    QTableWidgetItem* item = results_->item(r, kResultText);
    if (item && item->data(kClearRole).isValid())
      item->setText(item->data(on ? kClearRole : kHiddenRole).toString());
  }
}

void MainWindow::log(const QString& text) {
  const QString first = text.section(' ', 0, 0);
  addResult(rowOf(first) >= 0 ? first : QString(), "Module", text);
}

// Nested calls only count. The first sets up the status bar and disables the row actions, and
// endBusy undoes this when the count is back at zero; upgradeFirmware relies on that, as
// refreshRows opens and closes its own span inside it.
void MainWindow::beginBusy(const QString& operation) {
  if (busyDepth_++ == 0) {
    // One job at a time: the module's answers find their job through one
    // slot, and a batch holds its rows.
    for (QAction* a : deviceActions_) a->setEnabled(false);
    progressDone_ = progressTotal_ = 0;
    busyOperation_ = operation;
    busyTime_.start();
    busyText_->setText(operation + "...");
    busyBar_->show();
    busyClock_->start();
  }
}

void MainWindow::endBusy() {
  // An endBusy at zero does nothing. The final text keeps one decimal, e.g. 2345 ms reads "Refresh
  // done in 2.3 s".
  if (busyDepth_ > 0 && --busyDepth_ == 0) {
    for (QAction* a : deviceActions_) a->setEnabled(true);
    busyBar_->hide();
    busyClock_->stop();
    busyText_->setText(QStringLiteral("%1 done in %2 s").arg(busyOperation_).arg(busyTime_.elapsed() / 1000.0, 0, 'f', 1));
  }
}

// The module is pointed at the first address with the longest time-out and the most retries of
// them all, so the returned totalWaitMs covers the slowest device. With no addresses it points
// nowhere and returns the defaults' wait.
int MainWindow::pointModuleAt(const QStringList& addresses) {
  if (addresses.isEmpty()) return defaults_.totalWaitMs();
  SnmpParams job = parameters(addresses.first());
  for (const QString& address : addresses) {
    const SnmpParams p = parameters(address);
    job.timeoutMs = std::max(job.timeoutMs, p.timeoutMs);
    job.retries = std::max(job.retries, p.retries);
  }
  api_.pointAt(addresses.first(), job);
  return job.totalWaitMs();
}

std::vector<DeviceAnswer> MainWindow::fleet(const QString& operation, const QString& command,
                                            const QStringList& addresses,
                                            const std::function<QString(int, const DeviceAnswer&)>& summary) {
  // Each device's request goes out with its own parameters; the wait for
  // it is the longest any of them may take.
  const int timeoutMs = pointModuleAt(addresses);
  // System commands get no answer: their rows say the request went out.
  const bool isCommand = command == "restart" || command == "factory-reset" || command == "save-activate";
  for (const QString& a : addresses) setCell(rowOf(a), kStatus, operation + "...");
  progressDone_ = 0;
  // These counters feed the status bar's device count; the answer callback below counts up as each
  // device reports.
  progressTotal_ = static_cast<int>(addresses.size());
  // Before each device's request, queryDevices calls the first callback, which points the module
  // at that device with its own parameters.
  std::vector<DeviceAnswer> answers = queryDevices(
      api_, command, addresses, timeoutMs,
      [&](size_t i) { api_.pointAt(addresses[static_cast<qsizetype>(i)], parameters(addresses[static_cast<qsizetype>(i)])); },
      [&](size_t, const DeviceAnswer& a) {
        ++progressDone_;
        setCell(rowOf(a.address), kStatus,
                isCommand ? QStringLiteral("request sent")
                : a.answered ? QStringLiteral("answered")
                             : failureText(a, parameters(a.address)));
      });
  // Without a summary, no last-result or results line is written; answering and refreshRows use
  // only the status column fleet sets.
  if (summary) {
    // Results in the list's order, whatever order the answers came in.
    for (const DeviceAnswer& a : answers) {
      const int row = rowOf(a.address);
      const QString text = a.answered ? summary(row, a) : failureText(a, parameters(a.address));
      setCell(row, kLastResult, operation + ": " + text);
      addResult(a.address, operation, text);
    }
  }
  return answers;
}

// basic-config serves as a probe: only the addresses that answered come back, and the others'
// status cells say why.
QStringList MainWindow::answering(const QString& operation, const QStringList& addresses) {
  QStringList live;
  for (const DeviceAnswer& a : fleet(operation, "basic-config", addresses, {}))
    if (a.answered) live << a.address;
  return live;
}

bool MainWindow::settingsUsable(const QString& operation) {
  const QString problem = ftpSettingsProblem();
  if (problem.isEmpty()) return true;
  addResult(QString(), operation, "not started: " + problem);
  return false;
}

void MainWindow::refresh() { refreshRows(selectedAddresses()); }

void MainWindow::refreshRows(const QStringList& addresses) {
  if (addresses.isEmpty()) return;
  beginBusy("Refresh");
  ModuleCaps caps{};
  // The model comes from the module's capabilities, not from the device, so every answering row
  // gets the module's model name.
  api_.getModuleCaps(&caps);
  // One query to every device tells which answer; only those are asked the
  // rest, so silent devices cost one time-out together.
  QStringList live;
  for (const DeviceAnswer& a : fleet("Refresh", "basic-config", addresses, {})) {
    const int row = rowOf(a.address);
    if (!a.answered) continue;
    live << a.address;
    setCell(row, kModel, QString::fromLatin1(caps.model));
    setCell(row, kName, a.data["name"].toString());
  }
  auto pointAt = [&](size_t i) { api_.pointAt(live[static_cast<qsizetype>(i)], parameters(live[static_cast<qsizetype>(i)])); };
  // Each further query points the module again through pointModuleAt to get its wait, and each
  // answer fills one column: netmask, firmware, then MAC.
  for (const DeviceAnswer& a : queryDevices(api_, "system-info", live, pointModuleAt(live), pointAt))
    if (a.answered) setCell(rowOf(a.address), kNetmask, a.data["netmask"].toString());
  for (const DeviceAnswer& a : queryDevices(api_, "fw-version", live, pointModuleAt(live), pointAt))
    if (a.answered) setCell(rowOf(a.address), kFirmware, a.data["version"].toString());
  for (const DeviceAnswer& a : queryDevices(api_, "traffic", live, pointModuleAt(live), pointAt))
    if (a.answered) setCell(rowOf(a.address), kMac, a.data["wlanMac"].toString());
  for (const QString& address : addresses) {
    const int row = rowOf(address);
    // A silent device's result is the failure text fleet left in its status column.
    const QString text = live.contains(address)
                             ? QStringLiteral("answered: %1, firmware %2").arg(cell(row, kName), cell(row, kFirmware))
                             : cell(row, kStatus);
    setCell(row, kLastResult, "Refresh: " + text);
    addResult(address, "Refresh", text);
  }
  saveDeviceList();  // the names
  endBusy();
}

void MainWindow::runQuery(const QString& command) {
  const QStringList addresses = selectedAddresses();
  if (addresses.isEmpty()) return;
  const QString operation = operationNames().value(command, command);
  beginBusy(operation);
  // Besides the summary, the callback copies values into columns: MAC for traffic, firmware for
  // fw-version, name for basic-config.
  fleet(operation, command, addresses, [&](int row, const DeviceAnswer& a) {
    if (command == "traffic") setCell(row, kMac, a.data["wlanMac"].toString());
    if (command == "fw-version") setCell(row, kFirmware, a.data["version"].toString());
    if (command == "basic-config") setCell(row, kName, a.data["name"].toString());
    return summaryOf(command, a);
  });
  endBusy();
}

void MainWindow::systemCommand(const QString& command) {
  const QStringList addresses = selectedAddresses();
  if (addresses.isEmpty()) return;
  const QString devices = devicesPhrase(addresses);
  const QString question =
      command == "restart" ? QStringLiteral("Restart %1?  Their clients lose the connection until they are back.")
                                 .arg(devices)
      : command == "factory-reset"
          ? QStringLiteral("Bring %1 back to their factory settings?  Their whole configuration is lost.").arg(devices)
          : QStringLiteral("Save and activate the configuration of %1?  They run with what they hold now.").arg(devices);
  if (!confirm(question)) return;
  const QString operation = operationNames().value(command, command);
  beginBusy(operation);
  // The command gets no answer of its own to tell a silent device by: the
  // devices are asked first, all at once, and only those that answer get it.
  const QStringList live = answering(operation, addresses);
  fleet(operation, command, live, [&](int, const DeviceAnswer&) { return QStringLiteral("request sent"); });
  for (const QString& a : addresses) {
    if (live.contains(a)) continue;
    // The status column still holds the probe's failure text, which becomes the reason.
    const QString text = "not sent: " + cell(rowOf(a), kStatus);
    setCell(rowOf(a), kLastResult, operation + ": " + text);
    addResult(a, operation, text);
  }
  endBusy();
}

void MainWindow::backup() {
  const QStringList addresses = selectedAddresses();
  if (addresses.isEmpty()) return;
  if (!settingsUsable("Backup")) return;
  // The message window is this window's parent as createHostWindows sets it; without it, no
  // transfer job can run.
  auto* host = qobject_cast<HostMessageWindow*>(parentWidget());
  if (!host) {
    addResult(QString(), "Backup", "the host's message window is missing");
    return;
  }
  beginBusy("Backup");
  // The job runs a server of its own on the settings' port.
  ftp_->stop();
  for (const QString& a : addresses) setCell(rowOf(a), kStatus, "Backup...");
  TransferOptions o;
  o.addresses = addresses;
  o.timeoutMs = pointModuleAt(addresses);
  std::vector<VersionedBackup> results;
  QString error;
  // When the job as a whole fails, the statuses are cleared, but any results it gave are still
  // reported below.
  if (!takeVersionedBackups(api_, *host, o, &results, &error)) {
    addResult(QString(), "Backup", error);
    for (const QString& a : addresses) setCell(rowOf(a), kStatus, "");
  }
  for (const VersionedBackup& r : results) {
    const int row = rowOf(r.address);
    // A device counts as silent on the literal "no answer" or on what meansNoAnswer recognises.
    // Silent rows get the no-answer text for their parameters in status and result; every other
    // row's status reads answered, even on failure.
    const bool silent = r.message == "no answer" || meansNoAnswer(r.message);
    const QString text = r.ok       ? (r.record.unchanged ? "kept as version " + r.record.version + ": unchanged"
                                                          : "kept as version " + r.record.version + ": " + r.record.file)
                         : silent ? noAnswerText(parameters(r.address))
                                  : "failed: " + r.message;
    setCell(row, kStatus, silent ? text : QStringLiteral("answered"));
    setCell(row, kLastResult, "Backup: " + text);
    addResult(r.address, "Backup", text);
  }
  endBusy();
}

void MainWindow::showBackups() {
  const QStringList addresses = selectedAddresses();
  if (addresses.isEmpty()) return;
  // Only the first selected device's backups are shown; choosing a version restores it to that
  // device.
  BackupsDialog dialog(addresses.first(), revealSecrets_,
                       [this, device = addresses.first()](const QString& version) { restoreBackup(device, version); },
                       this);
  dialog.exec();
}

void MainWindow::restoreBackup(const QString& device, const QString& version) {
  if (!settingsUsable("Restore")) return;
  auto* host = qobject_cast<HostMessageWindow*>(parentWidget());
  if (!host) {
    addResult(QString(), "Restore", "the host's message window is missing");
    return;
  }
  beginBusy("Restore");
  // The restore runs a server of its own on the settings' port.
  ftp_->stop();
  setCell(rowOf(device), kStatus, "Restore...");
  TransferOptions o;
  o.addresses = {device};
  o.params = parameters(device);
  o.timeoutMs = pointModuleAt({device});
  QString text;
  // Each step the restore reports goes into the device's status as it happens.
  const bool ok = restoreVersion(api_, *host, o, device, version, &text,
                                 [&](const QString& step) { setCell(rowOf(device), kStatus, step); });
  setCell(rowOf(device), kStatus, ok ? QStringLiteral("answered") : text);
  setCell(rowOf(device), kLastResult, "Restore: " + text);
  // The line is in the history already; the pane shows it.
  const int row = results_->rowCount();
  results_->insertRow(row);
  const QString values[kResultColumns] = {device, QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss"),
                                          "Restore", text};
  for (int c = 0; c < kResultColumns; ++c) results_->setItem(row, c, new QTableWidgetItem(values[c]));
  endBusy();
}

void MainWindow::parseBackup() {
  // makeTemplate returns 0 on success; any other value shows error's text.
  const auto [source, target] = chooseParseFiles();
  if (source.isEmpty() || target.isEmpty()) return;
  QString error;
  const bool written = makeTemplate(api_, source, target, &error) == 0;
  addResult(QString(), "Parse backup", written ? "Template written to " + target : error);
}

void MainWindow::runTemplate(const QStringList& addresses, const QString& file, const QString& operation,
                             bool dryRun, bool verify, bool rollback, std::vector<TemplateResult>* results) {
  auto* host = qobject_cast<HostMessageWindow*>(parentWidget());
  if (!host) {
    addResult(QString(), operation, "the host's message window is missing");
    return;
  }
  // The job runs a server of its own on the settings' port.
  ftp_->stop();
  for (const QString& a : addresses) setCell(rowOf(a), kStatus, operation + "...");
  // Each row shows the latest progress text of its device as it comes.
  auto previous = host->onProgressText;
  host->onProgressText = [this, previous](const QString& text) {
    if (previous) previous(text);
    if (text.startsWith("Device(")) {
      const QString device = text.mid(7).section(')', 0, 0);
      if (const int row = rowOf(device); row >= 0) setCell(row, kStatus, text.section("), ", 1));
    }
  };
  TemplateOptions o;
  o.addresses = addresses;
  o.templateFile = file;
  o.dryRun = dryRun;
  o.verify = verify;
  o.rollback = rollback;
  o.timeoutMs = pointModuleAt(addresses);
  // The module holds the parameters of the last address it was pointed at.
  o.params = parameters(addresses.last());
  runApplyTemplate(api_, *host, o, results);
  host->onProgressText = previous;
}

void MainWindow::applyTemplate(bool preview) {
  const QStringList addresses = selectedAddresses();
  if (addresses.isEmpty()) return;
  const QString file = chooseTemplate();
  if (file.isEmpty()) return;
  const QString previewName = "Preview template";
  if (!settingsUsable(preview ? previewName : QStringLiteral("Apply template"))) return;
  // What the template would change on each device, read from the devices
  // and written nowhere: the preview, and the question before applying.
  beginBusy(previewName);
  std::vector<TemplateResult> previewed;
  runTemplate(addresses, file, previewName, true, false, false, &previewed);
  endBusy();
  for (TemplateResult& r : previewed) {
    const int row = rowOf(r.address);
    // A failure's "FAIL: " prefix is stripped before the no-answer check and added back once, so
    // r.text keeps one prefix either way.
    const QString why = r.text.startsWith("FAIL: ") ? r.text.mid(6) : r.text;
    const QString failure = meansNoAnswer(why) ? noAnswerText(parameters(r.address)) : why;
    if (!r.ok) r.text = "FAIL: " + failure;
    const QString count = QStringLiteral("would change %1 setting(s)").arg(r.changes.size());
    // hidden and clear differ only for a successful preview with changes, so only then does
    // addResult keep both texts.
    const QString hidden = !r.ok ? "FAIL: " + failure
                                 : r.changes.empty() ? count : count + ": " + changesText(r.changes, false);
    const QString clear = !r.ok || r.changes.empty() ? hidden : count + ": " + changesText(r.changes, true);
    setCell(row, kStatus, r.ok ? QStringLiteral("answered") : failure);
    setCell(row, kLastResult, previewName + ": " + (r.ok ? count : hidden));
    addResult(r.address, previewName, hidden, clear);
  }
  if (preview) return;

  const QString operation = "Apply template";
  TemplateReview review;
  review.templateFile = file;
  review.preview = previewed;
  review.reveal = revealSecrets_;
  const QStringList targets = review.devicesToChange();
  // The review dialog is shown even when no device needs a change; then the line always says
  // nothing to change, whatever was clicked.
  if (!reviewTemplate(review) || targets.isEmpty()) {
    addResult(QString(), operation, targets.isEmpty() ? QStringLiteral("nothing to change: nothing written")
                                                      : QStringLiteral("cancelled: nothing written"));
    return;
  }
  beginBusy(operation);
  std::vector<TemplateResult> results;
  runTemplate(targets, file, operation, false, review.verify, review.rollback, &results);
  endBusy();
  // Each device's result says what changed on it, or why nothing did.
  for (const TemplateResult& r : results) {
    const int row = rowOf(r.address);
    // The changes reported come from the preview of the same address.
    std::vector<SettingChange> changes;
    for (const TemplateResult& p : previewed)
      if (p.address == r.address) changes = p.changes;
    QString hidden, clear;
    if (r.ok) {
      const QString head = QStringLiteral("changed %1 setting(s)%2")
                               .arg(changes.size())
                               .arg(review.verify ? ", checked on the device" : "");
      hidden = head + ": " + changesText(changes, false);
      clear = head + ": " + changesText(changes, true);
    } else {
      QString why = r.text.startsWith("FAIL: ") ? r.text.mid(6) : r.text;
      if (meansNoAnswer(why)) why = noAnswerText(parameters(r.address));
      hidden = clear = "not changed: " + why;
    }
    setCell(row, kStatus, r.ok ? QStringLiteral("answered") : hidden);
    // On success the last-result cell keeps only the head before the first colon, e.g. "changed 3
    // setting(s)".
    setCell(row, kLastResult, operation + ": " + (r.ok ? hidden.section(':', 0, 0) : hidden));
    addResult(r.address, operation, hidden, clear);
  }
  // Previewed devices outside the targets still get a line: the template changes nothing on them,
  // or their preview failed and their status holds why.
  for (const TemplateResult& p : previewed)
    if (!targets.contains(p.address))
      addResult(p.address, operation, p.ok ? QStringLiteral("not changed: the template changes nothing on it")
                                           : "not changed: " + cell(rowOf(p.address), kStatus));
}

void MainWindow::configure() {
  const QStringList sel = selectedAddresses();
  if (sel.isEmpty()) return;
  const QString address = sel.first();
  // The module keeps one configuration window: another device's, open,
  // may hold changes not saved yet.
  if (moduleFrame_ && moduleFrame_->isVisible()) {
    if (configuredDevice_ == address) {
      moduleFrame_->raise();
      moduleFrame_->activateWindow();
      return;
    }
    if (!confirm(QStringLiteral("The configuration window of %1 is open; what was changed in it and not saved is "
                                "lost.  Close it and configure %2?")
                     .arg(configuredDevice_, address)))
      return;
  }
  // The module is pointed at the device, its earlier window is ended, and a new one is made and
  // shown.
  api_.pointAt(address, parameters(address));
  api_.exit();  // one window at a time
  api_.init();
  api_.show();
  // The module's window, known by the title it gives itself.
  moduleFrame_ = nullptr;
  // The new window is found among the visible top-level windows by the title the module gives it;
  // that title is then extended with the address and any name.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->windowTitle() == QLatin1String("KAV-7420") && w->isVisible()) moduleFrame_ = w;
  configuredDevice_ = address;
  // When no window is found, configuredDevice_ is set but moduleFrame_ stays null, so the next
  // call opens another window without asking.
  if (!moduleFrame_) return;
  // Which device the window shows, in its title; and all of it on the screen.
  const QString name = cell(rowOf(address), kName);
  moduleFrame_->setWindowTitle(QStringLiteral("KAV-7420 - %1%2").arg(address, name.isEmpty() ? "" : " (" + name + ")"));
  fitWindowToScreen(moduleFrame_);
}

void MainWindow::upgradeFirmware() {
  QStringList addresses;
  // Unlike selectedAddresses, there is no fallback to all rows: only selected, visible rows are
  // upgraded.
  for (int r = 0; r < list_->rowCount(); ++r)
    if (list_->item(r, kAddress)->isSelected() && !list_->isRowHidden(r)) addresses << list_->item(r, kAddress)->text();
  if (addresses.isEmpty()) {
    addResult(QString(), "Firmware upgrade", "select the devices to upgrade first");
    return;
  }
  const QString image = chooseImage();
  if (image.isEmpty()) return;
  const QString operation = "Firmware upgrade";
  // Hand-edited FTP values would send every device to a wrong server.
  if (!settingsUsable(operation)) return;
  const QString version = firmwareImageVersion(image);
  beginBusy(operation);
  // The batch takes only rows of this module's model: rows never heard
  // from are asked first (all at once), and those that stay silent are
  // left out, each with why.
  QStringList unknown;
  for (const QString& a : addresses)
    if (cell(rowOf(a), kModel).isEmpty()) unknown << a;
  // refreshRows nests inside this busy span; devices that stay silent keep an empty model cell,
  // which puts them in leftOut below.
  refreshRows(unknown);
  ModuleCaps caps{};
  api_.getModuleCaps(&caps);
  const QString model = QString::fromLatin1(caps.model);
  QStringList handled, leftOut;
  // A row is handled only when its model cell equals the module's model exactly.
  for (const QString& a : addresses) (cell(rowOf(a), kModel) == model ? handled : leftOut) << a;
  for (const QString& a : leftOut) {
    const int row = rowOf(a);
    const QString text = cell(row, kModel).isEmpty()
                             ? "not upgraded: " + noAnswerText(parameters(a))
                             : QStringLiteral("not upgraded: the device is a %1, not a %2").arg(cell(row, kModel), model);
    setCell(row, kLastResult, operation + ": " + text);
    addResult(a, operation, text);
  }
  if (handled.isEmpty() ||
      !confirm(QStringLiteral("Upgrade the firmware of %1 with %2%3?  Each device restarts once the image is "
                              "written.")
                   .arg(devicesPhrase(handled), QFileInfo(image).fileName(),
                        version.isEmpty() ? QString() : " (version " + version + ")"))) {
    addResult(QString(), operation,
              handled.isEmpty() ? QStringLiteral("no selected device answered as a %1: nothing upgraded").arg(model)
                                : QStringLiteral("cancelled: nothing upgraded"));
    endBusy();
    return;
  }
  // The module upgrades the selected rows: for the batch's time those are
  // exactly the rows to upgrade; the operator's selection comes back after.
  const QItemSelection operatorSelection = list_->selectionModel()->selection();
  QItemSelection batchRows;
  QHash<QString, QString> before;
  for (const QString& a : handled) {
    const int row = rowOf(a);
    batchRows.select(list_->model()->index(row, 0), list_->model()->index(row, kAllColumns - 1));
    // The firmware each row showed before the batch goes to finishUpgrade, which compares it with
    // what the device reports afterward.
    before.insert(a, cell(row, kFirmware));
    // The step and progress columns hold what an earlier batch left; only
    // a running batch writes them, and none runs now.
    setCell(row, kStep, "");
    setCell(row, kProgress, "");
  }
  list_->selectionModel()->select(batchRows, QItemSelectionModel::ClearAndSelect);
  // The module is pointed using the longest time-out and the most retries among the handled rows.
  pointModuleAt(handled);
  const int hostServer = 0;  // the module only looks at whether it is given
  // Read from the saved settings at this point; with a remote server the module gets null instead
  // of the marker.
  const bool ownServer = AdvanceSystem::load().ftpMethod == 0;
  const UpgradeTimes t = upgradeTimes;
  upgradeAborted_ = false;
  abortAction_->setEnabled(true);
  addResult(QString(), operation, "with " + image);
  // The devices fetch a copy in a private folder of its own: nothing else is
  // served beside it, and nobody can change it under the running batch.
  QTemporaryDir jobDir;
  const QString copy = jobDir.filePath(QFileInfo(image).fileName());
  int rc = -1;
  if (!jobDir.isValid() || !QFile::copy(image, copy)) {
    addResult(QString(), operation, "cannot copy the image " + image);
  } else {
    // serveForModule serves a folder only while it equals imageFolder_, which is cleared as soon
    // as the batch returns.
    imageFolder_ = jobDir.path();
    // The row's own status column follows the batch's progress texts.
    QTimer follow;
    // Every 200 ms, each handled row with a progress text gets a status: the two under-way texts
    // show as running, any other as answered.
    connect(&follow, &QTimer::timeout, this, [&] {
      for (const QString& a : handled) {
        const int row = rowOf(a);
        if (!cell(row, kProgress).isEmpty())
          setCell(row, kStatus, underWay(cell(row, kProgress)) ? "Firmware upgrade..." : "answered");
      }
    });
    follow.start(200);
    // The restart request waits each device's own time-out, and the batch
    // does not wait a fixed time after it: the host waits for the devices
    // themselves (finishUpgrade), each until it is back.
    constexpr int kRestartRequestOwnTimeout = 0;
    batchRunning_ = true;
    // The call returns when the module's batch is over. batchRunning_ is true for that time, so
    // Abort and closing the window reach the module through upFirCallBack.
    rc = api_.upgradeFirmware(ownServer ? &hostServer : nullptr, list_, nullptr, QFile::encodeName(copy).constData(),
                              t.sendMs, t.writeMs, t.extraMs, kRestartRequestOwnTimeout);
    batchRunning_ = false;
    imageFolder_.clear();
  }
  list_->selectionModel()->select(operatorSelection, QItemSelectionModel::ClearAndSelect);
  // Nothing is left to abort: the devices restart, and are waited for.
  abortAction_->setEnabled(false);
  // finishUpgrade runs only when the module returns 0; any other code with a valid job folder is
  // reported as nothing upgraded.
  if (rc == 0) {
    finishUpgrade(handled, version, upgradeAborted_, before);
  } else if (jobDir.isValid()) {
    addResult(QString(), operation, "the module took none of the rows: nothing upgraded");
  }
  abortAction_->setEnabled(false);
  endBusy();
}

void MainWindow::finishUpgrade(const QStringList& handled, const QString& version, bool aborted,
                               const QHash<QString, QString>& before) {
  const QString operation = "Firmware upgrade";
  // Every handled row as its device reports it: those told to restart once
  // they are back (each bounded by ten restart time-outs), the others now.
  std::vector<VersionCheck> checks;
  for (const QString& a : handled) {
    const int row = rowOf(a);
    // Rows the batch wrote no progress into were not reached and are not watched.
    if (row < 0 || cell(row, kProgress).isEmpty()) continue;
    // A row counts as restarting when its progress reads OK or its step reads Reset.
    const bool restarting = cell(row, kProgress) == "OK" || cell(row, kStep) == "Reset";
    checks.push_back({a, parameters(a), restarting, before.value(a)});
    if (restarting) setCell(row, kStatus, "restarting...");
  }
  VersionWatchOptions o;
  o.expected = version;
  // The wait after a restart is ten reset times, with the reset time clamped first to a tenth of
  // kMaxTimeoutMs, so the limit never goes past about kMaxTimeoutMs; e.g. 30000 ms gives 300000 ms
  // when that tenth allows it.
  o.restartLimitMs = std::clamp(upgradeTimes.resetMs, 0, kMaxTimeoutMs / 10) * 10;
  // The watch ends early once the fleets are stopped, as closeEvent does.
  o.stop = [] { return fleetsStopped(); };
  o.onFinal = [this](const VersionAnswer& a) {
    const int row = rowOf(a.address);
    if (a.answered) setCell(row, kFirmware, a.version);
    setCell(row, kStatus, a.answered ? QStringLiteral("answered") : noAnswerText(parameters(a.address)));
    ++progressDone_;
  };
  progressDone_ = 0;
  progressTotal_ = static_cast<int>(checks.size());
  busyOperation_ = operation + ", devices restarting";
  const std::vector<VersionAnswer> answers = watchVersions(api_, checks, o);
  busyOperation_ = operation;
  int upgraded = 0;
  for (size_t i = 0; i < answers.size(); ++i) {
    const VersionAnswer& a = answers[i];
    const int row = rowOf(a.address);
    const QString progress = cell(row, kProgress), step = cell(row, kStep);
    // upgradedTo weighs the reported version against the image's version and the firmware shown
    // before; the count goes into the final line.
    const bool now = upgradedTo(a, version, checks[i].before);
    upgraded += now;
    const QString runs = !a.answered ? (checks[i].restarting ? "no answer since its restart: " : QString()) +
                                           noAnswerText(parameters(a.address))
                         : now ? "upgraded, runs " + a.version
                               : "runs " + a.version;
    // Each line combines progress, step and outcome, e.g. "OK (Reset): upgraded, runs 2.1".
    const QString text = progress + (step.isEmpty() ? QString() : " (" + step + ")") + ": " + runs;
    setCell(row, kLastResult, operation + ": " + text);
    addResult(a.address, operation, text);
  }
  addResult(QString(), operation,
            QStringLiteral("%1: %2 of %3 upgraded, as the devices report")
                .arg(aborted ? "aborted" : "finished")
                .arg(upgraded)
                .arg(answers.size()));
}

void MainWindow::serveForModule(const QString& folder) {
  // Asking for the folder already being served does nothing; otherwise the server stops first, so
  // an empty folder, unusable settings or a remote server leave none running.
  if (ftp_->running() && folder == ftp_->home()) return;
  ftp_->stop();
  if (folder.isEmpty() || !settingsUsable("FTP server") || !ownFtpServer()) return;
  // The one folder served this way is a running batch upgrade's copy of its
  // image: the pages' transfers name their one file, the other jobs run
  // servers of their own.
  if (imageFolder_.isEmpty() || folder != imageFolder_) {
    addResult(QString(), "FTP server", "not serving " + folder + ": only a running firmware upgrade's image is served");
    return;
  }
  const auto rights = FtpServer::Rights::Fetch;
  // The pages pick the address by the mask the device reported, a batch by
  // the list's mask column: listen on what either gives.
  auto devices = selectedDevices();
  // n is fixed before the loop, so each selected device is added once more with an empty mask and
  // the new entries are not visited; listenAddresses gets addresses for both ways of picking.
  for (size_t i = 0, n = devices.size(); i < n; ++i) devices.emplace_back(devices[i].first, QString());
  QString error;
  if (serveJob(*ftp_, folder, rights, listenAddresses(devices), &error))
    addResult(QString(), "FTP server", QStringLiteral("port %1 serves %2").arg(ftp_->port()).arg(folder));
  else
    addResult(QString(), "FTP server", error);
}

// Empty unless the server runs; HostGui gives this to the module as the home folder.
QString MainWindow::servedFolder() const { return ftp_->running() ? ftp_->home() : QString(); }

void MainWindow::abortUpgrade() {
  // The module stops its batch.  Devices already told to restart do so
  // whatever happens: the host still waits for them to say what they run.
  upgradeAborted_ = true;
  if (batchRunning_) api_.upFirCallBack();
}

// An empty filter shows every row; otherwise a row stays when any cell contains the text, case
// ignored, e.g. "7.0.1" keeps every 127.0.1.x row.
void MainWindow::applyFilter() {
  const QString f = filter_->text().trimmed();
  for (int r = 0; r < list_->rowCount(); ++r) {
    bool match = f.isEmpty();
    for (int c = 0; c < kAllColumns && !match; ++c) match = cell(r, c).contains(f, Qt::CaseInsensitive);
    list_->setRowHidden(r, !match);
  }
}

// Rows hidden by the filter are left out, lines end in CR LF, and every field, headers included,
// goes through csvField.
QString MainWindow::toCsv(const QTableWidget* table) {
  QString out;
  QStringList fields;
  for (int c = 0; c < table->columnCount(); ++c)
    fields << csvField(table->horizontalHeaderItem(c) ? table->horizontalHeaderItem(c)->text() : QString());
  out += fields.join(',') + "\r\n";
  for (int r = 0; r < table->rowCount(); ++r) {
    if (table->isRowHidden(r)) continue;
    fields.clear();
    for (int c = 0; c < table->columnCount(); ++c)
      fields << csvField(table->item(r, c) ? table->item(r, c)->text() : QString());
    out += fields.join(',') + "\r\n";
  }
  return out;
}

void MainWindow::exportCsv(QTableWidget* table, const QString& title) {
  const QString path = chooseSaveFile(title);
  if (path.isEmpty()) return;
  // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
  // export leaves an existing file as it was.
  QSaveFile f(path);
  if (f.open(QIODevice::WriteOnly) && f.write(toCsv(table).toUtf8()) >= 0 && f.commit())
    addResult(QString(), title, "written to " + path);
  else
    addResult(QString(), title, "cannot write " + path + ": " + f.errorString());
}

}  // namespace kav::host
