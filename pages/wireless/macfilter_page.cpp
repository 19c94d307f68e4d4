/*
 * Builds a two-tab page that edits a device's wireless MAC access-control list and its WLAN
 * partition settings, and moves ACL files between the device and this computer. A read is started
 * by Read. OnGetDone picks the band to show, LoadBand fills both tabs from the filter handle, and
 * RefreshClients fills the client table from the monitor handle once an asynchronous refresh
 * succeeds. Each edit (add, delete, save ACL, save partition) first sends its values through the
 * filter API and then calls StartWrite; OnSetDone reads the changes back. File transfers go
 * through StartTransfer and OnTransferDone, and OnTimer shows the final message, with kind_ and
 * transferStatus_ carrying the result between them.
 */
#include "pages/wireless/macfilter_page.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "shell/action_icons.h"
#include "shell/data_exchange.h"
#include "shell/form_rows.h"
#include "shell/grid_list_ctrl.h"
#include "shell/mac_edit.h"
#include "shell/message_catalogue.h"
#include "shell/page_widgets.h"
#include "shell/record_fields.h"
#include "shell/scroll_manager.h"
#include "shell/shell_ui.h"
#include "shell/table_pair.h"
#include "shell/text_checks.h"
#include "shell/transfer_settings.h"

namespace {

constexpr const char* kWaitText = "Refresh gettings, Please wait...";
constexpr const char* kInvalidMac = "Invalid Mac Address!";
constexpr const char* kZeroMac = "000000000000";
constexpr int kModeDisable = 3;      // ACL mode of "Disable" (index 2)
constexpr int kOpModeClient = 4;     // operation modes numbered 1 to 5
constexpr int kOpModeRepeater = 5;
constexpr int kMacWidth = 130;
// The ACL and client lists keep fixed sizes and scroll inside them instead of growing the page.
constexpr int kAclListWidth = 370, kAclListHeight = 120;
constexpr int kClientListWidth = 460, kClientListHeight = 100;
constexpr int kUploadPathWidth = 230;

// The list shows an address the device returned without separators with
// ":" after every two digits; one with separators as it came (inserting ":"
// into "00-11-..." would show neither form).
QString ListedMac(const QString& text) {
  // Bare text is split into pairs, so "001122334455" becomes "00:11:22:33:44:55"; an odd-length
  // text ends with a single-character group.
  if (text.contains(u':') || text.contains(u'-')) return text;
  QString out;
  for (int i = 0; i < text.size(); i += 2) {
    if (i) out += u':';
    out += text.mid(i, 2);
  }
  return out;
}

// Twelve upper-case digits of an address written bare or with any single
// character between its pairs, so that case and separators do not hide a
// duplicate; the text upper-cased when it is no such address.
QString SameMacKey(const QString& text) {
  // Only hex digits are kept, upper-cased, so "00-1a-22-33-44-55" and "001A22334455" both give
  // "001A22334455". A 17-character text qualifies whatever its separators are and wherever they
  // sit, as long as it holds twelve digits. Text such as "00:11" does not qualify and comes back
  // as "00:11".
  QString digits;
  for (QChar c : text)
    if (IsHexDigit(c)) digits += c.toUpper();
  const bool paired = text.size() == 17 && digits.size() == 12;
  return digits.size() == 12 && (text.size() == 12 || paired) ? digits : text.toUpper();
}

// Turns the device's mode names into the single letters shown in the client table's Band column;
// any other name is shown unchanged.
QString BandLetter(const QString& mode) {
  if (mode == QLatin1String("dot11a")) return QStringLiteral("A");
  if (mode == QLatin1String("dot11b")) return QStringLiteral("B");
  if (mode == QLatin1String("dot11g")) return QStringLiteral("G");
  if (mode == QLatin1String("dot11n")) return QStringLiteral("N");
  return mode;
}

// Index 0 stands for band 1 (2.4GHz) and index 1 for band 2 (5GHz). AclBand, OnSavePartition and
// OnGetDone all rely on this order.
QComboBox* BandList(QWidget* parent, const char* name) {
  auto* c = Named<QComboBox>(parent, name);
  c->addItems({QStringLiteral("2.4GHz"), QStringLiteral("5GHz")});
  c->setEnabled(false);  // this model edits band 1
  return c;
}

QLabel* Text(const char* text) { return new QLabel(QString::fromLatin1(text)); }

// A row of widgets from the left, the rest of the row empty.
QHBoxLayout* LeftRow(std::initializer_list<QWidget*> widgets) {
  auto* row = new QHBoxLayout;
  for (QWidget* w : widgets) row->addWidget(w);
  row->addStretch();
  return row;
}


}  // namespace

