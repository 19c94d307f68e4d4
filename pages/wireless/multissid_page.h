// The multi-SSID page ("Andvanced \ Multi-SSID"): the multiple-SSID and
// priority switches of the band the device reports as current, the list of
// the SSIDs in use, and the SSID panel with the security panel
// (CSecurityPanel, multi-SSID variant) below it to add, change and delete
// SSIDs.
//
//   - One wireless handle; every showing selects the page's groups
//     (AP_MASK_WIRELESS_MULTISSID) and holds the frame for 1400 ms.
//   - This model shows the primary SSID and additional SSIDs 1 to 3 (list
//     rows and "Index" entries); SSIDs 4 to 7 stay in the device's records
//     and count for the shared WEP keys, but are not shown.  The band list
//     shows the current band and is disabled.
//   - "Add" writes the SSID chosen in "Index": the primary SSID only its
//     WMM and priority (its security belongs to the basic wireless page);
//     an additional SSID its name, visibility, WMM, priority, security and
//     in-use state, and access point mode when multiple SSIDs are on; then
//     the two switches, in one asynchronous write.  "Save" writes the two
//     switches, Delete (list icon, not on the primary row) takes an SSID out
//     of use.  After a write the list is filled again.
//   - An additional SSID's WEP key is one of the band's four keys: a changed
//     key that another SSID uses too is warned about (once per Add).
#pragma once

#include <array>

#include "shell/binder.h"
#include "shell/device_page.h"

class CGridListCtrl;
class CSecurityPanel;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

class CMultiSsidPage : public CDevicePage {
  Q_OBJECT
 public:
  static constexpr int kReadHoldMs = 1400;
  static constexpr int kShownSsids = 4;  // primary and additional 1 to 3
  static constexpr int kEditColumn = 4;
  static constexpr int kDeleteColumn = 5;

  CMultiSsidPage(AP_HANDLE session, QWidget* parent);

  bool ReadOnShow() override;
  void OnGetDone() override;
  void OnSetDone(intptr_t lParam) override;
  void OnListAction(CGridListCtrl* list, int column, int row) override;

  // The buttons.
  void OnAdd();
  void OnSave();
  CSecurityPanel* SecurityPanel() const { return security_; }
  // The operation mode the next Add writes (0 after multiple SSIDs were
  // switched on in a mode above 1).
  int OpMode() const { return mode_; }

 private:
  // What Add takes of the SSID panel besides the security.
  struct SsidSettings {
    char ssid[256];
    int32_t visible;   // 1 broadcast, 0 hidden
    int32_t priority;  // 0 to 7
    int32_t wmm;       // 1 on, 0 off
  };

  void FillList();
  void LoadSsid(int index);
  void FillSecurityList();
  void ApplyEnablingRule(bool userToggled);
  // Lays the page out again after the security panel changed its height.
  void Restack();

  int band_ = 1;
  int bandCount_ = 1;
  int ssidCount_ = 1;
  int mode_ = 0;
  // WEP key index (0: none) and key text of each SSID in use, as last read.
  std::array<int, 8> keyIndex_{};
  std::array<QString, 8> keyText_{};
  bool periodical_ = false;  // an additional SSID with periodical key change

  QCheckBox* enable_;
  QCheckBox* priority_;
  QPushButton* add_;
  CGridListCtrl* list_;
  QPushButton* save_;
  QGroupBox* ssidPanel_;
  QComboBox* bandBox_;
  QComboBox* index_;
  QLineEdit* ssid_;
  QComboBox* visibility_;
  QComboBox* securityBox_;
  QComboBox* priorityBox_;
  QComboBox* wmm_;
  CSecurityPanel* security_;
  QWidget* content_ = nullptr;  // what the scroll manager moves
  CRecordBinder<SsidSettings> binder_;
};
