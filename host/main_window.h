// The host's main window, titled "Orvane2": the device list with each
// device's SNMP parameters and state, the actions that query, command and
// configure the selected devices through the module, and the results pane
// (device, time, operation, result) that also takes the module's progress
// texts.
#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

#include "host/snmp_params.h"

class QAction;
class QLabel;
class QTableWidgetItem;
class QLineEdit;
class QProgressBar;
class QTableWidget;
class QTimer;

namespace kav::host {

struct ModuleApi;
struct DeviceAnswer;
struct TemplateReview;
struct TemplateResult;
class FtpServer;

// Times of the batch firmware upgrade, in milliseconds: fetching the image
// (device after device), checking and writing it (all devices at once; a
// device may take up to four minutes), the margin the watches add to both,
// and the restart: a device told to restart is waited for until it answers
// with its new firmware, at most ten times this (a minute).  The restart
// request itself waits each device's own SNMP time-out.
struct UpgradeTimes {
  int sendMs = 60000;
  int writeMs = 240000;
  int extraMs = 10000;
  int resetMs = 6000;
};

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  // Columns of the device list.  The batch firmware upgrade reads and writes
  // the first kColumns by number; the host's own follow them.
  enum Column { kAddress = 0, kModel, kMac, kNetmask, kFirmware, kName, kStep, kProgress, kColumns };
  enum HostColumn { kStatus = kColumns, kLastResult, kAllColumns };
  enum ResultColumn { kResultDevice = 0, kResultTime, kResultOperation, kResultText, kResultColumns };

  // port and timeoutMs: the SNMP parameters of devices added from now on
  // (the other values as the saved defaults have them).
  MainWindow(ModuleApi& api, int port, int timeoutMs);
  // The parameters of devices added from now on.
  SnmpParams defaults() const { return defaults_; }
  // save: keep them in the settings for the next runs too.
  void setDefaults(const SnmpParams& p, bool save = true);
  ~MainWindow() override;

  // Adds rows for addresses not listed yet, with the default parameters.
  void addDevices(const QStringList& addresses);
  void removeSelected();
  SnmpParams parameters(const QString& address) const;
  void setParameters(const QStringList& addresses, const SnmpParams& p);
  // The device list with its parameters in the host's own settings; kept on
  // every change, restored at start (at most as many devices as one run of
  // the command line takes; what does not parse is left out).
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
  // A row of the results pane, stamped with the time.  clear, when given,
  // is the result with its secrets in clear: shown instead while the
  // operator asks to see secrets (View > Show secrets).
  void addResult(const QString& device, const QString& operation, const QString& result,
                 const QString& clear = QString());
  bool secretsShown() const { return revealSecrets_; }
  void showSecrets(bool on);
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
  // A configuration template applied to the rows (the module's command 9)
  // once the operator has seen what it would change on each and agreed;
  // with preview only what it would change, writing nothing.
  void applyTemplate(bool preview);
  // The module's configuration window for the first selected device.
  void configure();

  // What "Upgrade firmware..." hands to the module.
  UpgradeTimes upgradeTimes;
  // How the window asks the user; tests answer themselves.
  std::function<QString()> chooseImage;                          // a firmware image
  std::function<QString()> chooseFolder;                         // where backups go
  std::function<std::pair<QString, QString>()> chooseParseFiles;  // a backup and the template to make
  std::function<QString()> chooseTemplate;                        // a template to apply
  std::function<QString(const QString&)> chooseSaveFile;         // a CSV file to write (title)
  std::function<bool(const QString&)> confirm;                   // a question; true to go on
  std::function<bool(TemplateReview&)> reviewTemplate;           // what a template would change; true to apply

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void addDevicesDialog();
  void parametersDialog();
  void defaultsDialog();
  // The SNMP parameters form of both dialogs; false when cancelled.
  bool editParameters(const QString& title, const QString& what, SnmpParams* p);
  void exportCsv(QTableWidget* table, const QString& title);
  void applyFilter();
  void saveDeviceList() const;
  int rowOf(const QString& address) const;
  void setCell(int row, int column, const QString& text);
  QString cell(int row, int column) const;
  // Hands the module the parameters a job over addresses runs with (the
  // module keeps one set): the first device's, with the longest time-out and
  // the most retries among them.  How long one request may take in all.
  int pointModuleAt(const QStringList& addresses);
  // Asks every device at once which answer: a silent one costs its time-out
  // once, not once per step of a job.  The others keep their rows' texts.
  QStringList answering(const QString& operation, const QStringList& addresses);
  bool settingsUsable(const QString& operation);
  // Refresh of these rows (the selection's, or rows never heard from).
  void refreshRows(const QStringList& addresses);
  void runTemplate(const QStringList& addresses, const QString& file, const QString& operation, bool dryRun,
                   bool verify, bool rollback, std::vector<TemplateResult>* results);
  // After the module's batch: each handled row as its device reports it.
  void finishUpgrade(const QStringList& handled, const QString& image, bool aborted,
                     const QHash<QString, QString>& before);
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
  QHash<QString, QTableWidgetItem*> rows_;  // address cell by address
  bool revealSecrets_ = false;
  QAction* revealAction_ = nullptr;
  bool upgradeAborted_ = false;  // Abort during the batch
  bool batchRunning_ = false;    // the module's batch, as opposed to the wait after it
  QPointer<QWidget> moduleFrame_;  // the configuration window, and the device it is for
  QString configuredDevice_;
};

}  // namespace kav::host
