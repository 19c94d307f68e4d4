/*
 * Edits the device's AP array settings and its synchronised parameters, and scans for arrays and
 * their members. The constructor builds the form, an array list, a member list and a panel of sync
 * check boxes grouped under header check boxes that open and close each group. binder_ ties the
 * form fields to CArrayForm. OnGetDone reads the settings, the sync record and each band's mode,
 * and records which parts were read; OnSave validates through binder_ and writes back only those
 * parts. OnScan refreshes the scan monitor asynchronously, and FillScan reads its two tables in a
 * second query.
 */
#include "pages/wireless/aparray_page.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <memory>

#include "shell/form_rows.h"
#include "shell/grid_list_ctrl.h"
#include "shell/page_widgets.h"
#include "shell/record_fields.h"
#include "shell/table_pair.h"
#include "shell/validators.h"

namespace {

// These message numbers are reported by the binder's checks: a name or password too long, a blank
// name, or a name with blanks at its ends.
constexpr int kMsgNameLength = 61749;
constexpr int kMsgPasswordLength = 61750;
constexpr int kMsgArrayNameBlank = 61754;
constexpr int kMsgEdgeBlank = 61452;
// The longest name or password, enforced both by setMaxLength and by the binder's Length check.
constexpr int kMaxText = 32;
constexpr int kPanelWidth = 520;
constexpr int kListWidth = 480;
constexpr int kListHeight = 120;

// The groups of the synchronisation record, in its order.
struct SyncGroup {
  const char* title;
  std::vector<const char*> parameters;
};
// Parameters are numbered across groups without a gap: the first group's six take positions 0 to
// 5, and the next group starts at 6. The five groups hold 33 labels. The constructor, Relayout and
// the sync record all rely on this numbering.
const SyncGroup kSyncGroups[CApArrayPage::kGroups] = {
    {"Wireless Basic Settings",
     {"Network Name (SSID)", "SSID Visibility", "Auto Channel Selection", "Channel Width", "Security", "Band"}},
    {"Wireless Advanced Setting",
     {"Data Rate", "Beacon Interval", "DTIM Interval", "Transmit Power", "WMM (Wi-Fi Multimedia)", "Ack Time Out ",
      "Short GI", "IGMP Snooping", "Link Integrity", "Connection Limit", "Wireless ACL"}},
    {"Multiple SSID && VLAN", {"SSID", "SSID Visibility", "Security", "WMM", "VLAN"}},
    {"Advanced Functions",
     {"Schedule Settings", "QoS Settings", "DHCP server Settings", "Log Settings", "Time and Date Settings"}},
    {"Administration Settings",
     {"Limit Administrator", "System Name Settings", "Login Settings", "Console Settings", "SNMP Settings",
      "Ping Control Setting"}},
};

// Maps a member's role number to text: 1 and 2 are the two master roles, and every other value, 0
// included, shows as Slave.
QString RoleText(int role) {
  switch (role) {
    case 1: return QStringLiteral("Master");
    case 2: return QStringLiteral("Backup Master");
    default: return QStringLiteral("Slave");
  }
}

}  // namespace

