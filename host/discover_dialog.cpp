/*
 * A modal dialog that sweeps typed address ranges for devices of the module's model and returns
 * the ones the operator keeps checked. search() runs discover() on the GUI thread; its progress
 * callback calls processEvents, so the window repaints and the Search button, now reading Stop,
 * can set the atomic stop_ that the sweep polls. Found devices fill the table in result_ order, so
 * chosen() maps checked rows back to result_.devices by row index. parameters() gives the
 * community and port of the last sweep, which runDiscoverDialog applies to the addresses it adds.
 */
#include "host/discover_dialog.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include "device/addresses.h"
#include "host/address_operands.h"
#include "host/main_window.h"
#include "host/module_api.h"

namespace kav::host {
namespace {

// Columns in the order of the header labels; kColumnCount, last, is their number.
enum Column { kAddressColumn, kNameColumn, kMacColumn, kFirmwareColumn, kColumnCount };

// The size is passed explicitly, so SNMP strings with embedded NUL bytes keep their full length.
QString text(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace

DiscoverDialog::DiscoverDialog(const SnmpParams& defaults, QString modelObjectId, QWidget* parent)
    : QDialog(parent), defaults_(defaults), modelObjectId_(std::move(modelObjectId)), searched_(defaults) {
  setWindowTitle("Discover devices");
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  ranges_ = new QLineEdit;
  ranges_->setObjectName("ranges");
  ranges_->setToolTip("Addresses and ranges separated by blanks or commas, 65536 addresses at most");
  community_ = new QLineEdit(defaults.readCommunity);
  community_->setObjectName("community");
  // The community is shown in clear only while being edited.
  community_->setEchoMode(QLineEdit::PasswordEchoOnEdit);
  port_ = new QSpinBox;
  port_->setObjectName("port");
  port_->setRange(1, 65535);
  port_->setValue(defaults.port);
  form->addRow("Addresses (192.168.0.1-192.168.0.254):", ranges_);
  form->addRow("Community:", community_);
  form->addRow("Port:", port_);
  layout->addLayout(form);
  search_ = new QPushButton("Search");
  search_->setObjectName("search");
  search_->setDefault(true);
  layout->addWidget(search_);
  table_ = new QTableWidget(0, kColumnCount);
  table_->setObjectName("found");
  table_->setHorizontalHeaderLabels({"Address", "Name", "MAC", "Firmware"});
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  layout->addWidget(table_);
  status_ = new QLabel;
  status_->setObjectName("status");
  status_->setWordWrap(true);
  layout->addWidget(status_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel);
  add_ = buttons->addButton("Add chosen", QDialogButtonBox::AcceptRole);
  add_->setObjectName("add");
  add_->setEnabled(false);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &DiscoverDialog::reject);
  // Clicks reach this during a sweep through processEvents; then they only request a stop rather
  // than starting a second sweep.
  connect(search_, &QPushButton::clicked, this, [this] {
    if (searching_)
      stop_ = true;
    else
      search();
  });
  resize(640, 420);
}

bool DiscoverDialog::search() {
  if (searching_) return false;
  AddressOperands operands;
  QString why;
  const QStringList items = ranges_->text().split(QRegularExpression("[\\s,]+"), Qt::SkipEmptyParts);
  for (const QString& item : items)
    if (!operands.addItem(item.toStdString(), &why)) {
      status_->setText(why);
      return false;
    }
  if (operands.addresses().empty()) {
    status_->setText("Give the addresses to search.");
    return false;
  }
  DiscoveryOptions o;
  o.addresses = operands.addresses();
  o.port = static_cast<uint16_t>(port_->value());
  o.community = community_->text().toStdString();
  o.timeoutMs = defaults_.timeoutMs;
  o.retries = defaults_.retries;
  o.modelObjectId = modelObjectId_.toStdString();
  // The sweep reads stop_ through this pointer on each pass.
  o.cancel = &stop_;
  o.progress = [this](size_t done, size_t total) {
    status_->setText(QStringLiteral("Searching: %1 of %2 addresses settled").arg(done).arg(total));
    // Keeps the dialog responsive while discover() is on the stack; searching_ guards against
    // re-entering search() from it.
    QCoreApplication::processEvents();
  };
  // The community and port are taken when the sweep starts, since those fields stay editable while
  // it runs.
  searched_ = defaults_;
  searched_.readCommunity = community_->text();
  searched_.port = port_->value();
  stop_ = false;
  searching_ = true;
  search_->setText("Stop");
  add_->setEnabled(false);
  ranges_->setEnabled(false);
  // Rows are cleared before result_ is refilled, keeping table rows and result_.devices in step
  // even when the sweep fails.
  table_->setRowCount(0);
  std::string error;
  const bool ran = discover(o, &result_, &error);
  searching_ = false;
  search_->setText("Search");
  ranges_->setEnabled(true);
  if (!ran) {
    status_->setText(QString::fromStdString(error));
    return false;
  }
  // One row per found device, in order, so row r is result_.devices[r].
  table_->setRowCount(static_cast<int>(result_.devices.size()));
  for (int r = 0; r < table_->rowCount(); ++r) {
    const FoundDevice& d = result_.devices[static_cast<size_t>(r)];
    auto* address = new QTableWidgetItem(QString::fromStdString(device::ipv4Text(d.address)));
    // Every row starts checked; the operator unchecks devices to leave out.
    address->setFlags(address->flags() | Qt::ItemIsUserCheckable);
    address->setCheckState(Qt::Checked);
    table_->setItem(r, kAddressColumn, address);
    table_->setItem(r, kNameColumn, new QTableWidgetItem(text(d.name)));
    table_->setItem(r, kMacColumn, new QTableWidgetItem(QString::fromStdString(d.mac)));
    table_->setItem(r, kFirmwareColumn, new QTableWidgetItem(text(d.firmware)));
  }
  // e.g. "Stopped. 2 device(s) of this model, 1 of other kinds, 40 address(es) without an answer".
  status_->setText(QStringLiteral("%1%2 device(s) of this model, %3 of other kinds, %4 address(es) without an answer")
                       .arg(result_.cancelled ? "Stopped. " : "")
                       .arg(result_.devices.size())
                       .arg(result_.others)
                       .arg(result_.silent));
  add_->setEnabled(!result_.devices.empty());
  return true;
}

std::vector<FoundDevice> DiscoverDialog::chosen() const {
  std::vector<FoundDevice> out;
  for (int r = 0; r < table_->rowCount(); ++r)
    if (table_->item(r, kAddressColumn)->checkState() == Qt::Checked)
      out.push_back(result_.devices[static_cast<size_t>(r)]);
  return out;
}

SnmpParams DiscoverDialog::parameters() const { return searched_; }

void DiscoverDialog::reject() {
  // Closing while searching stops the sweep first; search() then returns.
  stop_ = true;
  // Setting stop_ outside a sweep is harmless: search() resets it before each sweep.
  QDialog::reject();
}

QStringList addDiscoveredDevices(MainWindow& window, const std::vector<FoundDevice>& found, const SnmpParams& params) {
  QStringList listed;
  const QTableWidget* list = window.deviceList();
  // Addresses already listed, compared as dotted text.
  for (int r = 0; r < list->rowCount(); ++r) listed << list->item(r, MainWindow::kAddress)->text();
  QStringList added;
  for (const FoundDevice& d : found) {
    const QString a = QString::fromStdString(device::ipv4Text(d.address));
    // Skips addresses already listed and duplicates within found.
    if (!listed.contains(a) && !added.contains(a)) added << a;
  }
  // Nothing new: the window is left untouched.
  if (added.isEmpty()) return added;
  window.addDevices(added);
  // The parameters go only to the newly added addresses; listed ones keep theirs.
  window.setParameters(added, params);
  return added;
}

void runDiscoverDialog(MainWindow& window, ModuleApi& api) {
  ModuleCaps caps{};
  api.getModuleCaps(&caps);
  // The model identifier comes from the module's capabilities; discover() refuses one that parses
  // to fewer than two parts.
  DiscoverDialog dialog(window.defaults(), QString::fromLatin1(caps.sysObjectId), &window);
  if (dialog.exec() != QDialog::Accepted) return;
  const QStringList added = addDiscoveredDevices(window, dialog.chosen(), dialog.parameters());
  // One result line per address added.
  for (const QString& a : added) window.addResult(a, "Discover", "added");
}

}  // namespace kav::host
