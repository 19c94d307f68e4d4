/*
 * Shows and edits the device's ARP spoofing prevention state and its gateway list, each gateway an
 * IP address bound to a MAC address. The constructor opens an ARP handle on the session, builds
 * the form and binds the ordered checks of Add. OnGetDone refills the combo box and list from the
 * device and resets the remembered Edit row. Every write (Save, Add, Edit, Delete, Delete All)
 * first sends the shown state through WriteStatus, then does its list call and writes to the
 * device. writeMask_ decides in OnSetDone whether the list is read again, and edited_ decides
 * whether Add adds a gateway or edits one.
 */
#include "pages/network/arp_page.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <vector>

#include "shell/action_icons.h"
#include "shell/data_exchange.h"
#include "shell/form_rows.h"
#include "shell/grid_list_ctrl.h"
#include "shell/ip_address_ctrl.h"
#include "shell/page_widgets.h"
#include "shell/shell_ui.h"
#include "shell/table_pair.h"
#include "shell/text_checks.h"

namespace {

// Column order of the grid; clicks in the Edit and Delete columns are the ones OnListAction
// handles.
constexpr int kColIndex = 0, kColIp = 1, kColMac = 2, kColEdit = 3, kColDelete = 4;

// A message with an OK button and the given title.
void Tell(QWidget* parent, const QString& text, const QString& title, QMessageBox::Icon icon) {
  // The reply is ignored because OK is the only button.
  CShellUi::Current().Message(parent, text, title, icon, 0, QMessageBox::Ok);
}

}  // namespace

CArpPage::CArpPage(AP_HANDLE session, QWidget* parent) : CDevicePage(kArpPageId, parent), addForm_(this) {
  // The handle is opened before any widget exists; every later apAdvARP call goes through
  // Handle().
  SetHandle(apAdvARPOpen(session, 0));

  QVBoxLayout* column = PageColumn(this, ScrollManager());
  status_ = Named<QComboBox>(this, "arpStatus");
  status_->addItems({QStringLiteral("Disable"), QStringLiteral("Enable")});
  CFormGrid(column).Row(QStringLiteral("ARP Spoofing Prevention"), status_);

  auto* addGroup = new QGroupBox(QStringLiteral("Add Gateway Address"), this);
  column->addWidget(addGroup);
  ip_ = Named<CIpAddressCtrl>(addGroup, "gatewayIp");
  mac_ = Named<QLineEdit>(addGroup, "gatewayMac");
  // Twelve characters fit a MAC written without separators, such as "0011223344AA".
  mac_->setMaxLength(12);
  add_ = NamedButton(addGroup, "add", "Add");
  clear_ = NamedButton(addGroup, "clear", "Clear");
  CFormGrid adding(addGroup);
  adding.Row(QStringLiteral("Gateway IP Address"), ip_, {add_});
  adding.Row(QStringLiteral("Gateway MAC Address"), mac_, {clear_});

  auto* listGroup = new QGroupBox(QStringLiteral("Gateway Address List"), this);
  column->addWidget(listGroup);
  total_ = Named<QLabel>(listGroup, "totalEntries");
  deleteAll_ = NamedButton(listGroup, "deleteAll", "Delete All");
  list_ = Named<CGridListCtrl>(listGroup, "gatewayList");
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->InsertColumn(kColIndex, QStringLiteral("Index"), 0);
  list_->InsertColumn(kColIp, QStringLiteral("Gateway IP Address"), 130);
  list_->InsertColumn(kColMac, QStringLiteral("Gateway MAC Address"), 130);
  list_->InsertColumn(kColEdit, QStringLiteral("Edit"), 60);
  list_->InsertColumn(kColDelete, QStringLiteral("Delete"), 60);
  list_->SetActionColumns(kColEdit, kColDelete);
  // Eight gateways in view without a bar.
  list_->setMinimumSize(530, 180);
  auto* listRows = new QGridLayout(listGroup);
  listRows->addWidget(total_, 0, 0);
  listRows->addWidget(deleteAll_, 0, 1, Qt::AlignRight);
  listRows->addWidget(list_, 1, 0, 1, 2);

  save_ = NamedButton(this, "save", "Save");
  column->addWidget(save_, 0, Qt::AlignRight);

  // activated fires only on a user choice, not on setCurrentIndex, so OnGetDone calls
  // OnStatusChanged itself.
  connect(status_, &QComboBox::activated, this, &CArpPage::OnStatusChanged);
  connect(add_, &QPushButton::clicked, this, &CArpPage::OnAdd);
  connect(clear_, &QPushButton::clicked, this, &CArpPage::OnClear);
  connect(deleteAll_, &QPushButton::clicked, this, &CArpPage::OnDeleteAll);
  connect(save_, &QPushButton::clicked, this, &CArpPage::OnSave);
  total_->setText(QStringLiteral("Total Entries: 0"));
  BindAddForm();
  // The combo box starts at index 0 ("Disable"), so the inputs and Add stay off until a read says
  // otherwise.
  OnStatusChanged();
}