CMacFilterPage::CMacFilterPage(AP_HANDLE session, QWidget* parent)
    : CDevicePage(kMacFilterPageId, parent), aclBinder_(this), partitionBinder_(this) {
  // Three device objects are opened: the filter object serves as the page handle for every ACL and
  // partition call, the monitor serves as the second handle for the client table, and the command
  // object is kept in command_ for file transfers and closed in the destructor.
  SetHandle(apAdvFilterOpen(session, 0));
  SetSecondHandle(apSysMonitorOpen(session, 0, 0));
  command_ = apSysCommandObjOpen(session, 0);

  tabs_ = Named<QTabWidget>(this, "tabs");
  auto* acl = Named<QWidget>(tabs_, "aclTab");
  auto* part = Named<QWidget>(tabs_, "partitionTab");
  tabs_->addTab(acl, QStringLiteral("Wireless MAC ACL"));
  tabs_->addTab(part, QStringLiteral("WLAN Partition"));

  // ---- ACL panel ----
  aclBand_ = BandList(acl, "aclBand");
  aclMode_ = Named<QComboBox>(acl, "aclMode");
  aclMode_->addItems({QStringLiteral("Accept"), QStringLiteral("Reject"), QStringLiteral("Disable")});
  mac_ = Named<CMacEdit>(acl, "aclMac");
  mac_->setMinimumWidth(kMacWidth);
  add_ = NamedButton(acl, "add", "Add");
  aclList_ = Named<CGridListCtrl>(acl, "aclList");
  aclList_->InsertColumn(kColId, QStringLiteral("ID"), 80);
  aclList_->InsertColumn(kColMac, QStringLiteral("Mac Address"), 200);
  aclList_->InsertColumn(kColDelete, QStringLiteral("Delete"), 60);
  // OnListAction reacts only to clicks in this Delete column.
  aclList_->SetActionColumns(kColDelete, -1);
  aclList_->setFixedSize(kAclListWidth, kAclListHeight);

  clients_ = Named<QTableWidget>(acl, "clientList");
  clients_->setColumnCount(5);
  clients_->setHorizontalHeaderLabels({QStringLiteral("Mac Address"), QStringLiteral("SSID"), QStringLiteral("Band"),
                                       QStringLiteral("Authentication"), QStringLiteral("Signal")});
  // The widths add up to 440, which leaves room for a scroll bar inside the fixed 460-wide table.
  const int widths[] = {120, 80, 60, 120, 60};
  for (int c = 0; c < 5; ++c) clients_->setColumnWidth(c, widths[c]);
  clients_->verticalHeader()->hide();
  clients_->verticalHeader()->setDefaultSectionSize(20);
  clients_->setShowGrid(true);
  clients_->setSelectionBehavior(QAbstractItemView::SelectRows);
  clients_->setSelectionMode(QAbstractItemView::SingleSelection);
  clients_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  clients_->setFixedSize(kClientListWidth, kClientListHeight);

  // ---- ACL file panel ----
  uploadPath_ = Named<QLineEdit>(acl, "uploadPath");
  uploadPath_->setMinimumWidth(kUploadPathWidth);
  browse_ = NamedButton(acl, "browse", "Browse");
  upload_ = NamedButton(acl, "upload", "Upload");
  download_ = NamedButton(acl, "download", "Download");
  aclSave_ = NamedButton(acl, "aclSave", "Save");

  // Band, access control and the address to add above the list; the
  // clients; the file panels; Save at the bottom right.
  auto* aclRows = new QGridLayout;
  aclRows->addWidget(Text("Wireless Band"), 0, 0);
  aclRows->addLayout(LeftRow({aclBand_}), 0, 1);
  aclRows->addWidget(Text("Access Control"), 1, 0);
  aclRows->addLayout(LeftRow({aclMode_}), 1, 1);
  aclRows->addWidget(Text("MAC Address"), 2, 0);
  aclRows->addLayout(LeftRow({mac_, add_}), 2, 1);
  auto* files = new QGridLayout;
  files->setContentsMargins(10, 0, 0, 0);
  files->addWidget(Text("Upload File :"), 0, 0);
  files->addWidget(uploadPath_, 0, 1);
  files->addLayout(LeftRow({browse_, upload_}), 0, 2);
  auto* aclPanel = new QVBoxLayout(acl);
  aclPanel->addLayout(aclRows);
  aclPanel->addWidget(aclList_);
  aclPanel->addWidget(Text("Current Client Information "));
  aclPanel->addWidget(clients_);
  aclPanel->addWidget(HeadingBand(QStringLiteral("Upload ACL File"), acl));
  aclPanel->addLayout(files);
  aclPanel->addWidget(HeadingBand(QStringLiteral("Download ACL File"), acl));
  auto* downloadRow = LeftRow({Text("Load ACL File to Local Hard Driver :"), download_});
  downloadRow->setContentsMargins(10, 0, 0, 0);
  aclPanel->addLayout(downloadRow);
  aclPanel->addStretch();
  aclPanel->addWidget(aclSave_, 0, Qt::AlignRight);

  // ---- partition options ----
  partBand_ = BandList(part, "partitionBand");
  linkIntegrity_ = Named<QCheckBox>(part, "linkIntegrity");
  linkIntegrity_->setText(QStringLiteral("Enable"));
  ethToWlan_ = Named<QCheckBox>(part, "ethToWlan");
  ethToWlan_->setText(QStringLiteral("Enable"));
  internalStation_ = Named<QCheckBox>(part, "internalStation");
  internalStation_->setText(QStringLiteral("Internal Station Connection"));
  // This checkbox is hidden and is not bound to any setting, so its state is never read or
  // written.
  internalStation_->hide();
  auto* partRows = new QGridLayout;
  partRows->addWidget(Text("Wireless Band"), 0, 0);
  partRows->addLayout(LeftRow({partBand_}), 0, 1, 1, 3);
  partRows->addWidget(Text("Link Integrity "), 1, 0);
  partRows->addWidget(linkIntegrity_, 1, 1, 1, 3);
  partRows->addWidget(Text("Ethernet to WLAN Access"), 2, 0);
  partRows->addWidget(ethToWlan_, 2, 1, 1, 3);
  partRows->addWidget(internalStation_, 3, 0, 1, 4);
  partRows->setRowMinimumHeight(4, 10);

  // ---- partition table ----
  static const char* const kRows[kSsidRows] = {"Primary SSID ", "Multi-SSID 1", "Multi-SSID 2", "Multi-SSID 3",
                                               "Multi-SSID 4", "Multi-SSID 5", "Multi-SSID 6", "Multi-SSID 7"};
  static const char* const kCodes[3] = {"Enable ", "Disable ", "Guest mode "};
  for (int r = 0; r < kSsidRows; ++r) {
    // Grid rows 0 to 3 hold the options and row 4 is a 10-pixel spacer, so SSID r goes on grid row
    // 5 + r.
    const int row = 5 + r;
    QLabel* label = Text(kRows[r]);
    partRows->addWidget(label, row, 0);
    auto* group = new QButtonGroup(part);
    for (int c = 0; c < 3; ++c) {
      auto* radio = Named<QRadioButton>(part, QStringLiteral("partition%1_%2").arg(r).arg(c));
      radio->setText(QString::fromLatin1(kCodes[c]));
      partRows->addWidget(radio, row, 1 + c);
      // Each button's id is its column: 0 Enable, 1 Disable, 2 Guest mode. The partition binder
      // reads and writes these ids as the device's codes.
      group->addButton(radio, c);
      if (r >= kShownSsidRows) radio->hide();
    }
    if (r >= kShownSsidRows) label->hide();
    partition_[static_cast<size_t>(r)] = group;
  }
  partRows->setColumnStretch(4, 1);
  partSave_ = NamedButton(part, "partitionSave", "Save");
  auto* partPanel = new QVBoxLayout(part);
  partPanel->addLayout(partRows);
  partPanel->addStretch();
  partPanel->addWidget(partSave_, 0, Qt::AlignRight);

  auto* page = new QVBoxLayout;
  page->setContentsMargins(10, 10, 10, 10);
  page->addWidget(tabs_);
  QWidget* body = PageBody(this);
  // The content is as large as its controls need, never squeezed to the view.
  page->setSizeConstraint(QLayout::SetFixedSize);
  body->setLayout(page);
  FitBody(body, ScrollManager());

  // Add's checks on the address, in order: a unicast, non-zero address, not
  // listed yet (compared as digits: the device may return an address in
  // another case or with other separators than the box shows), room in the
  // list.
  aclBinder_.Custom({mac_}, [this](CDataExchange& dx, AclAddition& entry, QString& compact) {
    if (!dx.IsSaving()) return;
    dx.SetCurrent(mac_);
    compact = MacToCompact(mac_->text());
    SetField(entry.mac, compact);
  })
      .Check([](CDataExchange& dx, const QString& compact) {
        // This first check returns false after failing the exchange with the "Invalid Mac
        // Address!" text, which stops the later checks from deciding anything.
        if (IsValidMac(compact) && compact != QLatin1String(kZeroMac)) return true;
        dx.Fail(QString::fromLatin1(kInvalidMac), 0);
        return false;
      })
      .Warn(
          [this](const QString& compact) {
            // Returning false raises the "already exists" warning. Both sides go through
            // SameMacKey, so "00:1a:..." in the list matches "001A..." typed in the box.
            const QString key = SameMacKey(compact);
            for (int r = 0; r < aclList_->rowCount(); ++r)
              if (SameMacKey(aclList_->CellText(r, kColMac)) == key) return false;
            return true;
          },
          QStringLiteral("Reject: The MAC already exists "))
      .Check([this](CDataExchange& dx, const QString&) {
        if (aclList_->rowCount() < kMaxAclEntries) return true;
        CShellUi::Show(this, QStringLiteral("Maximum number of Access Country List is 256!"), QMessageBox::Warning);
        // The message has already been shown here, so the exchange is failed without a second
        // message.
        dx.FailShown();
        return false;
      });

  // The partition options and each SSID's choice.  A code outside the
  // choices shows the first; an SSID with no choice checked keeps its code.
  partitionBinder_.CheckBox("linkIntegrity", &PartitionSettings::linkIntegrity);
  partitionBinder_.CheckBox("ethToWlan", &PartitionSettings::ethToWlan);
  for (int r = 0; r < kSsidRows; ++r) {
    QButtonGroup* group = partition_[static_cast<size_t>(r)];
    std::vector<QWidget*> radios;
    for (QAbstractButton* b : group->buttons()) radios.push_back(b);
    // One custom binding per SSID row ties the row's three radios to p.codes[r].
    partitionBinder_.Custom(radios, [group, r](CDataExchange& dx, PartitionSettings& p, QString& text) {
      int32_t& code = p.codes[static_cast<size_t>(r)];
      if (dx.IsLoading()) {
        // When loading, a code of 0 to 2 checks the radio with that id, and any other code (for
        // example 7) checks Enable.
        if (QAbstractButton* b = group->button(code >= 0 && code <= 2 ? code : 0)) b->setChecked(true);
      } else if (group->checkedId() >= 0) {
        code = group->checkedId();
      }
      text = QString::number(code);
    });
  }

  connect(aclMode_, &QComboBox::activated, this, &CMacFilterPage::OnAccessControlChanged);
  connect(add_, &QPushButton::clicked, this, &CMacFilterPage::OnAdd);
  connect(aclSave_, &QPushButton::clicked, this, &CMacFilterPage::OnSaveAcl);
  connect(clients_, &QTableWidget::cellClicked, this, [this](int row, int) { OnClientClicked(row); });
  connect(partSave_, &QPushButton::clicked, this, &CMacFilterPage::OnSavePartition);
  connect(ethToWlan_, &QCheckBox::clicked, this, &CMacFilterPage::OnEthToWlanToggled);
  connect(browse_, &QPushButton::clicked, this, &CMacFilterPage::OnBrowse);
  connect(upload_, &QPushButton::clicked, this, &CMacFilterPage::OnUpload);
  connect(download_, &QPushButton::clicked, this, &CMacFilterPage::OnDownload);
  // Sets the initial enabled state of the address box and Add to match the mode combo.
  OnAccessControlChanged();
}

