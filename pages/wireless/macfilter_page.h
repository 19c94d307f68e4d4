// The filter page ("Advanced \ Filter"): two tabs.  "Wireless MAC ACL"
// keeps the wireless access control list (the client addresses that are
// the only ones accepted, or the ones rejected), lists the associated
// clients so that one can be rejected with a click, and moves the whole list
// to and from a file through the device's FTP transfer (apSysUpGradeFTP
// kinds 5 and 6, prepared as every transfer is).  "WLAN Partition" sets per
// band whether wireless clients may talk to each other and to the wired side.
//
//   - Handles: the filter handle (main), the station monitor (kind 0,
//     second) and a system-command handle for the transfers.
//   - Showing reads everything (mask AP_MASK_FILTER) behind the wait dialog;
//     Add, Delete and both Saves write behind it and read again what a
//     write changes (AP_MASK_FILTER_AFTER_WRITE), through the page cycle;
//     the page is busy until a write completes.  After a successful read a
//     100 ms timer closes the wait dialog and enables the frame; a failed
//     read or write closes them at once, with the library's text in the
//     status line, so the window never stays disabled.
//   - The band lists are disabled: the page edits one band, the one the
//     device applies its filter settings to (the band of its radio when it
//     has none for that band), and shows and writes that band alone.
//   - Add: the address must be a unicast, non-zero MAC; an address already
//     listed (compared as 12 upper-case digits, whatever case or separators
//     the device returned) and a 257th address are refused.  Validation
//     failures show their message and write nothing.
//   - A transfer's end: the host stops serving the file and keeps a
//     downloaded one (a download whose file did not arrive fails); the wait
//     dialog shows its result, then a 100 ms timer closes it, enables the
//     frame, empties the upload path and shows the closing message, a
//     failure with the device's reason on a line of its own.  A transfer
//     refused before it started ends the same way as a failed one.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <string>

#include "shell/binder.h"
#include "shell/device_page.h"

class CGridListCtrl;
class CMacEdit;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

class CMacFilterPage : public CDevicePage {
  Q_OBJECT
 public:
  static constexpr int kMaxAclEntries = 256;
  static constexpr int kSsidRows = 8;
  static constexpr int kShownSsidRows = 4;  // the primary SSID and SSIDs 1 to 3
  static constexpr int kTimerRelease = 1;
  static constexpr int kReleaseMs = 100;
  static constexpr int kTransferTimeoutMs = 4000;
  static constexpr int kUpload = 5;
  static constexpr int kDownload = 6;
  // List columns.
  static constexpr int kColId = 0, kColMac = 1, kColDelete = 2;

  CMacFilterPage(AP_HANDLE session, QWidget* parent);
  ~CMacFilterPage() override;

  // Starts the page's own read (with the wait dialog) and returns false, so
  // the base sends nothing.
  bool ReadOnShow() override;
  void OnGetDone() override;
  void OnSetDone(intptr_t lParam) override;
  void OnRequestFailed(bool write) override;
  void OnListAction(CGridListCtrl* list, int column, int row) override;
  void OnTimer(int id) override;

  void OnAccessControlChanged();
  void OnAdd();
  void OnSaveAcl();
  void OnClientClicked(int row);
  void OnSavePartition();
  void OnEthToWlanToggled(bool checked);
  void OnBrowse();
  void OnUpload();
  void OnDownload();
  // What the device's answer to a transfer does (also for tests).
  // reason: the completion's text, why the device says it failed.
  void OnTransferDone(int status, const QString& reason = QString());

  int TransferKind() const { return kind_; }
  int LastTransferStatus() const { return transferStatus_; }
  bool IsTimerRunning(int id) const { return TimerRunning(id); }
  using CDevicePage::WaitDialog;

 private:
  // The address Add sends, as 12 digits.
  struct AclAddition {
    char mac[13];
  };
  // The partition tab's settings of one band.
  struct PartitionSettings {
    int32_t linkIntegrity;
    int32_t ethToWlan;
    std::array<int32_t, kSsidRows> codes;  // per SSID: 0 enable, 1 disable, 2 guest mode
  };

  void Read(uint32_t mask);
  void StartWrite();
  void ShowWait();
  // Closes the wait dialog and enables the frame after a failed request.
  void Release();
  void LoadBand(int band);
  void RefreshClients(int band);
  void FillClients(int band);
  // The band of the ACL band list (1 or 2).
  int AclBand() const;
  int SetBandAndMode();
  void StartTransfer(int kind, const std::string& path, const std::string& server, const QString& waitText);

  AP_HANDLE command_ = 0;
  int shownBand_ = 1;
  int opMode_ = 1;
  int kind_ = 0;  // the transfer whose closing message is due, 0 for none
  int transferStatus_ = 0;
  QString transferReason_;
  std::array<int32_t, kSsidRows> codes_{};
  std::string user_, password_, downloadPath_;

  QTabWidget* tabs_;
  QComboBox* aclBand_;
  QComboBox* aclMode_;
  CMacEdit* mac_;
  QPushButton* add_;
  CGridListCtrl* aclList_;
  QTableWidget* clients_;
  QLineEdit* uploadPath_;
  QPushButton* browse_;
  QPushButton* upload_;
  QPushButton* download_;
  QPushButton* aclSave_;
  QComboBox* partBand_;
  QCheckBox* linkIntegrity_;
  QCheckBox* ethToWlan_;
  QCheckBox* internalStation_;
  std::array<QButtonGroup*, kSsidRows> partition_{};
  QPushButton* partSave_;
  PartitionSettings partitionRead_{};  // as last read
  CRecordBinder<AclAddition> aclBinder_;
  CRecordBinder<PartitionSettings> partitionBinder_;
};