CApArrayPage::CApArrayPage(AP_HANDLE session, QWidget* parent)
    : CDevicePage(kApArrayPageId, parent),
      enable_(Named<QCheckBox>(this, "enableArray")),
      name_(Named<QLineEdit>(this, "arrayName")),
      password_(Named<QLineEdit>(this, "arrayPassword")),
      scan_(Named<QPushButton>(this, "scan")),
      connection_(Named<QLabel>(this, "connectionStatus")),
      arrays_(Named<CGridListCtrl>(this, "arrayList")),
      members_(Named<CGridListCtrl>(this, "memberList")),
      syncPanel_(Named<QWidget>(this, "syncPanel")),
      save_(Named<QPushButton>(this, "save")),
      binder_(this) {
  QVBoxLayout* column = PageColumn(this, ScrollManager());
  column->setContentsMargins(20, 15, 20, 20);
  column->setSpacing(8);
  enable_->setText(QStringLiteral("Enable AP Array"));
  column->addWidget(enable_);
  // The three radio buttons take ids 0 to 2 in the button group. This is the same order as the
  // binder's Radio list uses for roleIndex.
  const char* kRoles[] = {"Maste", "Backup Master", "Slave"};
  const char* kRoleNames[] = {"roleMaster", "roleBackupMaster", "roleSlave"};
  auto* roleGroup = new QButtonGroup(this);
  auto* roleRow = new QHBoxLayout;
  roleRow->setContentsMargins(20, 0, 0, 0);
  roleRow->setSpacing(20);
  column->addLayout(roleRow);
  for (int i = 0; i < 3; ++i) {
    roles_[static_cast<size_t>(i)] = Named<QRadioButton>(this, kRoleNames[i]);
    roles_[static_cast<size_t>(i)]->setText(QString::fromLatin1(kRoles[i]));
    roleRow->addWidget(roles_[static_cast<size_t>(i)]);
    roleGroup->addButton(roles_[static_cast<size_t>(i)], i);
  }
  roleRow->addStretch(1);
  CFormGrid rows(column);
  rows.Row(QStringLiteral("AP Array Name"), name_);
  name_->setMaxLength(kMaxText);
  rows.Row(QStringLiteral("AP Array Password"), password_);
  password_->setMaxLength(kMaxText);
  password_->setEchoMode(QLineEdit::Password);
  scan_->setText(QStringLiteral("Scan"));
  rows.Text(QStringLiteral("Scan AP Array List"), {scan_});
  rows.Text(QStringLiteral("Connection Status"), {connection_});

  column->addWidget(new QLabel(QStringLiteral("AP Array List")));
  const struct {
    const char* heading;
    int width;
  } kArrayColumns[] = {{"Array Name", 80}, {"Master IP", 80}, {"MAC", 100}, {"Master", 50},
                       {"Backup Master", 50}, {"Slave", 50}, {"Total", 50}};
  // The array's name goes in column 0, which a click copies into the name field; FillScan writes
  // columns 1 to 6.
  for (int c = 0; c < 7; ++c)
    arrays_->InsertColumn(c, QString::fromLatin1(kArrayColumns[c].heading), kArrayColumns[c].width);
  arrays_->setShowGrid(true);
  arrays_->setFixedSize(kListWidth, kListHeight);
  column->addWidget(arrays_, 0, Qt::AlignLeft);
  column->addWidget(new QLabel(QStringLiteral("Current Members")));
  const struct {
    const char* heading;
    int width;
  } kMemberColumns[] = {{"Index", 50}, {"Role", 80}, {"IP Address", 100}, {"MAC Address", 110}, {"Location", 120}};
  for (int c = 0; c < 5; ++c)
    members_->InsertColumn(c, QString::fromLatin1(kMemberColumns[c].heading), kMemberColumns[c].width);
  members_->setFixedSize(kListWidth, kListHeight);
  column->addWidget(members_, 0, Qt::AlignLeft);

  // ---- synchronisation panel ----
  // A header band per group; an open group shows its parameters two to a
  // row, each a label and its check box.
  syncPanel_->setMinimumWidth(kPanelWidth);
  column->addWidget(syncPanel_, 0, Qt::AlignLeft);
  auto* sync = new QGridLayout(syncPanel_);
  sync->setContentsMargins(0, 0, 0, 0);
  sync->setVerticalSpacing(6);
  sync->setColumnStretch(2, 1);
  sync->addWidget(new QLabel(QStringLiteral("Synchronized Parameters  ")), 0, 0, 1, 2);
  clearAll_ = Named<QPushButton>(syncPanel_, "clearAll");
  clearAll_->setText(QStringLiteral("Clear All"));
  sync->addWidget(clearAll_, 0, 3, 1, 2, Qt::AlignRight);
  // position numbers every parameter across all groups; row is the next free grid row.
  int position = 0, row = 1;
  for (int g = 0; g < kGroups; ++g) {
    auto* band = new QWidget(syncPanel_);
    band->setAutoFillBackground(true);
    QPalette p = band->palette();
    p.setColor(QPalette::Window, QColor(200, 200, 200));
    band->setPalette(p);
    auto* header = Named<QCheckBox>(band, QStringLiteral("syncGroup%1").arg(g));
    header->setText(QString::fromLatin1(kSyncGroups[g].title));
    auto* bandRow = new QHBoxLayout(band);
    bandRow->setContentsMargins(5, 2, 5, 2);
    bandRow->addWidget(header);
    sync->addWidget(band, row++, 0, 1, 5);
    bands_[static_cast<size_t>(g)] = band;
    headers_[static_cast<size_t>(g)] = header;
    // The header check box is the group's open/close switch, not a synchronised value.
    connect(header, &QCheckBox::toggled, this, [this] { Relayout(); });
    int k = 0;
    for (const char* label : kSyncGroups[g].parameters) {
      const auto i = static_cast<size_t>(position++);
      parameterLabels_[i] = new QLabel(QString::fromLatin1(label), syncPanel_);
      parameterLabels_[i]->setIndent(20);
      parameters_[i] = Named<QCheckBox>(syncPanel_, QStringLiteral("syncParam%1").arg(i));
      // Even-numbered parameters of a group take grid columns 0 and 1, odd ones columns 3 and 4,
      // with the stretching column 2 between them. k / 2 puts each pair on one row.
      const int at = k % 2 == 1 ? 3 : 0;
      sync->addWidget(parameterLabels_[i], row + k / 2, at);
      sync->addWidget(parameters_[i], row + k / 2, at + 1);
      ++k;
    }
    // A group's rows are rounded up: five parameters take rows r, r+1 and r+2, so row advances by
    // 3.
    row += (k + 1) / 2;
  }
  save_->setText(QStringLiteral("Save"));
  column->addSpacing(10);
  column->addWidget(save_, 0, Qt::AlignLeft);

  // The name must be given, without blanks at its ends, only for an array that is on.
  auto on = [this] { return enable_->isChecked(); };
  binder_.CheckBox("enableArray", &CArrayForm::enable);
  // roleIndex is the checked button's id, 0 to 2. OnGetDone stores role - 1 and OnSave writes
  // roleIndex + 1.
  binder_.Radio({"roleMaster", "roleBackupMaster", "roleSlave"}, &CArrayForm::roleIndex);
  // Both blank checks pass at once when the array is off, because on() is tested first; the length
  // check applies either way.
  binder_.Text("arrayName", &CArrayForm::name)
      .Length(0, kMaxText, kMsgNameLength)
      .Check([on](CDataExchange& dx, const QString& t) { return !on() || ValidateNotBlank(dx, t, kMsgArrayNameBlank); })
      .Check([on](CDataExchange& dx, const QString& t) { return !on() || ValidateNoEdgeBlank(dx, t, kMsgEdgeBlank); });
  binder_.Text("arrayPassword", &CArrayForm::password).Length(0, kMaxText, kMsgPasswordLength);

  connect(enable_, &QCheckBox::toggled, this, &CApArrayPage::ApplyEnabling);
  connect(scan_, &QPushButton::clicked, this, &CApArrayPage::OnScan);
  connect(clearAll_, &QPushButton::clicked, this, &CApArrayPage::OnClearAll);
  connect(save_, &QPushButton::clicked, this, &CApArrayPage::OnSave);
  connect(arrays_, &QTableWidget::cellClicked, this, [this](int row, int) {
    if (row >= 0 && row < arrays_->rowCount()) name_->setText(arrays_->CellText(row, 0));
  });

  // Run once by hand so the parameter rows and the enabled states match the unchecked controls
  // before any read.
  Relayout();
  ApplyEnabling();
  SetHandle(apAdvAPArrayOpen(session, 0));
  // The monitor handle is also kept in monitor_, since the scan code reads it directly and OnScan
  // does nothing while it is zero.
  monitor_ = apSysMonitorOpen(session, kScanMonitorKind, 0);
  SetSecondHandle(monitor_);
}