CMacFilterPage::~CMacFilterPage() {
  // Only the command object is closed here. The other two handles were handed to SetHandle and
  // SetSecondHandle.
  if (command_) apSysCommandObjClose(command_);
}

// ---- reading and writing ----

bool CMacFilterPage::ReadOnShow() {
  Read(AP_MASK_FILTER);
  return false;
}

void CMacFilterPage::Read(uint32_t mask) {
  const AP_HANDLE h = Handle();
  if (!h) {
    ShowStatus(LibraryText(AP_E_NO_FEATURE_HANDLE));
    return;
  }
  // The mask chooses what the read fetches. ReadOnShow and OnSetDone pass different masks.
  apStyleModify(h, mask, 0);
  // If the request is refused, Release stops the release timer and closes any wait dialog, such as
  // one left open by a write. The wait dialog only appears after the request is accepted.
  if (ReadFromDevice(true) != AP_OK) {
    Release();
    return;
  }
  // The wait dialog comes up while the device answers.
  ShowWait();
}

// The wait dialog with its text: the one still open (a read after a
// write) keeps going; one that is closing does not count.
void CMacFilterPage::ShowWait() {
  CWaitDlg* w = WaitDialog();
  if (w && w->isVisible())
    w->SetText(QString::fromLatin1(kWaitText));
  else
    ShowWaitDialog(QString::fromLatin1(kWaitText));
}