// The address first, then the MAC address; each failure is a box of its own
// with an OK button.  The address is judged as it is sent, without blanks
// around it.  The MAC box is put in capitals before it is judged, and so
// only once the address passed.
void CArpPage::BindAddForm() {
  const QString warning = QStringLiteral("Warning");
  addForm_.CheckOnly(ip_, [this] { return ip_->text().trimmed(); })
      .Warn([](const QString& ip) { return !ip.isEmpty(); }, QStringLiteral("Please Input IP Address!"), warning)
      .Check([this](CDataExchange& dx, const QString&) { return ValidateAddressBox(dx, ip_); })
      .Check([this, warning](CDataExchange& dx, const QString& ip) {
        if (IsValidHostIp(ip)) return true;
        dx.FailWarning(QStringLiteral("Invalid IP Address."), warning);
        ip_->clear();
        ip_->setFocus();
        return false;
      })
      .WarnInPlace([this](const QString& ip) { return !Listed(kColIp, ip, edited_); },
                   QStringLiteral("The IP Address has already been added in the list!"), warning);
  addForm_
      .CheckOnly(mac_,
                 [this] {
                   // The box itself is upper-cased, so a typed "0011223344bb" is compared with and
                   // sent as "0011223344BB".
                   mac_->setText(mac_->text().toUpper());
                   return mac_->text();
                 })
      .WarnInPlace([](const QString& mac) { return !mac.isEmpty(); }, QStringLiteral("Please Input MAC Address!"),
                   warning)
      .Check([this](CDataExchange& dx, const QString& mac) {
        // A well-formed all-zero MAC is refused as well.
        if (IsValidMac(mac) && mac != QLatin1String("000000000000")) return true;
        // An error box, not a warning: its own caption and icon.
        Tell(this, QStringLiteral("Please input valid MAC Address."), QStringLiteral("Error"), QMessageBox::Critical);
        // The box is already shown here, so dx only records the failure and no second message
        // appears.
        dx.FailShown();
        return false;
      })
      .WarnInPlace([this](const QString& mac) { return !Listed(kColMac, mac, edited_); },
                   QStringLiteral("The MAC Address has already been added in the list!"), warning);
}

// Index 1 is "Enable", following the order given to addItems.
bool CArpPage::Enabled() const { return status_->currentIndex() == 1; }

void CArpPage::OnStatusChanged() {
  const bool on = Enabled();
  const int rows = list_->rowCount();
  ip_->setEnabled(on);
  mac_->setEnabled(on);
  list_->setEnabled(true);
  // With kMaxGateways (8) rows, Add and Clear go off; an Edit click turns them on again.
  add_->setEnabled(on && rows < kMaxGateways);
  clear_->setEnabled(on && rows < kMaxGateways);
  deleteAll_->setEnabled(on && rows > 0);
}

void CArpPage::OnGetDone() {
  int32_t status = 0;
  // If the state read or the list read fails, the page keeps what it showed before.
  if (!CheckResult(apAdvARPGetParam(Handle(), &status))) return;
  std::vector<AP_ARP_GATEWAY> rows;
  if (!CheckResult(ReadTablePair(rows, [&](AP_TABLE_PAIR* pair) { return apAdvARPGetList(Handle(), pair); })))
    return;
  status_->setCurrentIndex(status ? 1 : 0);
  // The rows are new: a row remembered for Edit may now be another gateway
  // or none, so a later Add adds.
  edited_ = kNoRow;
  // Painting is held off so a long list, such as 300 rows, repaints only once.
  list_->setUpdatesEnabled(false);
  list_->DeleteAllRows();
  for (const AP_ARP_GATEWAY& g : rows) {
    // The Index cell shows the device's own index, not the row position.
    const int row = list_->InsertRow(list_->rowCount(), QString::number(g.index));
    // strnlen stops at the buffer size, so a field with no terminator is read only up to its end.
    list_->SetCellText(row, kColIp, QString::fromLatin1(g.ip, static_cast<int>(strnlen(g.ip, sizeof g.ip))));
    list_->SetCellText(row, kColMac, QString::fromLatin1(g.mac, static_cast<int>(strnlen(g.mac, sizeof g.mac))));
    list_->SetCellImage(row, kColEdit, ActionIcon(kIconEdit));
    list_->SetCellImage(row, kColDelete, ActionIcon(kIconDelete));
  }
  list_->setUpdatesEnabled(true);
  total_->setText(QStringLiteral("Total Entries: %1").arg(rows.size()));
  // Button states are worked out again from the new row count.
  OnStatusChanged();
}

