/*
 * Keeps a Monitor in step with the window: devicesChanged hands it every listed address with the
 * window's parameters for it. Each state change the monitor reports comes back through changed
 * into the row's status cell, the window's results and a tray message. The poll interval and
 * client threshold are read from the HostMonitor settings group on construction, and are applied
 * and optionally saved through configure. Polls are skipped while the window is busy.
 */
#include "host/fleet_watch.h"

#include <QBrush>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSettings>
#include <QSpinBox>
#include <QSystemTrayIcon>
#include <QTableWidget>

#include "host/main_window.h"
#include "host/monitor.h"

namespace kav::host {

FleetWatch::FleetWatch(ModuleApi& api, MainWindow* window)
    : QObject(window), window_(window), monitor_(new Monitor(&api, this)) {
  QSettings s("Vorna", "Orvane");
  s.beginGroup("HostMonitor");
  // The interval stays within 0 to 86400 seconds, with 0 shown as off: a stored 100000 becomes
  // 86400, and a negative value becomes 0.
  intervalS_ = qBound(0, s.value("interval", kDefaultIntervalS).toInt(), 86400);
  clients_ = qMax(0, s.value("clients", 0).toInt());
  connect(monitor_, &Monitor::changed, this, &FleetWatch::changed);
  // The tray icon is made on the first notification and reused after that; without a system tray
  // nothing is shown.
  notify = [this](const QString& title, const QString& text) {
    if (!QSystemTrayIcon::isSystemTrayAvailable()) return;
    static QSystemTrayIcon* tray = nullptr;
    if (!tray) {
      tray = new QSystemTrayIcon(window_->windowIcon(), window_);
      tray->setToolTip("Orvane");
      tray->show();
    }
    tray->showMessage(title, text, QSystemTrayIcon::Warning);
  };
  monitor_->skipPoll = [this] { return window_->busy(); };
  monitor_->setClientThreshold(clients_);
}

void FleetWatch::configure(int intervalS, int clientThreshold, bool save) {
  intervalS_ = qBound(0, intervalS, 86400);
  clients_ = qMax(0, clientThreshold);
  monitor_->setClientThreshold(clients_);
  monitor_->setInterval(intervalS_);
  if (!save) return;
  QSettings s("Vorna", "Orvane");
  s.beginGroup("HostMonitor");
  s.setValue("interval", intervalS_);
  s.setValue("clients", clients_);
}

void FleetWatch::devicesChanged() {
  std::vector<std::pair<QString, SnmpParams>> devices;
  const QTableWidget* list = window_->deviceList();
  for (int r = 0; r < list->rowCount(); ++r) {
    const QString a = list->item(r, MainWindow::kAddress)->text();
    devices.emplace_back(a, window_->parameters(a));
  }
  monitor_->setDevices(devices);
  // The window refreshes its rows at start: monitoring begins an interval later.
  if (monitor_->interval() != intervalS_) monitor_->setInterval(intervalS_, true);
}

void FleetWatch::changed(const StateChange& c) {
  QTableWidget* list = window_->deviceList();
  for (int r = 0; r < list->rowCount(); ++r) {
    // Every row whose address text equals the change's device is updated.
    if (list->item(r, MainWindow::kAddress)->text() != c.device) continue;
    QTableWidgetItem* status = list->item(r, MainWindow::kStatus);
    status->setText(c.what == "silent" ? QStringLiteral("silent (monitoring)") : c.text);
    // Marked until the operator's next action on the row rewrites it.
    status->setBackground(c.what == "answering" ? QBrush() : QBrush(QColor(255, 230, 160)));
  }
  window_->addResult(c.device, "Monitor", c.text);
  if (notify) notify("Orvane: " + c.device, c.text);
}

void FleetWatch::dialog() {
  QDialog d(window_);
  d.setWindowTitle("Monitoring");
  auto* form = new QFormLayout(&d);
  auto* interval = new QSpinBox;
  interval->setObjectName("interval");
  interval->setRange(0, 86400);
  interval->setSuffix(" s");
  interval->setSpecialValueText("off");
  interval->setValue(intervalS_);
  form->addRow("Poll every", interval);
  auto* clients = new QSpinBox;
  clients->setObjectName("clients");
  clients->setRange(0, 100000);
  // Zero shows as not watched, matching a threshold of 0 in the settings.
  clients->setSpecialValueText("not watched");
  clients->setValue(clients_);
  form->addRow("Report client counts crossing", clients);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
  form->addRow(buttons);
  // Cancel leaves the interval and the threshold as they were.
  if (d.exec() == QDialog::Accepted) configure(interval->value(), clients->value());
}

}  // namespace kav::host