// The page stays busy until the write's completion.
void CMacFilterPage::StartWrite() {
  // The wait dialog and the busy hold come up before the write is sent, so its completion finds
  // them in place. On refusal, only a missing handle gets a status text here, and both are undone
  // at once.
  ShowWait();
  HoldBusy(true);
  const int rc = WriteToDevice(true);
  if (rc == AP_OK) return;
  if (rc == AP_E_NO_FEATURE_HANDLE) ShowStatus(LibraryText(rc));
  HoldBusy(false);
  Release();
}

// What a write changed is read again; the wait dialog stays until that
// read is handled.
void CMacFilterPage::OnSetDone(intptr_t) {
  // The busy hold ends before the re-read, and the re-read's ShowWait reuses the dialog that is
  // still visible.
  HoldBusy(false);
  Read(AP_MASK_FILTER_AFTER_WRITE);
}

// A failed read or write closes the wait dialog and enables the frame at
// once, so the window never stays disabled.
void CMacFilterPage::OnRequestFailed(bool write) {
  if (write) HoldBusy(false);
  Release();
}

void CMacFilterPage::Release() {
  // Stopping the timer keeps a pending OnTimer from closing a dialog or showing a transfer message
  // later.
  StopTimer(kTimerRelease);
  EndWaitDialog();
}