// ---- synchronisation panel ----

void CApArrayPage::SetGroupExpanded(int group, bool expanded) {
  // Out-of-range groups are ignored. Changing the header's check fires toggled, and so Relayout.
  if (group >= 0 && group < kGroups) headers_[static_cast<size_t>(group)]->setChecked(expanded);
}

// An open group shows its parameters; the panel and the page follow.
void CApArrayPage::Relayout() {
  // Walks the groups in the constructor's order, so position i reaches the same label and check
  // box that were built for it.
  int position = 0;
  for (int g = 0; g < kGroups; ++g) {
    const bool open = headers_[static_cast<size_t>(g)]->isChecked();
    for (size_t k = 0; k < kSyncGroups[g].parameters.size(); ++k) {
      const auto i = static_cast<size_t>(position++);
      parameterLabels_[i]->setVisible(open);
      parameters_[i]->setVisible(open);
    }
  }
}

AP_ARRAY_SYNC CApArrayPage::SyncRecord() const {
  AP_ARRAY_SYNC sync{};
  // Parameter i of the record is check box i, in kSyncGroups order: checked writes 1, unchecked 0,
  // and any nonzero value read back checks it.
  for (size_t i = 0; i < kParameters; ++i) sync.parameter[i] = parameters_[i]->isChecked() ? 1 : 0;
  return sync;
}

