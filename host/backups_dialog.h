// The window's view of one device's kept backups: the versions, the
// settings that differ between two of them, and a restore of one (which
// the window asks about first, naming the device).
#pragma once

#include <QDialog>
#include <functional>

class QTableWidget;
class QLabel;

namespace kav::host {

class BackupsDialog : public QDialog {
  Q_OBJECT
 public:
  // restore(version) runs the restore once the operator has agreed; reveal:
  // secrets in clear in the comparison.
  BackupsDialog(const QString& device, bool reveal, std::function<void(const QString&)> restore,
                QWidget* parent = nullptr);
  // Reads the versions again from the store.
  void reload();
  // Compares the two selected versions (older first), or the last two.
  void compare();
  // Asks, then restores the selected version.
  void restoreSelected();

  QTableWidget* versions() const { return versions_; }
  QTableWidget* changes() const { return changes_; }
  // How the dialog asks; tests answer themselves.
  std::function<bool(const QString&)> confirm;

 private:
  QString device_;
  bool reveal_;
  std::function<void(const QString&)> restore_;
  QTableWidget* versions_ = nullptr;
  QTableWidget* changes_ = nullptr;
  QLabel* summary_ = nullptr;
};

}  // namespace kav::host
