// The ARP spoofing prevention page ("Advanced \ARP Spoofing Prevention"):
// the device's ARP spoofing prevention and its trusted gateways, each an IP
// address bound to a MAC address, at most eight.
//
//   - Opens an ARP handle on the window session; every showing reads it.
//   - Add puts a new gateway on the list, or replaces the row whose Edit
//     icon was clicked last; the Delete icon and "Delete All" remove rows.
//     Each of these first takes the state the list box shows and writes at
//     once; the list is read again after the write (write mask bit 2), and
//     after "Delete All" also when one of its writes failed.  Refilling the
//     list forgets the row remembered for Edit.
//   - Validation failures show their message and write nothing.
#pragma once

#include <cstdint>

#include "shell/binder.h"
#include "shell/device_page.h"

class CGridListCtrl;
class CIpAddressCtrl;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CArpPage : public CDevicePage {
  Q_OBJECT
 public:
  static constexpr int kMaxGateways = 8;
  static constexpr int kNoRow = 0xFFFF;
  // Write mask bits.
  static constexpr int kParamsWritten = 1;
  static constexpr int kListChanged = 2;

  CArpPage(AP_HANDLE session, QWidget* parent);

  void OnGetDone() override;
  void OnSetDone(intptr_t lParam) override;
  void OnListAction(CGridListCtrl* list, int column, int row) override;
  void OnAdd();
  void OnClear();
  void OnDeleteAll();
  void OnSave();
  void OnStatusChanged();

  int EditedRow() const { return edited_; }
  int WriteMask() const { return writeMask_; }

 private:
  bool Enabled() const;
  // The checks of "Add", in their order.
  void BindAddForm();
  // The first step of every write: the state the list box shows.
  bool WriteStatus();
  // Ends "Delete All", whether its writes went through or not: the list
  // is read again.
  void ReadAfterDeleteAll();
  // A row other than `except` whose column holds `text`.
  bool Listed(int column, const QString& text, int except) const;

  QComboBox* status_;
  CIpAddressCtrl* ip_;
  QLineEdit* mac_;
  QPushButton* add_;
  QPushButton* clear_;
  QLabel* total_;
  QPushButton* deleteAll_;
  CGridListCtrl* list_;
  QPushButton* save_;
  CCheckBinder addForm_;
  int edited_ = kNoRow;
  int writeMask_ = kParamsWritten | kListChanged;
};
