#include "host/main_window.h"

#include <arpa/inet.h>

#include <algorithm>

#include <QAction>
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
#include "host/cli_commands.h"
#include "host/config_check.h"
#include "host/fleet_queries.h"
#include "host/ftp_job.h"
#include "host/ftp_server.h"
#include "host/host_settings.h"
#include "host/host_window.h"
#include "host/module_api.h"

namespace kav::host {
namespace {

// Each row keeps its device's SNMP parameters on its address cell.
enum Role { kReadRole = Qt::UserRole + 1, kWriteRole, kPortRole, kTimeoutRole };

// The batch's progress texts of a row still under way ("....." ready, ".."
// running); any other text is the row's final one.
bool underWay(const QString& progress) { return progress == "....." || progress == ".."; }

QString noAnswer(const DeviceAnswer& a) { return "no answer: " + noAnswerReason(a); }

QString csvField(QString v) {
  // A spreadsheet would run a cell that starts like a formula.
  if (v.startsWith('=') || v.startsWith('+') || v.startsWith('@')) v.prepend('\'');
  if (v.contains(',') || v.contains('"') || v.contains('\n') || v.contains('\r'))
    v = '"' + v.replace('"', "\"\"") + '"';
  return v;
}

// A summary of one answer for the results pane.
QString summaryOf(const QString& command, const DeviceAnswer& a) {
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

const QMap<QString, QString>& operationNames() {
  static const QMap<QString, QString> names = {
      {"basic-config", "Basic configuration"}, {"traffic", "Traffic"},       {"clients", "Clients"},
      {"neighbours", "Neighbours"},           {"fw-version", "Firmware version"}, {"restart", "Restart"},
      {"factory-reset", "Factory reset"},     {"save-activate", "Save and activate"}};
  return names;
}

}  // namespace

MainWindow::MainWindow(ModuleApi& api, int port, int timeoutMs) : api_(api) {
  defaults_.port = port;
  defaults_.timeoutMs = timeoutMs;
  setWindowTitle("Orvane2");
  ftp_ = new FtpServer;
  ftp_->setParent(this);
  resize(1100, 680);

  list_ = new QTableWidget(0, kAllColumns);
  list_->setObjectName("devices");
  list_->setHorizontalHeaderLabels({"IP Address", "Model Name", "Mac Address", "Netmask", "FW Version", "Name", "Step",
                                    "Progress", "Status", "Last result"});
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->horizontalHeader()->setStretchLastSection(true);
  // Rows keep the order they were added in until a header is clicked.
  list_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
  list_->horizontalHeader()->setSortIndicatorShown(true);
  list_->setSortingEnabled(true);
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
  auto* split = new QSplitter(Qt::Vertical);
  split->addWidget(top);
  split->addWidget(results_);
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 2);
  setCentralWidget(split);

  busyBar_ = new QProgressBar;
  busyBar_->setRange(0, 0);
  busyBar_->setMaximumWidth(160);
  busyBar_->hide();
  busyText_ = new QLabel;
  busyText_->setMinimumWidth(240);
  statusBar()->addPermanentWidget(busyText_);
  statusBar()->addPermanentWidget(busyBar_);
  busyClock_ = new QTimer(this);
  busyClock_->setInterval(1000);
  connect(busyClock_, &QTimer::timeout, this, [this] {
    const QString count =
        progressTotal_ > 0 ? QStringLiteral(" %1 of %2 devices,").arg(progressDone_).arg(progressTotal_) : QString();
    busyText_->setText(QStringLiteral("%1:%2 %3 s").arg(busyOperation_, count).arg(busyTime_.elapsed() / 1000));
  });

  QMenu* deviceMenu = menuBar()->addMenu("&Devices");
  QMenu* actionMenu = menuBar()->addMenu("&Actions");
  QToolBar* bar = addToolBar("Devices");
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
  QAction* remove = add(deviceMenu, "Remove", [this] { removeSelected(); }, QKeySequence::Delete, false);
  remove->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  add(deviceMenu, "SNMP parameters...", [this] { parametersDialog(); }, {}, false);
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
  upgradeAction_ = add(actionMenu, "Upgrade firmware...", [this] { upgradeFirmware(); });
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