void CMacFilterPage::OnGetDone() {
  // Starts at band 1, and falls back to 1 if the get fails.
  int32_t band = 1;
  if (!CheckResult(apFilterBandGet(Handle(), &band))) band = 1;
  // The band whose settings are shown is the band the lists name and every
  // write goes to: the band the device applies its filter settings to, or
  // on a device without a radio for that band, the band of its radio.
  band = band == 2 ? 2 : 1;
  // The partition get with null outputs only probes whether the band exists. AP_E_NO_SUCH_OBJECT
  // flips the band, since 3 - 1 = 2 and 3 - 2 = 1.
  if (apAdvFilterWLANPartitionGet(Handle(), band, nullptr, nullptr, nullptr, nullptr, nullptr) == AP_E_NO_SUCH_OBJECT)
    band = 3 - band;
  LoadBand(band);
  RefreshClients(band);
  // Combo index is band - 1, the inverse of AclBand.
  aclBand_->setCurrentIndex(band - 1);
  partBand_->setCurrentIndex(band - 1);
  aclBand_->setEnabled(false);
  partBand_->setEnabled(false);
  // After kReleaseMs, OnTimer closes the wait dialog. With kind_ at 0 it does nothing else beyond
  // clearing the upload path.
  StartTimer(kTimerRelease, kReleaseMs);
}

void CMacFilterPage::OnTimer(int id) {
  if (id != kTimerRelease) return;
  StopTimer(kTimerRelease);
  EndWaitDialog();
  // The upload path is cleared on every release, including after ordinary reads.
  uploadPath_->clear();
  if (!kind_) return;
  const int kind = kind_;
  // kind_ is reset before the message box, so each transfer reports only once.
  kind_ = 0;
  const int s = transferStatus_;
  const char* message;
  if (kind == kUpload)
    message = s == 0                ? "Upgrading ACL file Success,Please refersh this page."
              : s == AP_WRONG_IMAGE ? "Wrong image file!"
                                    : "Upgrading ACL file fail,please try again.";
  else
    message = s == 0 ? "Saving ACL file Success." : "Saving ACL file fail,please try again.";
  // A failure message is combined with transferReason_ by the shell helper. A success message is
  // shown as it is.
  CShellUi::Show(this, s == 0 ? QString::fromLatin1(message) : kav::shell::TransferFailureText(message, transferReason_));
}

