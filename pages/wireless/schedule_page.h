// The schedule page ("Advanced \ Schedule"): the wireless schedule switch
// and the schedule rules, at most one per SSID, each giving the days and
// the time frame in which that SSID's wireless service is on.
//
//   - Opens a schedule handle on the window session.  Every showing, and
//     every successful write, holds the frame for 500 ms and reads again
//     (after a write with the whole page mask).
//   - The rule editor is usable only while "Wireless Schedule" is "Enable";
//     while it is "Disable" the list refuses check-box changes by the user.
//     While band 1 is a wireless client or a repeater the switch is
//     disabled and the list shows only the rules of band 1's SSIDs.
//   - "Add" checks the SSID is free, then the fields (each failure shows its
//     message and writes nothing), then adds the rule, or replaces the one
//     whose Edit icon was clicked when exactly one row is selected; then
//     writes the rule and the switch.  The Delete icon asks and removes the
//     row's rule.  "Save" writes the switch and every row's check box.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

#include "shell/binder.h"
#include "shell/device_page.h"

class CGridListCtrl;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidgetItem;

class CSchedulePage : public CDevicePage {
  Q_OBJECT
 public:
  // List columns.
  static constexpr int kColName = 0, kColSsidIndex = 1, kColSsid = 2, kColDays = 3, kColTime = 4,
                       kColWireless = 5, kColEdit = 6, kColDelete = 7;
  static constexpr int kNoRow = -1;

  CSchedulePage(AP_HANDLE session, QWidget* parent);

  bool ReadOnShow() override;
  void OnGetDone() override;
  void OnSetDone(intptr_t lParam) override;
  void OnListAction(CGridListCtrl* list, int column, int row) override;

  void OnStateChanged();
  void OnDaysChoice();
  void OnAllDay();
  void OnIndexChanged();
  void OnAdd();
  void OnClear();
  void OnSave();

  bool EditMode() const { return editRow_ != kNoRow; }
  int EditedRow() const { return editRow_; }
  // Rule number (from 1) of each list row.
  const std::vector<int>& RuleNumbers() const { return ruleNumbers_; }
  // Band 1 works as a wireless client or a repeater.
  bool ClientMode() const { return clientMode_; }

 private:
  void BeginWait();
  // The "SSID Index" text of an SSID index.
  QString IndexText(int ssidIndex) const;
  // The end time is later than the start time (both boxes hold valid times).
  bool EndsAfterStart() const;
  void OnItemChanged(QTableWidgetItem* item);

  QComboBox* state_;
  QGroupBox* editor_;
  QLineEdit* name_;
  QComboBox* index_;
  QLineEdit* ssid_;
  QRadioButton* allWeek_;
  QRadioButton* selectDays_;
  std::array<QCheckBox*, 7> days_{};
  QCheckBox* allDay_;
  QLineEdit* startHour_;
  QLineEdit* startMinute_;
  QLineEdit* endHour_;
  QLineEdit* endMinute_;
  QPushButton* add_;
  QPushButton* clear_;
  CGridListCtrl* list_;
  QPushButton* save_;

  QStringList ssidNames_;  // by SSID index, as last read
  std::vector<int> ruleNumbers_;
  std::vector<int> ruleIndexes_;  // SSID index of each list row
  std::vector<bool> checked_;     // each row's check box as last accepted
  int editRow_ = kNoRow;
  bool clientMode_ = false;
  bool filling_ = false;  // the page itself is changing the list
  CRecordBinder<AP_SCHEDULE_RULE> binder_;  // the rule editor's checks and its name
};
