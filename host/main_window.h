// The host's main window, titled "Orvane2": the device list with each
// device's SNMP parameters and state, the actions that query, command and
// configure the selected devices through the module, and the results pane
// (device, time, operation, result) that also takes the module's progress
// texts.
#pragma once

#include <QElapsedTimer>
#include <QMainWindow>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QProgressBar;
class QTableWidget;
class QTimer;

namespace kav::host {

struct ModuleApi;
struct DeviceAnswer;
class FtpServer;

// Times of the batch firmware upgrade the host hands to the module, in
// milliseconds: fetching the image (device after device), checking and
// writing it (all devices at once; a device may take up to four minutes),
// the margin the watches add to both, and the restart request, after which
// the module waits ten times as long (a minute) for the devices to restart.
struct UpgradeTimes {
  int sendMs = 60000;
  int writeMs = 240000;
  int extraMs = 10000;
  int resetMs = 6000;
};

// How the host talks SNMP to one device.
struct SnmpParams {
  QString readCommunity = "public";
  QString writeCommunity = "private";
  int port = 161;
  int timeoutMs = 2000;
};

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  // Columns of the device list.  The batch firmware upgrade reads and writes
  // the first kColumns by number; the host's own follow them.
  enum Column { kAddress = 0, kModel, kMac, kNetmask, kFirmware, kName, kStep, kProgress, kColumns };
  enum HostColumn { kStatus = kColumns, kLastResult, kAllColumns };
  enum ResultColumn { kResultDevice = 0, kResultTime, kResultOperation, kResultText, kResultColumns };

  // port and timeoutMs: the SNMP parameters of devices added from now on.
  MainWindow(ModuleApi& api, int port, int timeoutMs);
  ~MainWindow() override;

  // Adds rows for addresses not listed yet, with the default parameters.
  void addDevices(const QStringList& addresses);
  void removeSelected();
  SnmpParams parameters(const QString& address) const;
  void setParameters(const QStringList& addresses, const SnmpParams& p);
  // The device list with its parameters in the host's own settings; kept on
  // every change, restored at start.
  void restoreDeviceList();
  // The selected rows as (address, mask); the mask is empty when unknown.
  std::vector<std::pair<QString, QString>> selectedDevices() const;
  // The rows an action works on: the selected ones, else every row.
  QStringList selectedAddresses() const;
  // While a batch upgrade runs: the private folder holding its copy of the
  // image, which devices only fetch from; empty otherwise.
  QString imageFolder() const { return imageFolder_; }

  // The FTP server devices use while the settings choose this computer's.
  // It starts only when a job needs it: when the module names the folder a
  // device is to fetch from (message 1232), which must be a running batch
  // upgrade's private copy of the image (any other folder is refused with a
  // line in the results).  It then serves that folder alone, for fetching
  // only, on the addresses the selected devices are told, with this run's
  // own password.
  void serveForModule(const QString& folder);
  // What the server serves; empty while it does not run (message 1231).
  QString servedFolder() const;
  FtpServer& ftpServer() { return *ftp_; }
  QTableWidget* deviceList() const { return list_; }
  QTableWidget* results() const { return results_; }
  // A row of the results pane, stamped with the time.
  void addResult(const QString& device, const QString& operation, const QString& result);
  // A progress text of the module: a row of the results pane, under the
  // device it starts with when that is a listed address.
  void log(const QString& text);
  // Whether a query, command or batch runs.
  bool busy() const { return busyDepth_ > 0; }
  // The table as CSV (a header line, then one line per visible row).
  static QString toCsv(const QTableWidget* table);

  // The actions on the selected rows (also behind the window's buttons).
  void refresh();
  void runQuery(const QString& command);
  void backup();
  void upgradeFirmware();
  void abortUpgrade();
  void systemCommand(const QString& command);
  void parseBackup();
  // A configuration template applied to the rows (the module's command 9),
  // or with preview only what it would change, writing nothing.
  void applyTemplate(bool preview);

  // What "Upgrade firmware..." hands to the module.
  UpgradeTimes upgradeTimes;
  // How the window asks the user; tests answer themselves.
  std::function<QString()> chooseImage;                          // a firmware image
  std::function<QString()> chooseFolder;                         // where backups go
  std::function<std::pair<QString, QString>()> chooseParseFiles;  // a backup and the template to make
  std::function<QString()> chooseTemplate;                        // a template to apply
  std::function<QString(const QString&)> chooseSaveFile;         // a CSV file to write (title)
  std::function<bool(const QString&)> confirm;                   // a question; true to go on

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void addDevicesDialog();
  void parametersDialog();
  void configure();
  void exportCsv(QTableWidget* table, const QString& title);
  void applyFilter();
  void saveDeviceList() const;
  int rowOf(const QString& address) const;
  void setCell(int row, int column, const QString& text);
  QString cell(int row, int column) const;
  // Hands every address's parameters to the module; the longest time-out.
  int pointModuleAt(const QStringList& addresses);
  // Runs command on addresses; per-row status as each device ends, one
  // result per device in the list's order once all have.
  std::vector<DeviceAnswer> fleet(const QString& operation, const QString& command, const QStringList& addresses,
                                  const std::function<QString(int, const DeviceAnswer&)>& summary);
  void beginBusy(const QString& operation);
  void endBusy();
  void appendRows(const QStringList& addresses);

  ModuleApi& api_;
  SnmpParams defaults_;
  QTableWidget* list_ = nullptr;
  QTableWidget* results_ = nullptr;
  QLineEdit* filter_ = nullptr;
  QProgressBar* busyBar_ = nullptr;
  QLabel* busyText_ = nullptr;
  QTimer* busyClock_ = nullptr;
  QElapsedTimer busyTime_;
  QString busyOperation_;
  int busyDepth_ = 0;
  int progressDone_ = 0, progressTotal_ = 0;  // devices of the running fleet
  QList<QAction*> deviceActions_;  // off while any job runs
  QAction* upgradeAction_ = nullptr;
  QAction* abortAction_ = nullptr;
  bool restoring_ = false;
  QString imageFolder_;
  FtpServer* ftp_ = nullptr;
};

}  // namespace kav::host
