// The DHCP server page ("Advanced \ DHCP Server"): whether the access
// point's DHCP server runs, its dynamic pool, its static (reserved)
// addresses and the leases it handed out, on three tabs.
//
//   - Opens a DHCP handle and a lease monitor (kind 5) on the window session.
//   - Every showing selects the whole DHCP group (style mask 15), holds the
//     frame for 500 ms and reads; every Save ends by doing the same.  After a read: the server control (both "Function Enable/
//     Disable" lists; both disabled when the state value is 4 or more), the
//     dynamic pool (unset addresses blank; the static form's mask, gateway,
//     WINS, DNS and domain preset from it), then the static list.
//   - Enabling: a tab's pool fields follow its own list; its domain name
//     box is greyed while the other pool owns the domain name.
//   - Saves check the fields only when enabling, in a fixed order, the first
//     failure showing its message and writing nothing.  The server control
//     always goes first; the dynamic pool is written synchronously, a static
//     entry asynchronously; both then read the page again.
//   - Edit and Delete icons of the static list arrive as list actions
//     (columns 9 and 10).  "Current IP List" reads the two lease tables.
#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "shell/binder.h"
#include "shell/device_page.h"

class CGridListCtrl;
class CIconListCtrl;
class CIpAddressCtrl;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

class CDhcpPage : public CDevicePage {
  Q_OBJECT
 public:
  static constexpr uint32_t kDhcpGroups = AP_MASK_DHCP;
  static constexpr int kLeaseMonitorKind = 5;
  static constexpr int kEditColumn = 9;
  static constexpr int kDeleteColumn = 10;
  static constexpr int kNoRow = -1;

  CDhcpPage(AP_HANDLE session, QWidget* parent);

  bool ReadOnShow() override;
  void OnGetDone() override;
  void OnSetDone(intptr_t lParam) override;
  void OnListAction(CGridListCtrl* list, int column, int row) override;

  void OnDynamicSave();
  void OnStaticSave();
  // Selecting "Current IP List".
  void RefreshLeases();

  // The static list row being edited, kNoRow when none.
  int EditedRow() const { return editedRow_; }
  // Names of bound controls the page lacks (empty unless misspelt).
  QStringList UnboundNames() const { return dynamic_.Missing() + static_.Missing(); }

 private:
  void Reread();
  void FillControl(int32_t state, int32_t enable, int32_t owner);
  void FillDynamic(const AP_DHCP_DYNAMIC& pool);
  void FillStatic(const std::vector<AP_DHCP_STATIC>& entries);
  void ApplyRules();
  void BindRows();
  template <typename Record>
  void BindCommon(CRecordBinder<Record>& binder, std::function<bool()> on, int32_t otherOwner, CIpAddressCtrl* ip,
                  CIpAddressCtrl* mask, CIpAddressCtrl* gateway, CIpAddressCtrl* wins, CIpAddressCtrl* dns,
                  const char* domain);
  // Whether a static list row other than the edited one holds `text` in
  // `column`.
  bool Listed(int column, const QString& text, Qt::CaseSensitivity cs) const;
  void OnLeasesRead(const CCompletion& done);

  QTabWidget* tabs_;
  // Dynamic tab.
  QComboBox* dynEnable_;
  CIpAddressCtrl* dynStart_;
  QLineEdit* dynRange_;
  CIpAddressCtrl* dynMask_;
  CIpAddressCtrl* dynGateway_;
  CIpAddressCtrl* dynWins_;
  CIpAddressCtrl* dynDns_;
  QLineEdit* dynDomain_;
  QLineEdit* dynLease_;
  QPushButton* dynSave_;
  // Static tab.
  QComboBox* stEnable_;
  QLineEdit* stHost_;
  CIpAddressCtrl* stIp_;
  QLineEdit* stMac_;
  CIpAddressCtrl* stMask_;
  CIpAddressCtrl* stGateway_;
  CIpAddressCtrl* stWins_;
  CIpAddressCtrl* stDns_;
  QLineEdit* stDomain_;
  QPushButton* stSave_;
  CIconListCtrl* staticList_;
  // Current IP list tab.
  CGridListCtrl* dynLeases_;
  CGridListCtrl* staticLeases_;

  CRecordBinder<AP_DHCP_DYNAMIC> dynamic_;
  CRecordBinder<AP_DHCP_STATIC> static_;

  AP_HANDLE monitor_ = 0;
  int32_t owner_ = 0;  // domain owner: 0 none, 1 dynamic, 2 static
  int editedRow_ = kNoRow;
};
