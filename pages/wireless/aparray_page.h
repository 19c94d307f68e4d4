// The AP array page ("Advanced \AP Array"): joins the access point to a
// named AP array as master, backup master or slave, with a password, and
// chooses the settings the members synchronise.
//
//   - Opens an AP array handle (the page's) and a monitor of kind 6 whose
//     refresh scans for arrays and for the members of the device's own.
//   - An array is possible only while both bands are in access point mode:
//     otherwise "Enable AP Array" shows unchecked and is disabled.  With the
//     array off, role, name, password, "Scan" and the synchronisation panel
//     are disabled; "Scan" also needs the device's permission.
//   - The synchronisation panel holds five groups of check boxes, 33 in
//     all, in the order of the device's record; a group's header check box
//     shows or hides its parameters without changing them.
//   - A scan that finds nothing keeps the lists as they were; clicking an
//     array copies its name into "AP Array Name".
#pragma once

#include <QString>
#include <array>
#include <vector>

#include "shell/binder.h"
#include "shell/device_page.h"

class CGridListCtrl;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CApArrayPage : public CDevicePage {
  Q_OBJECT
 public:
  static constexpr int kScanMonitorKind = 6;
  static constexpr int kGroups = 5;
  static constexpr int kParameters = AP_ARRAY_SYNC_PARAMETERS;

  // What the form exchanges with its controls.
  struct CArrayForm {
    int32_t enable;
    int32_t roleIndex;  // role code - 1; -1 none
    char name[256];
    char password[256];
  };

  CApArrayPage(AP_HANDLE session, QWidget* parent);

  void OnGetDone() override;

  void OnSave();
  void OnScan();
  void OnClearAll();
  void ApplyEnabling();

  // The parameter check boxes as a synchronisation record, and back.
  AP_ARRAY_SYNC SyncRecord() const;
  void SetSyncRecord(const AP_ARRAY_SYNC& sync);
  // Expands or collapses a group (its header check box does the same).
  void SetGroupExpanded(int group, bool expanded);
  const CRecordBinder<CArrayForm>& Binder() const { return binder_; }

 private:
  void Relayout();
  void FillScan(const AP_ARRAY_SCAN_QUERY& counts);

  QCheckBox* enable_;
  std::array<QRadioButton*, 3> roles_{};
  QLineEdit* name_;
  QLineEdit* password_;
  QPushButton* scan_;
  QLabel* connection_;
  CGridListCtrl* arrays_;
  CGridListCtrl* members_;
  QWidget* syncPanel_;
  QPushButton* clearAll_;
  std::array<QWidget*, kGroups> bands_{};
  std::array<QCheckBox*, kGroups> headers_{};
  std::array<QCheckBox*, kParameters> parameters_{};
  std::array<QLabel*, kParameters> parameterLabels_{};
  QPushButton* save_;
  CRecordBinder<CArrayForm> binder_;
  AP_HANDLE monitor_ = 0;
  bool scanAllowed_ = false;
  // The array settings and the synchronised parameters have been read (Save
  // writes only what has).
  bool settingsRead_ = false;
  bool syncRead_ = false;
};
