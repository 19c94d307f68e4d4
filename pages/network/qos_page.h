// The QoS page ("Advanced \ QoS"): traffic prioritisation on or off, the
// HTTP and automatic priority classifiers, and the QoS rules, each with a
// name, a priority, a protocol and up to two host ranges with port ranges.
//
//   - Opens a QoS handle on the window session.  Every showing selects
//     every QoS group, holds the frame for 1800 ms, clears the rule form and
//     reads; each write holds it for 5000 ms and a write that succeeded reads
//     the page again.
//   - After a read: status and classifiers, then the rule list (rules in
//     slot order up to the first slot without a name, each with its enabled
//     flag as the row's check box and Edit and Delete icons).  While the
//     operation mode keeps QoS off (state 4 or 5) the status list shows
//     "Disable" and is greyed.
//   - "Enable" opens the classifiers and the rule form (the protocol decides
//     which number and port boxes are open); "Disable" closes them and the
//     rule list's check boxes.
//   - "Add" checks the form in a fixed order, the first failure showing its
//     message and writing nothing, then writes the rule into its own slot
//     (when editing) or the first empty slot, with the parameters.  "Save"
//     writes the parameters and, with QoS on, every rule's enabled flag.
//   - A list of more than kFullRows rules, or a device table without an
//     empty slot, takes no new rule.
#pragma once

#include <QString>
#include <vector>

#include "shell/binder.h"
#include "shell/device_page.h"

class CGridListCtrl;
class CIpAddressCtrl;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

class CQosPage : public CDevicePage {
  Q_OBJECT
 public:
  // Style masks of the reads and writes.
  static constexpr uint32_t kReadGroups = AP_MASK_QOS;
  static constexpr uint32_t kRuleGroups = AP_MASK_QOS_RULES;
  static constexpr uint32_t kDeleteGroups = AP_MASK_QOS_DELETE;
  static constexpr uint32_t kParameterGroups = AP_MASK_QOS_PARAMETERS;
  static constexpr int kReadBusyMs = 1800;
  static constexpr int kWriteBusyMs = 5000;
  // Rule list columns.
  static constexpr int kIndexColumn = 5;
  static constexpr int kEditColumn = 6;
  static constexpr int kDeleteColumn = 7;
  // More rows than this mark the rule list full.
  static constexpr int kFullRows = 64;

  CQosPage(AP_HANDLE session, QWidget* parent);

  bool ReadOnShow() override;
  void OnGetDone() override;
  void OnSetDone(intptr_t lParam) override;
  void OnListAction(CGridListCtrl* list, int column, int row) override;

  void OnAdd();
  void OnClear();
  void OnSave();

  // The rule slot being edited, 0 when none.
  int EditedIndex() const { return editing_ ? editedIndex_ : 0; }
  bool TableFull() const { return tableFull_; }

  // Texts of the rule list.
  static QString PriorityText(int32_t code);
  static QString ProtocolPortsText(const AP_QOS_RULE& rule);
  static QString RangeText(const char* first, const char* last);

  // Names of bound controls the page lacks (empty unless misspelt).
  QStringList UnboundNames() const;

  // The parameters as the binder exchanges them: 1 on, 0 off.
  struct CParameters {
    int32_t status;
    int32_t http;
    int32_t automatic;
  };

 private:
  void FillList();
  void ApplyStatus();
  void ApplyProtocol();
  void SetRowsCheckable(bool on);
  void BindRows();
  void Write(uint32_t groups);

  // Parameters.
  QComboBox* status_;
  QCheckBox* http_;
  QCheckBox* automatic_;
  // Rule form.
  QLineEdit* name_;
  QComboBox* priority_;
  QComboBox* protocol_;
  QLineEdit* protocolNumber_;
  CIpAddressCtrl* host1First_;
  CIpAddressCtrl* host1Last_;
  QLineEdit* port1First_;
  QLineEdit* port1Last_;
  CIpAddressCtrl* host2First_;
  CIpAddressCtrl* host2Last_;
  QLineEdit* port2First_;
  QLineEdit* port2Last_;
  QPushButton* add_;
  QPushButton* clear_;
  CGridListCtrl* list_;
  QPushButton* save_;
  QGroupBox* classifierGroup_;
  QGroupBox* ruleGroup_;
  QGroupBox* listGroup_;

  CRecordBinder<CParameters> parameters_;
  CRecordBinder<AP_QOS_RULE> rule_;

  std::vector<AP_QOS_RULE> rules_;  // as last read, empty slot included
  int editedIndex_ = 0;
  bool editing_ = false;
  bool ruleCheck_ = true;
  bool tableFull_ = false;
};
