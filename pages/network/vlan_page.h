// The VLAN page ("Advanced \ VLAN"): 802.1Q VLAN support on and off, the
// VLANs with their untagged and tagged member ports, the VLAN view of each
// port, and the PVID of every port.
//
//   - 18 ports in a fixed order (kPortNames): two wired, the primary SSID
//     and S-1 to S-7, W-1 to W-8.  S-4 to S-7 and W-5 to W-8 are never shown
//     but kept in every record and sent to the device.
//   - Opens a VLAN handle and a port monitor (kind 7) on the window session.
//   - The operation code of the last write says what a refill covers (bit 1
//     parameters, bit 2 the VLAN list, bit 4 the PVIDs): 7 full read, 2 add
//     or edit, 4 PVID auto assign, 10 delete.
//   - VLANs and PVIDs are editable only while VLAN is enabled and the mode
//     is static; enabling VLAN warns about, and turns off, administrator
//     access limited by VLAN, and warns that a wireless-client or WDS AP
//     mode becomes access point.
//   - Every write covers all of the page's groups, whatever the last read
//     selected, so a re-read of one group never keeps a later write from
//     reaching the device.
//   - Edit takes a VLAN's ports from the texts the device gave, not from the
//     shortened texts the list shows, so the hidden ports keep their
//     membership.
#pragma once

#include <QString>
#include <array>
#include <vector>

#include "shell/binder.h"
#include "shell/device_page.h"

class CGridListCtrl;
class CIconListCtrl;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

class CVlanPage : public CDevicePage {
  Q_OBJECT
 public:
  static constexpr int kPorts = 18;
  static constexpr int kNoRow = 0xFFFF;
  static constexpr int kEditColumn = 4;
  static constexpr int kDeleteColumn = 5;
  static constexpr int kPortMonitorKind = 7;
  static const std::array<const char*, kPorts> kPortNames;

  CVlanPage(AP_HANDLE session, QWidget* parent);

  bool ReadOnShow() override;
  void OnGetDone() override;
  void OnSetDone(intptr_t lParam) override;
  void OnListAction(CGridListCtrl* list, int column, int row) override;

  void OnSave();
  void OnAddSave();
  void OnPvidSave();
  void OnStatusChanged();
  void RefreshPorts();

  int OpCode() const { return opCode_; }
  int EditedRow() const { return editedRow_; }
  // Port values of the Add/Edit grids (hidden ports included).
  std::array<int, kPorts> PortValues() const;
  void SetPortValues(const std::array<int, kPorts>& values);

  // The list's form of a port text: a line break after every sixth comma,
  // S-4 to S-7 and W-5 to W-8 cut out; every shown port stays.
  static QString ListText(const QString& ports);
  // Port values from the untagged and tagged texts.
  static std::array<int, kPorts> PortValuesOf(const QString& untagged, const QString& tagged);

  // Names of bound controls the page lacks (empty unless misspelt).
  QStringList UnboundNames() const { return entry_.Missing() + pvid_.Missing(); }

  // The PVID boxes as the binder exchanges them, in port order.
  struct CPvidForm {
    int32_t pvid[kPorts];
  };

 private:
  void FillList(const std::vector<AP_VLAN_ENTRY>& entries);
  void FillPvids();
  void BindRows();
  void WriteStatus();
  // Style mask for a write, then the asynchronous write.
  void Write();
  bool StaticMode() const;
  bool Warn(const QString& text);

  QRadioButton* statusDisable_;
  QRadioButton* statusEnable_;
  QLabel* modeText_;
  QPushButton* save_;
  QTabWidget* tabs_;
  CIconListCtrl* vlanList_;
  CGridListCtrl* portList_;
  QWidget* addTab_;
  QLineEdit* vid_;
  QLineEdit* name_;
  QPushButton* addSave_;
  std::array<QButtonGroup*, kPorts> portGroups_{};
  std::vector<QPushButton*> allButtons_;
  QWidget* pvidTab_;
  QRadioButton* autoDisable_;
  QRadioButton* autoEnable_;
  QPushButton* pvidSave_;
  std::array<QLineEdit*, kPorts> pvidBoxes_{};
  CRecordBinder<AP_VLAN_ENTRY> entry_;
  CRecordBinder<CPvidForm> pvid_;

  AP_HANDLE monitor_ = 0;
  int modeIndex_ = 0;
  QString apMode_;
  QString limitAdmin_;
  bool apWarned_ = false;
  int editedRow_ = kNoRow;
  int opCode_ = 7;
  // The device's full port texts of each list row.
  std::vector<std::pair<QString, QString>> rowPorts_;
  // PVIDs of both bands: wired, SSID, WDS, in port order.
  std::array<std::array<int32_t, kPorts>, 2> pvids_{};
};