void CApArrayPage::SetSyncRecord(const AP_ARRAY_SYNC& sync) {
  for (size_t i = 0; i < kParameters; ++i) parameters_[i]->setChecked(sync.parameter[i] != 0);
}

void CApArrayPage::OnClearAll() {
  // Only the parameter boxes are cleared; the group headers keep their open or closed state.
  for (QCheckBox* box : parameters_) box->setChecked(false);
}

// ---- reading ----

void CApArrayPage::OnGetDone() {
  // Each part is shown as far as it could be read; Save writes only parts
  // that were (a control left at its default must not blank the device's
  // value).
  auto form = std::make_unique<CArrayForm>();
  // role and scan are turned into roleIndex and scanAllowed_ only if this read succeeds.
  int32_t role = 0, scan = 0;
  const bool settings =
      CheckResult(apAdvAPArrayGet(Handle(), &form->enable, &role, &scan, form->name, form->password));
  AP_ARRAY_SYNC sync{};
  // If this read fails, the boxes keep what they held and syncRead_ is not set, so Save will not
  // write them.
  if (CheckResult(apAdvAPArrayParamatersGet(Handle(), &sync))) {
    SetSyncRecord(sync);
    syncRead_ = true;
  }
  for (int g = 0; g < kGroups; ++g) SetGroupExpanded(g, false);
  // Modes numbered 1 (access point) to 5; a band the device lacks (band 1
  // of a 5 GHz device, band 2 of a 2.4 GHz one) has none.  A mode that
  // cannot be read leaves the switch as read, but not to be changed.
  bool possible = true, known = true;
  for (int band : {1, 2}) {
    int32_t mode = 1;
    const int rc = apAdvAPArrayApModeGet(Handle(), band, &mode);
    // A band that does not exist counts neither for nor against the switch.
    if (rc == AP_E_NO_SUCH_OBJECT) continue;
    // Example: band 1 in mode 1 with band 2 missing leaves the switch enabled. Band 2 in mode 3
    // disables it, and so does a failed read on either band.
    if (!CheckResult(rc))
      known = false;
    else if (mode > 1)
      possible = false;
  }
  enable_->setEnabled(possible && known);
  if (settings) {
    // With a band in a mode above 1, the switch is loaded unchecked, whatever the device reported.
    if (!possible) form->enable = 0;
    // A role of 1 to 3 becomes index 0 to 2; a role of 0 gives -1.
    form->roleIndex = role - 1;
    scanAllowed_ = scan != 0;
    binder_.Load(*form);
    settingsRead_ = true;
  }
  // Called even when the switch did not change, because scanAllowed_ may have, and toggled would
  // not fire.
  ApplyEnabling();
}

void CApArrayPage::ApplyEnabling() {
  const bool on = enable_->isChecked();
  for (QRadioButton* r : roles_) r->setEnabled(on);
  name_->setEnabled(on);
  password_->setEnabled(on);
  // Scan also needs the scan flag from the last successful settings read.
  scan_->setEnabled(on && scanAllowed_);
  syncPanel_->setEnabled(on);
}

// ---- writing ----

void CApArrayPage::OnSave() {
  if (!settingsRead_ && !syncRead_) {
    ShowStatus(QStringLiteral("The AP array settings were not read from the device; nothing was written."));
    return;
  }
  auto form = std::make_unique<CArrayForm>();
  // A failing check stops the save before anything is written.
  if (!binder_.Save(*form)) return;
  const AP_ARRAY_SYNC sync = SyncRecord();
  // With no role button checked, roleIndex is -1 and role 0 is written.
  const int role = form->roleIndex >= 0 ? form->roleIndex + 1 : 0;
  // Settings go first; if that write fails, the sync record is not written either.
  if (settingsRead_ && !CheckResult(apAdvAPArraySet(Handle(), form->enable, role, form->name, form->password)))
    return;
  if (syncRead_ && !CheckResult(apAdvAPArrayParamatersSet(Handle(), &sync))) return;
  WriteToDevice(true);
}

