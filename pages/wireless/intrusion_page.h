// The intrusion page ("Advanced \ Intrusion"): the access points the device
// detected around it, each classed Valid, Neighborhood, Rogue or New.
//
//   - Opens an intrusion handle (the page's) and a monitor of kind 2 whose
//     refresh makes the device scan ("Detect"); the band list is hidden and
//     the page works on band 1.
//   - The list shows the records of the band, filtered by class, each row
//     with the image of the list's image list in its first column; checked
//     rows are reclassified with the four set-as buttons.  Rows that already
//     have the target class count for nothing: when none changes, nothing
//     is written.  The rows travel as one list of every checked index, sized
//     by the number of rows checked (no limit of its own).
//   - A list of more than 48 rows is written with the class's long mask and
//     a 10 s busy period (5 s otherwise); a scan keeps the frame busy for
//     12 s, a showing for 2 s.
//   - The mark-all radio buttons check every New row; "Save" classifies the
//     checked rows as the chosen button says, or, with none checked, makes
//     every New access point of the band Valid.
#pragma once

#include <QIcon>
#include <QString>
#include <vector>

#include "shell/device_page.h"

class CGridListCtrl;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

class CIntrusionPage : public CDevicePage {
  Q_OBJECT
 public:
  static constexpr int kScanMonitorKind = 2;
  // More checked rows than this take the long mask and wait.
  static constexpr int kLongList = 48;
  // Columns of the list; the last holds the row's index, hidden.
  enum Column { kType, kBand, kChannel, kSsid, kBssid, kLastSeen, kStatus, kIndex, kColumns };
  // The images of the list's first column are this many pixels square.
  static constexpr int kImageSize = 16;

  CIntrusionPage(AP_HANDLE session, QWidget* parent);

  bool ReadOnShow() override;
  void OnGetDone() override;
  void OnSetDone(intptr_t lParam) override;

  void OnDetect();
  // A set-as button: AP_CLASS_VALID, AP_CLASS_NEIGHBORHOOD, AP_CLASS_ROGUE, AP_CLASS_NEW.
  void OnSetAs(int classCode);
  void OnSave();
  void FillList();

  // The band the page works on: 1, or 2 when the band list shows "5GHz".
  int Band() const;
  // The image every row shows in its first column, before the class text.
  static QIcon RowImage();
  // The style mask of a class's write and the busy period that goes with it.
  static uint32_t ClassMask(int classCode, bool longList);

 private:
  void OnMarkAllChosen();
  void SetAllChecked(bool checked);

  QLabel* bandLabel_;
  QComboBox* band_;
  QPushButton* detect_;
  QComboBox* filter_;
  QCheckBox* selectAll_;
  CGridListCtrl* list_;
  QPushButton* setValid_;
  QPushButton* setNeighborhood_;
  QPushButton* setRogue_;
  QPushButton* setNew_;
  QRadioButton* markValid_;
  QRadioButton* markRogue_;
  QPushButton* save_;
  AP_HANDLE monitor_ = 0;
};