void CMacFilterPage::LoadBand(int band) {
  // shownBand_ and the cleared list are set before any read, so a failed read leaves an empty list
  // while codes_, opMode_ and the partition widgets keep their earlier values.
  shownBand_ = band;
  aclList_->DeleteAllRows();
  const AP_HANDLE h = Handle();
  int32_t mode = 1;
  std::vector<AP_ACL_ENTRY> entries;
  // ReadTablePair reads the entries, and the same call fills mode.
  if (!CheckResult(
          ReadTablePair(entries, [&](AP_TABLE_PAIR* pair) { return apAdvFilterACLGet(h, band, &mode, pair); })))
    return;
  int32_t link = 0, eth = 0, opMode = 1, multi = 0;
  // Room for kSsidRows 32-bit codes plus one extra zero byte.
  std::vector<char> codes(kSsidRows * sizeof(int32_t) + 1, 0);
  AP_TABLE_PAIR partition{kSsidRows, codes.data()};
  if (!CheckResult(apAdvFilterWLANPartitionGet(h, band, &link, &eth, &opMode, &multi, &partition))) return;
  std::vector<char> states(kSsidRows * sizeof(int32_t) + 1, 0);
  AP_TABLE_PAIR statePair{kSsidRows, states.data()};
  CheckResult(apAdvFilterWLANSssidStateGet(h, band, &statePair));  // not used further
  // codes_ is updated only after the ACL and partition reads have both succeeded.
  std::memcpy(codes_.data(), codes.data(), sizeof codes_);
  opMode_ = opMode;

  // ACL panel.
  aclMode_->setCurrentIndex(mode >= 1 && mode <= 3 ? mode - 1 : kModeDisable - 1);
  aclList_->setUpdatesEnabled(false);
  for (const AP_ACL_ENTRY& e : entries) {
    // Entries for the other band are skipped. IDs count only the shown rows, starting at 1.
    if (e.band != band) continue;
    const int row = aclList_->InsertRow(aclList_->rowCount(), QString::number(aclList_->rowCount() + 1));
    aclList_->SetCellText(row, kColMac, ListedMac(FieldText(e.mac, sizeof e.mac)));
    aclList_->SetCellImage(row, kColDelete, ActionIcon(kIconDelete));
  }
  aclList_->setUpdatesEnabled(true);
  mac_->clear();
  // In client operation mode, the ACL is shown as Disable and cannot be changed. Repeater mode
  // leaves the combo free.
  if (opMode == kOpModeClient) {
    aclMode_->setCurrentIndex(kModeDisable - 1);
    aclMode_->setEnabled(false);
  } else {
    aclMode_->setEnabled(true);
  }
  OnAccessControlChanged();

  // Partition options and table.
  const bool limited = opMode == kOpModeClient || opMode == kOpModeRepeater;
  // partitionRead_ is kept as the starting point for OnSavePartition, so SSID rows with nothing
  // checked write back the codes read here.
  partitionRead_ = PartitionSettings{link, eth, codes_};
  partitionBinder_.Load(partitionRead_);
  linkIntegrity_->setEnabled(!limited);
  ethToWlan_->setEnabled(!limited);
  for (int r = 0; r < kSsidRows; ++r) {
    // In client or repeater mode every row is locked. Otherwise, with multi at 0 only the primary
    // SSID row (r = 0) is enabled, and with any other value all rows are.
    const bool on = !limited && (r == 0 || multi != 0);
    for (QAbstractButton* b : partition_[static_cast<size_t>(r)]->buttons()) b->setEnabled(on);
  }
}

void CMacFilterPage::RefreshClients(int band) {
  const AP_HANDLE monitor = SecondHandle();
  // The refresh runs asynchronously. On success FillClients reads the updated table; on failure
  // the client table is left as it was.
  CallAsync([monitor](AP_CALLBACK cb, void* ctx) { return apSysMonitorRefresh(monitor, 1, cb, ctx, AP_MODE_ASYNC); },
            [this, band](const CCompletion& c) {
              if (c.status == AP_OK) FillClients(band);
            });
}

void CMacFilterPage::FillClients(int band) {
  std::vector<AP_STATION_ENTRY> rows;
  // On a failed read the old rows stay. The rows are cleared only once new data has arrived.
  if (!CheckResult(ReadTablePair(rows, [&](AP_TABLE_PAIR* pair) { return apSysMonitorQueryInfor(SecondHandle(), pair); })))
    return;
  clients_->setUpdatesEnabled(false);
  clients_->setRowCount(0);
  for (const AP_STATION_ENTRY& e : rows) {
    // Only stations on the shown band are listed. The signal cell gets a "%" appended.
    if (e.band != band) continue;
    const int row = clients_->rowCount();
    clients_->insertRow(row);
    const QString cells[] = {FieldText(e.mac, sizeof e.mac), FieldText(e.ssid, sizeof e.ssid),
                             BandLetter(FieldText(e.mode, sizeof e.mode)),
                             FieldText(e.authentication, sizeof e.authentication),
                             QString::number(e.signal) + u'%'};
    for (int c = 0; c < 5; ++c) clients_->setItem(row, c, new QTableWidgetItem(cells[c]));
  }
  clients_->setUpdatesEnabled(true);
}