  chooseImage = [this] {
    return QFileDialog::getOpenFileName(this, "Firmware image", QString(), "Firmware images (*.bin *.tfp);;All files (*)");
  };
  chooseFolder = [this] { return QFileDialog::getExistingDirectory(this, "Back the configurations up into"); };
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
    return QMessageBox::question(this, "Orvane", question) == QMessageBox::Yes;
  };
}

MainWindow::~MainWindow() = default;

void MainWindow::closeEvent(QCloseEvent* e) {
  // Closing the main window ends the program: a running batch is aborted,
  // the module's window and the FTP server go with it.
  if (abortAction_->isEnabled()) api_.upFirCallBack();
  api_.exit();
  ftp_->stop();
  QMainWindow::closeEvent(e);
  QCoreApplication::quit();
}

QString MainWindow::cell(int row, int column) const {
  const QTableWidgetItem* item = row >= 0 ? list_->item(row, column) : nullptr;
  return item ? item->text() : QString();
}

void MainWindow::setCell(int row, int column, const QString& v) {
  if (row < 0) return;
  auto* item = list_->item(row, column);
  if (!item) list_->setItem(row, column, item = new QTableWidgetItem);
  item->setText(v);
}

int MainWindow::rowOf(const QString& address) const {
  for (int r = 0; r < list_->rowCount(); ++r)
    if (list_->item(r, kAddress) && list_->item(r, kAddress)->text() == address) return r;
  return -1;
}

void MainWindow::appendRows(const QStringList& addresses) {
  // Rows go in unsorted; the list sorts again afterwards.
  list_->setSortingEnabled(false);
  for (const QString& a : addresses) {
    if (rowOf(a) >= 0) continue;
    const int row = list_->rowCount();
    list_->insertRow(row);
    for (int c = 0; c < kAllColumns; ++c) setCell(row, c, "");
    setCell(row, kAddress, a);
    setCell(row, kStatus, "not queried yet");
    QTableWidgetItem* item = list_->item(row, kAddress);
    item->setData(kReadRole, defaults_.readCommunity);
    item->setData(kWriteRole, defaults_.writeCommunity);
    item->setData(kPortRole, defaults_.port);
    item->setData(kTimeoutRole, defaults_.timeoutMs);
  }
  list_->setSortingEnabled(true);
  applyFilter();
}

void MainWindow::addDevices(const QStringList& addresses) {
  appendRows(addresses);
  saveDeviceList();
}

void MainWindow::removeSelected() {
  QList<int> rows;
  for (int r = 0; r < list_->rowCount(); ++r)
    if (list_->item(r, kAddress)->isSelected()) rows.prepend(r);
  if (rows.isEmpty() || abortAction_->isEnabled()) return;  // a running batch holds its rows
  for (int r : rows) list_->removeRow(r);
  saveDeviceList();
}

SnmpParams MainWindow::parameters(const QString& address) const {
  const int row = rowOf(address);
  if (row < 0) return defaults_;
  const QTableWidgetItem* item = list_->item(row, kAddress);
  return {item->data(kReadRole).toString(), item->data(kWriteRole).toString(), item->data(kPortRole).toInt(),
          item->data(kTimeoutRole).toInt()};
}

void MainWindow::setParameters(const QStringList& addresses, const SnmpParams& p) {
  for (const QString& a : addresses) {
    const int row = rowOf(a);
    if (row < 0) continue;
    QTableWidgetItem* item = list_->item(row, kAddress);
    item->setData(kReadRole, p.readCommunity);
    item->setData(kWriteRole, p.writeCommunity);
    item->setData(kPortRole, p.port);
    item->setData(kTimeoutRole, p.timeoutMs);
  }
  saveDeviceList();
}

