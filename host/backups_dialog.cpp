/*
 * Shows one device's backups in a dialog: a versions table, a summary label and a table of changed
 * settings. reload fills the versions from fleetStore(). compare looks up two versions by the text
 * of their first cell, then fills the changes through diffBackups. restoreSelected asks through
 * confirm, calls the restore callback, and reloads. confirm is a public member that the
 * constructor sets before the first reload, and tests replace it.
 */
#include "host/backups_dialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "host/backups.h"

namespace kav::host {
namespace {

// Read-only cells and whole-row selection, so selectedRows() reports rows. The row-number column
// is hidden.
QTableWidget* table(const QStringList& headers, const QString& name) {
  auto* t = new QTableWidget(0, static_cast<int>(headers.size()));
  t->setObjectName(name);
  t->setHorizontalHeaderLabels(headers);
  t->setEditTriggers(QAbstractItemView::NoEditTriggers);
  t->setSelectionBehavior(QAbstractItemView::SelectRows);
  t->horizontalHeader()->setStretchLastSection(true);
  t->verticalHeader()->hide();
  return t;
}

}  // namespace

BackupsDialog::BackupsDialog(const QString& device, bool reveal, std::function<void(const QString&)> restore,
                             QWidget* parent)
    : QDialog(parent), device_(device), reveal_(reveal), restore_(std::move(restore)) {
  setWindowTitle("Backups of " + device);
  resize(760, 520);
  auto* layout = new QVBoxLayout(this);
  versions_ = table({"Version", "Time", "Kept as"}, "versions");
  // Extended selection lets the user pick two versions to compare; restoring still needs exactly
  // one.
  versions_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // The stretch factors 2 and 3 share spare height between the two tables in that ratio.
  layout->addWidget(versions_, 2);
  summary_ = new QLabel;
  layout->addWidget(summary_);
  changes_ = table({"Setting", "Old value", "New value"}, "changes");
  layout->addWidget(changes_, 3);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
  QPushButton* compareButton = buttons->addButton("Compare", QDialogButtonBox::ActionRole);
  QPushButton* restoreButton = buttons->addButton("Restore...", QDialogButtonBox::ActionRole);
  connect(compareButton, &QPushButton::clicked, this, &BackupsDialog::compare);
  connect(restoreButton, &QPushButton::clicked, this, &BackupsDialog::restoreSelected);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  // The default answer is No, so pressing Enter in the question does not start a restore.
  confirm = [this](const QString& question) {
    return QMessageBox::question(this, "Orvane", question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
  };
  reload();
}

void BackupsDialog::reload() {
  const std::vector<BackupRecord> all = fleetStore().backups(device_);
  versions_->setRowCount(static_cast<int>(all.size()));
  for (int r = 0; r < static_cast<int>(all.size()); ++r) {
    const BackupRecord& b = all[static_cast<size_t>(r)];
    const QString values[] = {b.version, b.time.toLocalTime().toString("yyyy-MM-dd HH:mm:ss"),
                              b.unchanged ? QStringLiteral("unchanged") : b.file};
    for (int c = 0; c < 3; ++c) versions_->setItem(r, c, new QTableWidgetItem(values[c]));
  }
  summary_->setText(all.empty() ? "No backup of " + device_ + " is kept yet (Actions > Backup...)." : QString());
}

void BackupsDialog::compare() {
  std::vector<int> rows;
  for (const QModelIndex& i : versions_->selectionModel()->selectedRows()) rows.push_back(i.row());
  // Sorting makes the upper row the before side, whatever the order of clicks.
  std::sort(rows.begin(), rows.end());
  const int n = versions_->rowCount();
  // Any selection other than exactly two rows, whether zero, one or three, falls back to the last
  // two rows. With fewer than two rows there is nothing to compare.
  if (rows.size() != 2) {
    if (n < 2) {
      summary_->setText("Two versions are needed to compare.");
      return;
    }
    rows = {n - 2, n - 1};
  }
  QString error;
  BackupRecord a, b;
  const Store& store = fleetStore();
  std::vector<SettingChange> diff;
  // Versions are looked up in the store again by name. An error from any step replaces the summary
  // and empties the changes table.
  if (!findBackup(store, device_, versions_->item(rows[0], 0)->text(), &a, &error) ||
      !findBackup(store, device_, versions_->item(rows[1], 0)->text(), &b, &error) ||
      !diffBackups(a, b, reveal_, &diff, &error)) {
    summary_->setText(error);
    changes_->setRowCount(0);
    return;
  }
  // For example, "A -> B: 3 setting(s) differ".
  summary_->setText(QStringLiteral("%1 -> %2: %3 setting(s) differ").arg(a.version, b.version).arg(diff.size()));
  changes_->setRowCount(static_cast<int>(diff.size()));
  for (int r = 0; r < static_cast<int>(diff.size()); ++r) {
    const SettingChange& c = diff[static_cast<size_t>(r)];
    changes_->setItem(r, 0, new QTableWidgetItem(c.path));
    // "(none)" marks a setting missing on that side, so an empty value still shows as an empty
    // cell.
    changes_->setItem(r, 1, new QTableWidgetItem(c.hasBefore ? c.before : "(none)"));
    changes_->setItem(r, 2, new QTableWidgetItem(c.hasAfter ? c.after : "(none)"));
  }
}

void BackupsDialog::restoreSelected() {
  const QModelIndexList rows = versions_->selectionModel()->selectedRows();
  // With extended selection enabled, a selection of zero rows or of several rows is refused here.
  if (rows.size() != 1) {
    summary_->setText("Choose the one version to restore.");
    return;
  }
  const QString version = versions_->item(rows[0].row(), 0)->text();
  if (!confirm(QStringLiteral("Send version %1 back to the device %2?  The device takes it and restarts.")
                   .arg(version, device_)))
    return;
  // Reloading afterwards shows whatever the callback recorded in the store.
  restore_(version);
  reload();
}

}  // namespace kav::host