// ---- ACL tab ----

int CMacFilterPage::AclBand() const { return aclBand_->currentIndex() == 1 ? 2 : 1; }

void CMacFilterPage::OnAccessControlChanged() {
  // The address box and Add stay usable for Accept and Reject, and are disabled for Disable.
  const bool on = aclMode_->currentIndex() != kModeDisable - 1;
  mac_->setEnabled(on);
  add_->setEnabled(on);
}

// Returns the band (1 or 2) on success and 0 when either call fails, which callers treat as a
// stop. The mode is sent as index + 1, the inverse of LoadBand's mapping.
int CMacFilterPage::SetBandAndMode() {
  const int band = AclBand();
  if (!CheckResult(apFilterBandSet(Handle(), band))) return 0;
  if (!CheckResult(apAdvFilterACLSet(Handle(), band, aclMode_->currentIndex() + 1))) return 0;
  return band;
}

void CMacFilterPage::OnAdd() {
  AclAddition entry{};
  // Runs the address checks above. Nothing reaches the device unless all of them pass.
  if (!aclBinder_.Save(entry)) return;
  const int band = SetBandAndMode();
  if (!band) return;
  // The zeroed 1024-byte buffer carries the compact address to the add call.
  char buffer[1024] = {};
  std::memcpy(buffer, entry.mac, sizeof entry.mac);
  if (!CheckResult(apAdvFilterACLAdd(Handle(), band, 0, buffer))) return;
  StartWrite();
}