void MainWindow::saveDeviceList() const {
  if (restoring_) return;
  QSettings s("Vorna", "Orvane");
  s.remove("HostDevices");
  s.beginWriteArray("HostDevices");
  for (int r = 0; r < list_->rowCount(); ++r) {
    s.setArrayIndex(r);
    const QTableWidgetItem* item = list_->item(r, kAddress);
    s.setValue("address", item->text());
    s.setValue("readCommunity", item->data(kReadRole));
    s.setValue("writeCommunity", item->data(kWriteRole));
    s.setValue("port", item->data(kPortRole));
    s.setValue("timeout", item->data(kTimeoutRole));
    s.setValue("name", cell(r, kName));
  }
  s.endArray();
  s.sync();
  // Communities are secrets, like the FTP passwords beside them.
  QFile::setPermissions(s.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void MainWindow::restoreDeviceList() {
  QSettings s("Vorna", "Orvane");
  const int n = s.beginReadArray("HostDevices");
  // The count is only a number in the file: a damaged or hand-edited one
  // may claim billions of rows.  Only the entries the file holds are read,
  // in their order.
  std::vector<int> entries;
  for (const QString& group : s.childGroups()) {
    bool number = false;
    const int entry = group.toInt(&number);
    if (number && entry >= 1 && entry <= n && group == QString::number(entry)) entries.push_back(entry);
  }
  std::sort(entries.begin(), entries.end());
  restoring_ = true;
  for (int entry : entries) {
    s.setArrayIndex(entry - 1);
    const QString address = s.value("address").toString();
    // Only what parses as an address comes back into the list.
    if (!device::parseIpv4(address.toStdString())) continue;
    appendRows({address});
    SnmpParams p = defaults_;
    p.readCommunity = s.value("readCommunity", p.readCommunity).toString();
    p.writeCommunity = s.value("writeCommunity", p.writeCommunity).toString();
    p.port = std::clamp(s.value("port", p.port).toInt(), 1, 65535);
    p.timeoutMs = std::clamp(s.value("timeout", p.timeoutMs).toInt(), 100, 600000);
    setParameters({address}, p);
    setCell(rowOf(address), kName, s.value("name").toString());
  }
  s.endArray();
  restoring_ = false;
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

void MainWindow::parametersDialog() {
  const QStringList addresses = selectedAddresses();
  if (addresses.isEmpty()) return;
  const SnmpParams p = parameters(addresses.first());
  QDialog dialog(this);
  dialog.setWindowTitle("SNMP parameters");
  auto* layout = new QFormLayout(&dialog);
  auto* read = new QLineEdit(p.readCommunity);
  auto* write = new QLineEdit(p.writeCommunity);
  write->setEchoMode(QLineEdit::PasswordEchoOnEdit);
  auto* port = new QSpinBox;
  port->setRange(1, 65535);
  port->setValue(p.port);
  auto* timeout = new QSpinBox;
  timeout->setRange(100, 600000);
  timeout->setSuffix(" ms");
  timeout->setValue(p.timeoutMs);
  layout->addRow(QStringLiteral("Devices: %1").arg(addresses.size()), static_cast<QWidget*>(nullptr));
  layout->addRow("Read community:", read);
  layout->addRow("Write community:", write);
  layout->addRow("Port:", port);
  layout->addRow("Time-out:", timeout);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  layout->addRow(buttons);
  connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  if (dialog.exec() != QDialog::Accepted) return;
  setParameters(addresses, {read->text(), write->text(), port->value(), timeout->value()});
}

QStringList MainWindow::selectedAddresses() const {
  QStringList out;
  for (int r = 0; r < list_->rowCount(); ++r)
    if (list_->item(r, kAddress)->isSelected() && !list_->isRowHidden(r)) out << list_->item(r, kAddress)->text();
  if (out.isEmpty())
    for (int r = 0; r < list_->rowCount(); ++r)
      if (!list_->isRowHidden(r)) out << list_->item(r, kAddress)->text();
  return out;
}

std::vector<std::pair<QString, QString>> MainWindow::selectedDevices() const {
  std::vector<std::pair<QString, QString>> out;
  for (int r = 0; r < list_->rowCount(); ++r) {
    if (!list_->item(r, kAddress)->isSelected()) continue;
    out.emplace_back(list_->item(r, kAddress)->text(), cell(r, kNetmask));
  }
  return out;
}

void MainWindow::addResult(const QString& device, const QString& operation, const QString& result) {
  const int row = results_->rowCount();
  results_->insertRow(row);
  const QString values[kResultColumns] = {device, QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss"),
                                          operation, result};
  for (int c = 0; c < kResultColumns; ++c) results_->setItem(row, c, new QTableWidgetItem(values[c]));
  results_->scrollToBottom();
}

void MainWindow::log(const QString& text) {
  const QString first = text.section(' ', 0, 0);
  addResult(rowOf(first) >= 0 ? first : QString(), "Module", text);
}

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
  if (busyDepth_ > 0 && --busyDepth_ == 0) {
    for (QAction* a : deviceActions_) a->setEnabled(true);
    busyBar_->hide();
    busyClock_->stop();
    busyText_->setText(QStringLiteral("%1 done in %2 s").arg(busyOperation_).arg(busyTime_.elapsed() / 1000.0, 0, 'f', 1));
  }
}

int MainWindow::pointModuleAt(const QStringList& addresses) {
  int longest = 0;
  for (const QString& address : addresses) {
    const SnmpParams p = parameters(address);
    in_addr a{};
    if (inet_pton(AF_INET, address.toLatin1().constData(), &a) != 1) continue;
    api_.setSnmpParameter(a.s_addr, p.readCommunity.toLatin1().constData(), p.writeCommunity.toLatin1().constData(),
                          p.port, p.timeoutMs);
    longest = std::max(longest, p.timeoutMs);
  }
  return longest > 0 ? longest : defaults_.timeoutMs;
}

std::vector<DeviceAnswer> MainWindow::fleet(const QString& operation, const QString& command,
                                            const QStringList& addresses,
                                            const std::function<QString(int, const DeviceAnswer&)>& summary) {
  const int timeoutMs = pointModuleAt(addresses);
  // System commands get no answer: their rows say the request went out.
  const bool isCommand = command == "restart" || command == "factory-reset" || command == "save-activate";
  for (const QString& a : addresses) setCell(rowOf(a), kStatus, operation + "...");
  progressDone_ = 0;
  progressTotal_ = static_cast<int>(addresses.size());
  std::vector<DeviceAnswer> answers = queryDevices(
      api_, command, addresses, timeoutMs, {}, [&](size_t, const DeviceAnswer& a) {
        ++progressDone_;
        setCell(rowOf(a.address), kStatus, isCommand ? QStringLiteral("request sent") : a.answered ? "answered" : noAnswer(a));
      });
  if (summary) {
    // Results in the list's order, whatever order the answers came in.
    for (const DeviceAnswer& a : answers) {
      const int row = rowOf(a.address);
      const QString text = a.answered ? summary(row, a) : noAnswer(a);
      setCell(row, kLastResult, operation + ": " + text);
      addResult(a.address, operation, text);
    }
  }
  return answers;
}

void MainWindow::refresh() {
  const QStringList addresses = selectedAddresses();
  if (addresses.isEmpty()) return;
  beginBusy("Refresh");
  ModuleCaps caps{};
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
  for (const DeviceAnswer& a : queryDevices(api_, "system-info", live, pointModuleAt(live)))
    if (a.answered) setCell(rowOf(a.address), kNetmask, a.data["netmask"].toString());
  for (const DeviceAnswer& a : queryDevices(api_, "fw-version", live, pointModuleAt(live)))
    if (a.answered) setCell(rowOf(a.address), kFirmware, a.data["version"].toString());
  for (const DeviceAnswer& a : queryDevices(api_, "traffic", live, pointModuleAt(live)))
    if (a.answered) setCell(rowOf(a.address), kMac, a.data["wlanMac"].toString());
  for (const QString& address : addresses) {
    const int row = rowOf(address);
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
  if (command == "factory-reset" &&
      !confirm(QStringLiteral("Bring %1 device(s) back to their factory settings? Their whole configuration is lost.")
                   .arg(addresses.size())))
    return;
  const QString operation = operationNames().value(command, command);
  beginBusy(operation);
  fleet(operation, command, addresses, [&](int, const DeviceAnswer& a) { return summaryOf(command, a); });
  endBusy();
}

void MainWindow::backup() {
  const QStringList addresses = selectedAddresses();
  if (addresses.isEmpty()) return;
  const QString folder = chooseFolder();
  if (folder.isEmpty()) return;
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
  o.folder = folder;
  o.timeoutMs = pointModuleAt(addresses);
  std::vector<TransferResult> results;
  QString error;
  if (!backupDevices(api_, *host, o, &results, &error)) {
    addResult(QString(), "Backup", error);
    for (const QString& a : addresses) setCell(rowOf(a), kStatus, "");
  }
  for (const TransferResult& r : results) {
    const int row = rowOf(r.address);
    const bool silent = r.message == "no answer";
    const QString text = r.ok ? "stored as " + QDir(folder).filePath(r.address + ".dcf")
                              : silent ? QStringLiteral("no answer: no answer in time") : "failed: " + r.message;
    setCell(row, kStatus, silent ? text : QStringLiteral("answered"));
    setCell(row, kLastResult, "Backup: " + text);
    addResult(r.address, "Backup", text);
  }
  endBusy();
}

void MainWindow::parseBackup() {
  const auto [source, target] = chooseParseFiles();
  if (source.isEmpty() || target.isEmpty()) return;
  QString error;
  const bool written = makeTemplate(api_, source, target, &error) == 0;
  addResult(QString(), "Parse backup", written ? "Template written to " + target : error);
}

void MainWindow::applyTemplate(bool preview) {
  const QStringList addresses = selectedAddresses();
  if (addresses.isEmpty()) return;
  const QString file = chooseTemplate();
  if (file.isEmpty()) return;
  auto* host = qobject_cast<HostMessageWindow*>(parentWidget());
  if (!host) {
    addResult(QString(), "Apply template", "the host's message window is missing");
    return;
  }
  const QString operation = preview ? "Preview template" : "Apply template";
  beginBusy(operation);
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
  o.dryRun = preview;
  o.timeoutMs = pointModuleAt(addresses);
  // The module holds the parameters of the last address it was pointed at.
  const SnmpParams snmp = parameters(addresses.last());
  o.port = snmp.port;
  o.readCommunity = snmp.readCommunity;
  o.writeCommunity = snmp.writeCommunity;
  std::vector<TemplateResult> results;
  runApplyTemplate(api_, *host, o, &results);
  host->onProgressText = previous;
  for (const TemplateResult& r : results) {
    const int row = rowOf(r.address);
    setCell(row, kStatus, r.ok ? QStringLiteral("answered") : r.text);
    setCell(row, kLastResult, operation + ": " + r.text);
    addResult(r.address, operation, r.text);
  }
  endBusy();
}

void MainWindow::configure() {
  QStringList sel = selectedAddresses();
  if (sel.isEmpty()) return;
  const SnmpParams p = parameters(sel.first());
  in_addr a{};
  inet_pton(AF_INET, sel.first().toLatin1().constData(), &a);
  api_.setSnmpParameter(a.s_addr, p.readCommunity.toLatin1().constData(), p.writeCommunity.toLatin1().constData(),
                        p.port, p.timeoutMs);
  api_.exit();  // one window at a time
  api_.init();
  api_.show();
}

void MainWindow::upgradeFirmware() {
  QStringList addresses;
  for (int r = 0; r < list_->rowCount(); ++r)
    if (list_->item(r, kAddress)->isSelected()) addresses << list_->item(r, kAddress)->text();
  if (addresses.isEmpty()) {
    addResult(QString(), "Firmware upgrade", "select the devices to upgrade first");
    return;
  }
  const QString image = chooseImage();
  if (image.isEmpty()) return;
  // Hand-edited FTP values would send every device to a wrong server.
  if (QString ftpError; !checkFtpSettings(&ftpError)) {
    addResult(QString(), "Firmware upgrade", ftpError);
    return;
  }
  beginBusy("Firmware upgrade");
  // The batch takes only rows of this module's model: rows never heard
  // from are asked first, and those that stay silent are left out.
  QStringList unknown;
  for (const QString& a : addresses)
    if (cell(rowOf(a), kModel).isEmpty()) unknown << a;
  if (!unknown.isEmpty()) {
    QList<QTableWidgetItem*> selected;
    for (const QString& a : addresses) selected << list_->item(rowOf(a), kAddress);
    list_->clearSelection();
    for (const QString& a : unknown) list_->item(rowOf(a), kAddress)->setSelected(true);
    refresh();
    list_->clearSelection();
    for (QTableWidgetItem* item : selected) list_->selectRow(item->row());
  }
  pointModuleAt(addresses);
  // The step and progress columns hold what an earlier batch left; only a
  // running batch writes them, and none runs now.
  for (const QString& a : addresses) {
    setCell(rowOf(a), kStep, "");
    setCell(rowOf(a), kProgress, "");
  }
  const int hostServer = 0;  // the module only looks at whether it is given
  const bool ownServer = AdvanceSystem::load().ftpMethod == 0;
  const UpgradeTimes t = upgradeTimes;
  abortAction_->setEnabled(true);
  addResult(QString(), "Firmware upgrade", "with " + image);
  // The devices fetch a copy in a private folder of its own: nothing else is
  // served beside it, and nobody can change it under the running batch.
  QTemporaryDir jobDir;
  const QString copy = jobDir.filePath(QFileInfo(image).fileName());
  int rc = -1;
  if (!jobDir.isValid() || !QFile::copy(image, copy)) {
    addResult(QString(), "Firmware upgrade", "cannot copy the image " + image);
  } else {
    imageFolder_ = jobDir.path();
    // The row's own status column follows the batch's progress texts.
    QTimer follow;
    connect(&follow, &QTimer::timeout, this, [&] {
      for (const QString& a : addresses) {
        const int row = rowOf(a);
        if (!cell(row, kProgress).isEmpty())
          setCell(row, kStatus, underWay(cell(row, kProgress)) ? "Firmware upgrade..." : "answered");
      }
    });
    follow.start(200);
    rc = api_.upgradeFirmware(ownServer ? &hostServer : nullptr, list_, nullptr, QFile::encodeName(copy).constData(),
                              t.sendMs, t.writeMs, t.extraMs, t.resetMs);
    imageFolder_.clear();
  }
  abortAction_->setEnabled(false);
  int upgraded = 0, handled = 0;
  for (const QString& a : addresses) {
    const int row = rowOf(a);
    if (row < 0) continue;
    const QString progress = cell(row, kProgress);
    QString text;
    if (progress.isEmpty()) {
      text = cell(row, kModel).isEmpty() ? cell(row, kStatus) : QStringLiteral("not upgraded");
    } else {
      ++handled;
      upgraded += progress == "OK";
      text = cell(row, kStep).isEmpty() ? progress : progress + " (" + cell(row, kStep) + ")";
      setCell(row, kStatus, progress == "No Response!" ? QStringLiteral("no answer: No Response!")
                                                       : QStringLiteral("answered"));
    }
    setCell(row, kLastResult, "Firmware upgrade: " + text);
    addResult(a, "Firmware upgrade", text);
  }
  if (rc == 0)
    addResult(QString(), "Firmware upgrade", QStringLiteral("finished: %1 of %2 upgraded").arg(upgraded).arg(handled));
  else if (jobDir.isValid())
    addResult(QString(), "Firmware upgrade", "no selected device of this model to upgrade");
  endBusy();
}

void MainWindow::serveForModule(const QString& folder) {
  if (ftp_->running() && folder == ftp_->home()) return;
  ftp_->stop();
  if (folder.isEmpty() || !ownFtpServer()) return;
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
  for (size_t i = 0, n = devices.size(); i < n; ++i) devices.emplace_back(devices[i].first, QString());
  QString error;
  if (serveJob(*ftp_, folder, rights, listenAddresses(devices), &error))
    addResult(QString(), "FTP server", QStringLiteral("port %1 serves %2").arg(ftp_->port()).arg(folder));
  else
    addResult(QString(), "FTP server", error);
}

QString MainWindow::servedFolder() const { return ftp_->running() ? ftp_->home() : QString(); }

void MainWindow::abortUpgrade() { api_.upFirCallBack(); }

void MainWindow::applyFilter() {
  const QString f = filter_->text().trimmed();
  for (int r = 0; r < list_->rowCount(); ++r) {
    bool match = f.isEmpty();
    for (int c = 0; c < kAllColumns && !match; ++c) match = cell(r, c).contains(f, Qt::CaseInsensitive);
    list_->setRowHidden(r, !match);
  }
}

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
  QSaveFile f(path);
  if (f.open(QIODevice::WriteOnly) && f.write(toCsv(table).toUtf8()) >= 0 && f.commit())
    addResult(QString(), title, "written to " + path);
  else
    addResult(QString(), title, "cannot write " + path + ": " + f.errorString());
}

}  // namespace kav::host
