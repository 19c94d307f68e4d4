// The window's "Discover...": the operator gives address ranges, a community
// and a port; the dialog sweeps them (discovery.h) while the window keeps
// running, lists the devices of this model it found, and adds the ones the
// operator keeps checked to the device list, with the community and port
// they answered on (the other parameters as the window's defaults have them).
#pragma once

#include <QDialog>
#include <atomic>
#include <vector>

#include "host/discovery.h"
#include "host/snmp_params.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace kav::host {

class MainWindow;
struct ModuleApi;

class DiscoverDialog : public QDialog {
  Q_OBJECT
 public:
  // modelObjectId: the sysObjectID of this model (the module's capabilities).
  DiscoverDialog(const SnmpParams& defaults, QString modelObjectId, QWidget* parent = nullptr);

  // Sweeps the ranges typed; returns when the sweep has ended (stopped by
  // the button or by closing included), the window's events running
  // meanwhile.  False, with the reason in the status line, when the ranges
  // do not parse.
  bool search();
  // The devices found whose rows are checked, and what they answered to.
  std::vector<FoundDevice> chosen() const;
  SnmpParams parameters() const;
  const DiscoveryResult& result() const { return result_; }

 protected:
  void reject() override;

 private:
  SnmpParams defaults_;
  QString modelObjectId_;
  QLineEdit* ranges_ = nullptr;
  QLineEdit* community_ = nullptr;
  QSpinBox* port_ = nullptr;
  QPushButton* search_ = nullptr;
  QPushButton* add_ = nullptr;
  QLabel* status_ = nullptr;
  QTableWidget* table_ = nullptr;
  DiscoveryResult result_;
  SnmpParams searched_;  // the parameters of the last sweep
  bool searching_ = false;
  std::atomic<bool> stop_{false};
};

// Adds the devices not listed yet, with the parameters, to the window's list;
// returns the addresses added.
QStringList addDiscoveredDevices(MainWindow& window, const std::vector<FoundDevice>& found, const SnmpParams& params);

// Devices > Discover...: the dialog, and what the operator chose added.
void runDiscoverDialog(MainWindow& window, ModuleApi& api);

}  // namespace kav::host