bool CArpPage::WriteStatus() {
  // Delete, Add and Delete All then replace the mask with kListChanged; Save keeps this bit only.
  writeMask_ |= kParamsWritten;
  return CheckResult(apAdvARPSetParam(Handle(), status_->currentIndex()));
}

void CArpPage::OnClear() {
  ip_->clear();
  mac_->clear();
}

bool CArpPage::Listed(int column, const QString& text, int except) const {
  for (int r = 0; r < list_->rowCount(); ++r)
    if (r != except && list_->CellText(r, column) == text) return true;
  return false;
}

void CArpPage::OnListAction(CGridListCtrl* list, int column, int row) {
  // Clicks from another list or outside the rows are ignored.
  if (list != list_ || row < 0 || row >= list_->rowCount()) return;
  if (column == kColEdit) {
    // Add and Clear come on even with 8 rows, since saving an edit adds nothing.
    add_->setEnabled(Enabled());
    clear_->setEnabled(Enabled());
    edited_ = row;
    ip_->setText(list_->CellText(row, kColIp));
    mac_->setText(list_->CellText(row, kColMac));
    return;
  }
  if (column != kColDelete) return;
  // The Delete icon writes at once and asks nothing.
  if (!WriteStatus()) return;
  writeMask_ = kListChanged;
  const QByteArray ip = list_->CellText(row, kColIp).toLatin1(), mac = list_->CellText(row, kColMac).toLatin1();
  // The device is given the row's IP and MAC as they are shown; the call fails if they no longer
  // match a gateway on the device.
  if (!CheckResult(apAdvARPDel(Handle(), ip.constData(), mac.constData()))) return;
  WriteToDevice(true);
  OnClear();
  edited_ = kNoRow;
}

void CArpPage::OnAdd() {
  if (!addForm_.Check()) return;
  const QString ip = ip_->text().trimmed(), mac = mac_->text();
  if (!WriteStatus()) return;
  const QByteArray a = ip.toLatin1(), m = mac.toLatin1();
  // After an Edit click on row 2, for example, this becomes apAdvARPEdit(handle, 2, ip, mac);
  // otherwise it is an add.
  const int rc = edited_ == kNoRow ? apAdvARPAdd(Handle(), a.constData(), m.constData())
                                   : apAdvARPEdit(Handle(), edited_, a.constData(), m.constData());
  if (!CheckResult(rc)) return;
  // The row is forgotten once the write was accepted, so the next Add adds again.
  edited_ = kNoRow;
  writeMask_ = kListChanged;
  WriteToDevice(true);
  OnClear();
}

void CArpPage::OnDeleteAll() {
  // Only OK goes on; Cancel or closing the box changes nothing.
  if (CShellUi::Current().Message(this, QStringLiteral("Are you sure delete all the rules?"), QStringLiteral("Warning"),
                                  QMessageBox::Warning, 0, QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
    return;
  OnClear();
  edited_ = kNoRow;
  if (!WriteStatus()) return;
  writeMask_ = kListChanged;
  // The count is taken once, before the first delete.
  const int rows = list_->rowCount();
  for (int r = 0; r < rows; ++r) {
    const QByteArray ip = list_->CellText(r, kColIp).toLatin1(), mac = list_->CellText(r, kColMac).toLatin1();
    // A delete or write that fails leaves the device with some of the
    // gateways: the list is read again to show which.
    if (!CheckResult(apAdvARPDel(Handle(), ip.constData(), mac.constData()))) return ReadAfterDeleteAll();
    // Every delete but the last is written before the next one.
    if (r + 1 < rows) {
      // With 3 rows the order is delete 0, write, delete 1, write, delete 2, then the asynchronous
      // write below.
      if (WriteToDevice(false) != AP_OK) return ReadAfterDeleteAll();
      continue;
    }
    // The last write's completion reads the list again, whatever its status.
    CallAsync([this](AP_CALLBACK cb, void* ctx) { return apSnmpSendSetRequest(Handle(), cb, ctx, AP_MODE_ASYNC, 0); },
              [this](const CCompletion& done) {
                SetStatusText(done.message);
                ShowStatus(done.message);
                ReadAfterDeleteAll();
              });
  }
}

void CArpPage::ReadAfterDeleteAll() {
  // With the mask at 0, OnSetDone starts no second read.
  writeMask_ = 0;
  ReadFromDevice(true);
}

void CArpPage::OnSave() {
  // Save writes only the state, and OnSetDone reads the list again only if an earlier list change
  // is still in the mask.
  if (!WriteStatus()) return;
  WriteToDevice(true);
  OnClear();
}

void CArpPage::OnSetDone(intptr_t) {
  // The list is read again only after a change to it; the mask is then cleared for the next write.
  if (writeMask_ & kListChanged) ReadFromDevice(true);
  writeMask_ = 0;
}