// ---- scanning ----

void CApArrayPage::OnScan() {
  if (!monitor_) return;
  CallAsync([this](AP_CALLBACK cb, void* ctx) { return apSysMonitorRefresh(monitor_, 1, cb, ctx, AP_MODE_ASYNC); },
            [this](const CCompletion& done) {
              // A failed refresh leaves the lists and the connection text as they were.
              if (done.status != 0) return;
              AP_ARRAY_SCAN_QUERY counts{};
              // The first query, with zeroed counts and no buffers, only learns how many arrays
              // and members there are.
              if (!CheckResult(apSysMonitorQueryInfor(monitor_, reinterpret_cast<AP_TABLE_PAIR*>(&counts)))) return;
              // When both counts are zero or less nothing is redrawn, so the lists keep any
              // earlier scan's rows.
              if (counts.arrayCount <= 0 && counts.memberCount <= 0) return;
              FillScan(counts);
            });
}

void CApArrayPage::FillScan(const AP_ARRAY_SCAN_QUERY& counts) {
  // "Connect" means at least one member was reported.
  connection_->setText(counts.memberCount > 0 ? QStringLiteral("Connect") : QStringLiteral("Disconnect"));
  // Room for the counts the first call gave (each plus one zeroed byte);
  // the library never writes more than that.
  const int arrayCount = std::clamp(counts.arrayCount, 0, kMaxTableRows);
  const int memberCount = std::clamp(counts.memberCount, 0, kMaxTableRows);
  std::vector<char> arrayBuffer(static_cast<size_t>(arrayCount) * sizeof(AP_ARRAY_INFO) + 1, 0);
  // Example: 2 arrays and 0 members give 2 * sizeof(AP_ARRAY_INFO) + 1 bytes for arrays and a
  // 1-byte member buffer.
  std::vector<char> memberBuffer(static_cast<size_t>(memberCount) * sizeof(AP_ARRAY_MEMBER) + 1, 0);
  AP_ARRAY_SCAN_QUERY query{arrayCount, memberCount, arrayBuffer.data(), memberBuffer.data()};
  if (!CheckResult(apSysMonitorQueryInfor(monitor_, reinterpret_cast<AP_TABLE_PAIR*>(&query)))) return;
  // The lists are emptied only after the second query succeeds, so a failure keeps the earlier
  // rows.
  arrays_->DeleteAllRows();
  members_->DeleteAllRows();
  // A reply count above what was allocated is cut to it, and a negative one gives no rows.
  const int arraysFilled = std::clamp(query.arrayCount, 0, arrayCount);
  for (int i = 0; i < arraysFilled; ++i) {
    AP_ARRAY_INFO a;
    // Each record is copied out of the char buffer into an aligned local before its fields are
    // read.
    std::memcpy(&a, arrayBuffer.data() + static_cast<size_t>(i) * sizeof a, sizeof a);
    const int row = arrays_->InsertRow(arrays_->rowCount(), FieldText(a.name));
    arrays_->SetCellText(row, 1, FieldText(a.masterIp));
    arrays_->SetCellText(row, 2, FieldText(a.mac));
    arrays_->SetCellText(row, 3, QString::asprintf("%d", a.masters));
    arrays_->SetCellText(row, 4, QString::asprintf("%d", a.backupMasters));
    arrays_->SetCellText(row, 5, QString::asprintf("%d", a.slaves));
    arrays_->SetCellText(row, 6, QString::asprintf("%d", a.total));
  }
  const int membersFilled = std::clamp(query.memberCount, 0, memberCount);
  for (int i = 0; i < membersFilled; ++i) {
    AP_ARRAY_MEMBER m;
    std::memcpy(&m, memberBuffer.data() + static_cast<size_t>(i) * sizeof m, sizeof m);
    const int row = members_->InsertRow(members_->rowCount(), QString::asprintf("%d", m.index));
    members_->SetCellText(row, 1, RoleText(m.role));
    members_->SetCellText(row, 2, FieldText(m.ip));
    members_->SetCellText(row, 3, FieldText(m.mac));
    members_->SetCellText(row, 4, FieldText(m.location));
  }
}