void CMacFilterPage::OnListAction(CGridListCtrl* list, int column, int row) {
  // Ignores actions from other lists, other columns and rows out of range.
  if (list != aclList_ || column != kColDelete || row < 0 || row >= aclList_->rowCount()) return;
  if (CShellUi::Current().Message(this, QStringLiteral("Do you want to delete this item ?"),
                                  QString::fromLatin1(kModuleTitle), QMessageBox::NoIcon, 0,
                                  QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
    return;
  // The list may show the address with separators, so it is turned back into compact form for the
  // delete call.
  const QString compact = MacToCompact(aclList_->CellText(row, kColMac));
  const int band = AclBand();
  // Only the band is sent before the delete; the mode is left as the device has it.
  if (!CheckResult(apFilterBandSet(Handle(), band))) return;
  char buffer[1024] = {};
  const QByteArray text = compact.toLatin1();
  // At most 1023 bytes are copied, so the buffer always ends in a zero.
  std::memcpy(buffer, text.constData(), std::min<size_t>(static_cast<size_t>(text.size()), sizeof buffer - 1));
  if (!CheckResult(apAdvFilterACLDetete(Handle(), band, buffer))) return;
  // The row is removed locally once the write has started, and the rows below are renumbered.
  // Deleting row 1 of 4, for example, makes the rows now at indexes 1 and 2 show IDs 2 and 3.
  StartWrite();
  aclList_->DeleteRow(row);
  for (int r = row; r < aclList_->rowCount(); ++r) aclList_->SetCellText(r, kColId, QString::number(r + 1));
}

void CMacFilterPage::OnSaveAcl() {
  // Saving sends only the band and mode. List entries have already gone to the device through Add
  // and Delete.
  if (!SetBandAndMode()) return;
  StartWrite();
}

void CMacFilterPage::OnClientClicked(int row) {
  // Does nothing while Disable is selected. Otherwise it puts the client's address into the box,
  // switches to Reject, and runs the same checks and write as Add.
  if (aclMode_->currentIndex() == kModeDisable - 1 || row < 0 || row >= clients_->rowCount()) return;
  const QTableWidgetItem* item = clients_->item(row, 0);
  if (!item) return;
  mac_->SetMac(item->text());
  aclMode_->setCurrentIndex(1);  // "Reject"
  OnAccessControlChanged();
  OnAdd();
}

// ---- partition tab ----

void CMacFilterPage::OnEthToWlanToggled(bool checked) {
  // The warning appears only when the box is unchecked.
  if (!checked)
    CShellUi::Show(this,
                   QStringLiteral("AP will block all multicast/broadcast packets from Ethernet to Wireless,except DHCP's."));
}

void CMacFilterPage::OnSavePartition() {
  const int band = partBand_->currentIndex() == 1 ? 2 : 1;
  // Starting from partitionRead_ keeps the read codes for any SSID row with no radio checked.
  PartitionSettings settings = partitionRead_;
  if (!partitionBinder_.Save(settings)) return;
  if (!CheckResult(apFilterBandSet(Handle(), band))) return;
  // The pair points into settings.codes, which holds kSsidRows entries.
  AP_TABLE_PAIR pair{kSsidRows, settings.codes.data()};
  if (!CheckResult(apAdvFilterWLANPartitionSet(Handle(), band, settings.linkIntegrity, settings.ethToWlan, &pair)))
    return;
  StartWrite();
}

// ---- ACL file transfers ----

void CMacFilterPage::OnBrowse() {
  // The filter uses a "|"-separated description and pattern list.
  const QString path = CShellUi::Current().FileOpen(this, QStringLiteral("ACL File(*.acl)|*.acl|All Files(*.*)|*.*||"),
                                                    uploadPath_->text());
  if (!path.isEmpty()) uploadPath_->setText(path);
}

void CMacFilterPage::OnUpload() {
  // The band is set before the file moves.
  if (!CheckResult(apFilterBandSet(Handle(), AclBand()))) return;
  std::string path = uploadPath_->text().toStdString(), server;
  // The preparation fills server and may change path. A false result aborts before anything is
  // sent.
  if (!kav::shell::PrepareFileTransfer(path, user_, password_, server, kUpload)) return;
  StartTransfer(kUpload, path, server, QStringLiteral("Acl File upgrade, please wait..."));
}

void CMacFilterPage::OnDownload() {
  if (!CheckResult(apFilterBandSet(Handle(), AclBand()))) return;
  // The FTP method is read first, because the branch below depends on it.
  kav::shell::ReadFtpMethod();
  QString target;
  // With the host acting as FTP server, the user picks the save location; otherwise the file goes
  // to downloadPath_.
  if (kav::shell::IsHostFtpServer()) {
    target = CShellUi::Current().FileSave(this, QStringLiteral("(*.ACL)|*.acl|(*.*)|*.*||"), QString());
    if (target.isEmpty()) return;
  } else {
    target = QString::fromStdString(downloadPath_);
  }
  // A file left there would make the server refuse the new one.
  if (!target.isEmpty() && QFile::exists(target)) QFile::remove(target);
  std::string path = target.toStdString(), server;
  if (!kav::shell::PrepareFileTransfer(path, user_, password_, server, kDownload)) return;
  StartTransfer(kDownload, path, server, QStringLiteral("Connect to Server, please wait..."));
}

void CMacFilterPage::StartTransfer(int kind, const std::string& path, const std::string& server,
                                   const QString& waitText) {
  // Only the file name after the last separator is sent to the device.
  const std::string name = kav::shell::AfterLastSeparator(path);
  // kind_ is set first, so OnTransferDone and OnTimer know which messages to use, including when
  // the request is refused at once.
  kind_ = kind;
  ShowWaitDialog(waitText);
  const AP_HANDLE command = command_;
  const int rc = CallAsync(
      [&](AP_CALLBACK callback, void* context) {
        return apSysUpGradeFTP(command, kind, server.c_str(), user_.c_str(), password_.c_str(), name.c_str(),
                               kTransferTimeoutMs, callback, context, AP_MODE_ASYNC);
      },
      [this](const CCompletion& c) { OnTransferDone(c.status, c.message); });
  // Refused before anything was sent: the wait ends as for a failure.
  if (rc != AP_OK) OnTransferDone(rc);
}

void CMacFilterPage::OnTransferDone(int status, const QString& reason) {
  // The reason is kept only for a failure.
  transferReason_ = status == 0 ? QString() : reason;
  std::string why;
  // Whenever the local end of the transfer reports a problem, the result becomes AP_E_TRANSFER
  // with the local reason, even if the device reported success.
  if (!kav::shell::EndFileTransfer(status == 0, &why)) {
    // The device says it stored the file, but this computer has none.
    status = AP_E_TRANSFER;
    transferReason_ = QString::fromStdString(why);
  }
  transferStatus_ = status;
  QString text;
  if (kind_ == kUpload)
    text = status == 0                ? QStringLiteral("Upgrade ACL file success!")
           : status == AP_WRONG_IMAGE ? QStringLiteral("Wrong image file!")
                                      : QStringLiteral("Upgrade ACL file Fail !");
  else
    text = status == 0 ? QStringLiteral("Save ACL file Success.") : QStringLiteral("Save ACL file Fail.");
  // The text updates the open wait dialog and the status bar. The message box follows only when
  // the release timer fires in OnTimer.
  if (CWaitDlg* w = WaitDialog()) w->SetText(text);
  SetStatusText(text);
  StartTimer(kTimerRelease, kReleaseMs);
}
