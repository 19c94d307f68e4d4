/*
 * A DHCP server page in three tabs: the dynamic pool's settings, one static entry's form above the
 * list of static entries, and the current leases of both pools. Two record binders tie the boxes
 * to AP_DHCP_DYNAMIC and AP_DHCP_STATIC records, and BindRows gives each row its load, save and
 * checks. OnGetDone reads the enable state, the dynamic pool and the static table, in that order,
 * into the controls. Each Save sends the server control first, then its pool, marks the DHCP
 * groups changed, writes and reads everything again. editedRow_ links the list's Edit icon to the
 * next static Save, and owner_ decides which pool may edit the domain name.
 */
#include "pages/network/dhcp_page.h"

#include <QComboBox>
#include <QVBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <algorithm>
#include <memory>

#include "shell/page_widgets.h"
#include "shell/action_icons.h"
#include "shell/data_exchange.h"
#include "shell/form_rows.h"
#include "shell/icon_list_ctrl.h"
#include "shell/message_catalogue.h"
#include "shell/ip_address_ctrl.h"
#include "shell/record_fields.h"
#include "shell/scroll_manager.h"
#include "shell/shell_ui.h"
#include "shell/table_pair.h"
#include "shell/text_checks.h"
#include "shell/validators.h"

namespace {

// The busy period, in milliseconds, that each reread of the device starts through
// BeginLongOperation.
constexpr int kBusyMs = 500;
// The device's value for "no address". Blanked turns it into an empty box on the way in, and
// OrUnset turns an empty box back into it on the way out.
constexpr const char* kUnset = "0.0.0.0";

// The length cap bounds what can be typed. The range box takes three characters, enough for "254",
// and the lease box takes eight, enough for "31536000".
QLineEdit* Edit(QWidget* parent, const char* name, int maxLength) {
  auto* e = Named<QLineEdit>(parent, name);
  e->setMaxLength(maxLength);
  return e;
}

// Index 0 is "Disable" and index 1 is "Enable". The rest of the page treats currentIndex() == 1 as
// on, and FillControl picks the index from the device's enable flag.
QComboBox* EnableList(QWidget* parent, const char* name) {
  auto* c = Named<QComboBox>(parent, name);
  c->addItems({QStringLiteral("Disable"), QStringLiteral("Enable")});
  return c;
}

// "0.0.0.0" from the device is shown as a blank box.
QString Blanked(const QString& address) { return address == QLatin1String(kUnset) ? QString() : address; }
// A blank optional address box means none.
QString OrUnset(const CIpAddressCtrl* box) { return box->IsBlank() ? QString::fromLatin1(kUnset) : box->text(); }

// Letters, digits, "-", ".", "@" and "_".
bool DomainChars(const QString& text) {
  // Empty text passes this check. The host name row therefore tests for emptiness on its own,
  // while an empty domain name is accepted.
  for (QChar c : text)
    if (!IsEmailChar(c)) return false;
  return true;
}

// An address that may be none: blank, or a host address.
bool ZeroOrHost(const CIpAddressCtrl* box) {
  const QString t = OrUnset(box);
  return t == QLatin1String(kUnset) || IsValidHostIp(t);
}

// The address boxes of a form with a number over 255 are refused before
// anything else of the form is looked at.
CBinderBase::Checker NoOversizedAddress(std::initializer_list<CIpAddressCtrl*> boxes) {
  // The boxes are copied into a vector because an initializer_list's array does not outlive the
  // call that made it. ValidateAddressBox runs on every box, and the check passes only while dx
  // reports no failure.
  return [boxes = std::vector<CIpAddressCtrl*>(boxes)](CDataExchange& dx, const QString&) {
    for (CIpAddressCtrl* box : boxes) ValidateAddressBox(dx, box);
    return !dx.Failed();
  };
}

// An address box whose blank means none, and its field: "0.0.0.0" shows as
// blank, a blank box goes out as "0.0.0.0".  The checks see the box's text.
template <typename Record, std::size_t N>
CBinderBase::Row& OptionalAddress(CRecordBinder<Record>& binder, CIpAddressCtrl* box, char (Record::*field)[N]) {
  return binder.Custom({box}, [box, field](CDataExchange& dx, Record& record, QString& text) {
    dx.SetCurrent(box);
    if (dx.IsLoading()) {
      box->setText(Blanked(FieldText(record.*field)));
      return;
    }
    text = box->text();
    SetField(record.*field, OrUnset(box));
  });
}

// A box holding a decimal number and an integer field.  What the box holds
// is the checks' to judge (Decimal), so no message comes before theirs.
template <typename Record>
CBinderBase::Row& Number(CRecordBinder<Record>& binder, QLineEdit* box, int32_t Record::*field) {
  return binder.Custom({box}, [box, field](CDataExchange& dx, Record& record, QString& text) {
    dx.SetCurrent(box);
    if (dx.IsLoading()) {
      box->setText(QString::number(record.*field));
      return;
    }
    // Surrounding blanks are trimmed before the checks and the field see the text, so " 60 "
    // counts as 60.
    text = box->text().trimmed();
    record.*field = static_cast<int32_t>(Decimal(text));
  });
}

// Empty text fails even when Decimal's result for it would lie within the range. For example,
// "300" fails for 1 to 254, and "254" passes.
bool NumberIn(const QString& text, long long min, long long max) {
  const long long n = Decimal(text);
  return !text.isEmpty() && n >= min && n <= max;
}

QGroupBox* Group(QVBoxLayout* column, const QString& title) {
  auto* group = new QGroupBox(title);
  column->addWidget(group);
  return group;
}

}  // namespace

// Every box gets an object name because BindRows and the binders find rows by those names
// ("dynStart", "stHost", ...). BindRows must therefore run only after all widgets exist.
CDhcpPage::CDhcpPage(AP_HANDLE session, QWidget* parent)
    : CDevicePage(kDhcpPageId, parent), dynamic_(this), static_(this) {
  QWidget* body = PageBody(this);
  tabs_ = Named<QTabWidget>(body, "tabs");
  auto* dyn = new QWidget;
  auto* st = new QWidget;
  auto* cur = new QWidget;
  tabs_->addTab(dyn, QStringLiteral("Dynamic Pool Settings"));
  tabs_->addTab(st, QStringLiteral("Static Pool Settings"));
  tabs_->addTab(cur, QStringLiteral("Current IP List"));

  // ---- dynamic tab ----
  dynEnable_ = EnableList(dyn, "dynEnable");
  dynStart_ = Named<CIpAddressCtrl>(dyn, "dynStart");
  dynRange_ = Edit(dyn, "dynRange", 3);
  dynMask_ = Named<CIpAddressCtrl>(dyn, "dynMask");
  dynGateway_ = Named<CIpAddressCtrl>(dyn, "dynGateway");
  dynWins_ = Named<CIpAddressCtrl>(dyn, "dynWins");
  dynDns_ = Named<CIpAddressCtrl>(dyn, "dynDns");
  dynDomain_ = Edit(dyn, "dynDomain", 30);
  dynLease_ = Edit(dyn, "dynLease", 8);
  dynSave_ = Named<QPushButton>(dyn, "dynSave");
  dynSave_->setText(QStringLiteral("Save"));
  {
    auto* column = new QVBoxLayout(dyn);
    CFormGrid control(Group(column, QStringLiteral("DHCP Server Control")));
    control.Row(QStringLiteral("Function Enable/Disable "), dynEnable_);
    CFormGrid rows(Group(column, QStringLiteral("Dynamic Pool Settings")));
    rows.Row(QStringLiteral("IP Assigned From"), dynStart_);
    rows.Row(QStringLiteral("The Range of Pool (1-254)"), dynRange_, 60);
    rows.Row(QStringLiteral("Subnet Mask"), dynMask_);
    rows.Row(QStringLiteral("Gateway"), dynGateway_);
    rows.Row(QStringLiteral("WINS"), dynWins_);
    rows.Row(QStringLiteral("DNS"), dynDns_);
    rows.Row(QStringLiteral("Domain Name"), dynDomain_);
    rows.Row(QStringLiteral("Lease Time (60 - 31536000 sec)"), dynLease_, 100);
    rows.Skip(12);
    rows.Field(dynSave_, 90);
    column->addStretch(1);
  }

  // ---- static tab ----
  stEnable_ = EnableList(st, "stEnable");
  stHost_ = Edit(st, "stHost", 20);
  stIp_ = Named<CIpAddressCtrl>(st, "stIp");
  stMac_ = Edit(st, "stMac", 12);
  stMask_ = Named<CIpAddressCtrl>(st, "stMask");
  stGateway_ = Named<CIpAddressCtrl>(st, "stGateway");
  stWins_ = Named<CIpAddressCtrl>(st, "stWins");
  stDns_ = Named<CIpAddressCtrl>(st, "stDns");
  stDomain_ = Edit(st, "stDomain", 30);
  stSave_ = Named<QPushButton>(st, "stSave");
  stSave_->setText(QStringLiteral("Save"));
  staticList_ = Named<CIconListCtrl>(st, "staticList");
  {
    auto* column = new QVBoxLayout(st);
    CFormGrid control(Group(column, QStringLiteral("DHCP Server Control")));
    control.Row(QStringLiteral("Function Enable/Disable "), stEnable_);
    CFormGrid rows(Group(column, QStringLiteral("Static Pool Setting ")));
    rows.Row(QStringLiteral("Host Name "), stHost_);
    rows.Row(QStringLiteral("Assigned IP "), stIp_);
    rows.Row(QStringLiteral("Assigned MAC Address"), stMac_);
    rows.Row(QStringLiteral("Subnet Mask "), stMask_);
    rows.Row(QStringLiteral("Gateway "), stGateway_);
    rows.Row(QStringLiteral("WINS"), stWins_);
    rows.Row(QStringLiteral("DNS "), stDns_);
    rows.Row(QStringLiteral("Domain Name "), stDomain_);
    rows.Field(stSave_, 90);
    staticList_->setMinimumSize(600, 170);
    column->addWidget(staticList_);
  }
  // The column order is shared with other code. FillStatic and OnListAction put record field c
  // (host, mac, ip, mask, gateway, wins, dns, domain) in column c + 1, and Listed looks up the MAC
  // in column 2 and the IP in column 3.
  const struct {
    const char* text;
    int width;
  } kStaticColumns[] = {{"Index", 0},       {"Host Name", 105}, {"MAC Address", 115}, {"IP Address", 105},
                        {"Mask", 0},        {"GateWay", 0},     {"Wins", 0},          {"Dns", 0},
                        {"Domain Name", 0}, {"Edit", 60},       {"Delete", 60}};
  // The count of 11 matches the number of entries in kStaticColumns.
  for (int i = 0; i < 11; ++i)
    staticList_->InsertColumn(i, QString::fromLatin1(kStaticColumns[i].text), kStaticColumns[i].width);
  staticList_->SetActionColumns(kEditColumn, kDeleteColumn);

  // ---- current IP list tab: the two lists share it ----
  dynLeases_ = Named<CGridListCtrl>(cur, "dynamicLeases");
  staticLeases_ = Named<CGridListCtrl>(cur, "staticLeases");
  {
    auto* column = new QVBoxLayout(cur);
    column->addWidget(new QLabel(QStringLiteral("Current DHCP Dynamic Pools")));
    column->addWidget(dynLeases_, 1);
    column->addWidget(new QLabel(QStringLiteral("Current DHCP Static Pools")));
    column->addWidget(staticLeases_, 1);
    for (CGridListCtrl* list : {dynLeases_, staticLeases_}) list->setMinimumSize(600, 250);
  }
  // Both lease lists share these four columns. Only the dynamic list has a fifth, the lease time,
  // which OnLeasesRead writes to column 4.
  for (CGridListCtrl* list : {dynLeases_, staticLeases_}) {
    list->InsertColumn(0, QStringLiteral("Index"), 0);
    list->InsertColumn(1, QStringLiteral("Host Name"), 105);
    list->InsertColumn(2, QStringLiteral("Binding MAC Address"), 130);
    list->InsertColumn(3, QStringLiteral("Assigned IP Address"), 130);
  }
  dynLeases_->InsertColumn(4, QStringLiteral("Lease Time"), 105);

  // Taller than the view: the page scrolls to the tabs' lower edge.
  auto* page = new QVBoxLayout(body);
  page->addWidget(tabs_);
  FitBody(body, ScrollManager());

  BindRows();
  connect(dynEnable_, &QComboBox::currentIndexChanged, this, [this] { ApplyRules(); });
  connect(stEnable_, &QComboBox::currentIndexChanged, this, [this] { ApplyRules(); });
  connect(dynSave_, &QPushButton::clicked, this, &CDhcpPage::OnDynamicSave);
  connect(stSave_, &QPushButton::clicked, this, &CDhcpPage::OnStaticSave);
  // Index 2 is the "Current IP List" tab, so the leases are fetched again each time that tab is
  // chosen.
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
    if (index == 2) RefreshLeases();
  });

  // The lease monitor is opened as a second handle. RefreshLeases leaves both lease lists empty
  // when this open gives no handle.
  SetHandle(apAdvDHCPOpen(session, 0));
  monitor_ = apSysMonitorOpen(session, kLeaseMonitorKind, 0);
  SetSecondHandle(monitor_);
  // Both Enable lists start at index 0 ("Disable"), so this leaves every pool row disabled until
  // the device has been read.
  ApplyRules();
}

// The rows of each pool in the order its Save checks them.  A Save checks
// (and takes) its pool only when it enables the server; every failure is a
// "Warning" box of its own unless its caption says otherwise.
void CDhcpPage::BindRows() {
  // Texts are judged by the page's own character checks, which take only
  // what the device can store.
  auto dynOn = [this] { return dynEnable_->currentIndex() == 1; };
  // The oversize check covers all five address boxes of the pool. A number over 255 in any of them
  // is therefore reported before the start address's own check runs.
  dynamic_.Text("dynStart", &AP_DHCP_DYNAMIC::start)
      .NoDeviceTextCheck()
      .EnabledWhen(dynOn)
      .Check(NoOversizedAddress({dynStart_, dynMask_, dynGateway_, dynWins_, dynDns_}))
      .WarnInPlace([this](const QString& start) { return !dynStart_->IsBlank() && IsValidHostIp(start); },
                   QStringLiteral("Please input valid IP address"));
  Number(dynamic_, dynRange_, &AP_DHCP_DYNAMIC::range)
      .EnabledWhen(dynOn)
      .WarnInPlace([](const QString& range) { return NumberIn(range, 1, 254); },
                   QStringLiteral("Please input a number between 1 and 254."))
      .WarnInPlace([this](const QString& range) { return LastOctet(dynStart_->text()) + Decimal(range) <= 255; },
                   QStringLiteral("Invalid IP range!"), QStringLiteral("Error"));
  // Unlike the static mask, a blank dynamic mask is refused explicitly.
  dynamic_.Text("dynMask", &AP_DHCP_DYNAMIC::mask)
      .NoDeviceTextCheck()
      .EnabledWhen(dynOn)
      .WarnInPlace([this](const QString& mask) { return !dynMask_->IsBlank() && IsValidSubnetMask(mask); },
                   QStringLiteral("Please input valid SubMask."));
  // otherOwner 2 means the dynamic pool's domain box is editable only while owner_ is not 2, the
  // value OnStaticSave sets.
  BindCommon(dynamic_, dynOn, 2, dynStart_, dynMask_, dynGateway_, dynWins_, dynDns_, "dynDomain");
  Number(dynamic_, dynLease_, &AP_DHCP_DYNAMIC::leaseTime)
      .EnabledWhen(dynOn)
      .WarnInPlace([](const QString& lease) { return NumberIn(lease, 60, 31536000); },
                   QStringLiteral("Please input a number between 60 and 31536000."), QStringLiteral("Error"));

  auto stOn = [this] { return stEnable_->currentIndex() == 1; };
  // A host name must not be empty, may hold only letters, digits, "-", ".", "@" and "_", and must
  // pass HasNoEdgeBlank.
  static_.Text("stHost", &AP_DHCP_STATIC::host)
      .NoDeviceTextCheck()
      .EnabledWhen(stOn)
      .WarnInPlace([](const QString& host) { return !host.isEmpty() && DomainChars(host) && HasNoEdgeBlank(host); },
                   QStringLiteral("Invalid Host Name!"));
  // Listed skips editedRow_, so an entry that is edited and saved keeps its own IP without being
  // reported as a duplicate.
  static_.Text("stIp", &AP_DHCP_STATIC::ip)
      .NoDeviceTextCheck()
      .EnabledWhen(stOn)
      .Check(NoOversizedAddress({stIp_, stMask_, stGateway_, stWins_, stDns_}))
      .WarnInPlace([this](const QString& ip) { return !stIp_->IsBlank() && IsValidHostIp(ip); },
                   QStringLiteral("Please input valid IP address"))
      .WarnInPlace([this](const QString& ip) { return !Listed(3, ip, Qt::CaseSensitive); },
                   QStringLiteral("There is a existent entry with the same IP Address.Please change the IP Address. "));
  // The MAC address is shown in capitals before it is judged.
  static_
      .Custom({stMac_},
              [this](CDataExchange& dx, AP_DHCP_STATIC& entry, QString& text) {
                dx.SetCurrent(stMac_);
                if (dx.IsLoading()) {
                  stMac_->setText(FieldText(entry.mac));
                  return;
                }
                // The box itself is rewritten in capitals, so both the user and the checks see the
                // uppercased MAC. The duplicate test below ignores case anyway.
                stMac_->setText(stMac_->text().toUpper());
                text = stMac_->text();
                SetField(entry.mac, text);
              })
      .EnabledWhen(stOn)
      .WarnInPlace(IsValidMac, QStringLiteral("Please input valid MAC."))
      .WarnInPlace([this](const QString& mac) { return !Listed(2, mac, Qt::CaseInsensitive); },
                   QStringLiteral("There is a existent entry with the same MAC Address."
                                  "Please change the MAC Address. "));
  static_.Text("stMask", &AP_DHCP_STATIC::mask)
      .NoDeviceTextCheck()
      .EnabledWhen(stOn)
      .WarnInPlace(IsValidSubnetMask, QStringLiteral("Please input valid Submask."));
  // otherOwner 1 means the static domain box is editable only while owner_ is not 1, the value
  // OnDynamicSave sets.
  BindCommon(static_, stOn, 1, stIp_, stMask_, stGateway_, stWins_, stDns_, "stDomain");
}

// Gateway, the address check, WINS, DNS and domain name: the same rows in
// both pools.  The domain name is the pool's to edit unless the other pool
// owns it (`otherOwner`).
template <typename Record>
void CDhcpPage::BindCommon(CRecordBinder<Record>& binder, std::function<bool()> on, int32_t otherOwner,
                           CIpAddressCtrl* ip, CIpAddressCtrl* mask, CIpAddressCtrl* gateway, CIpAddressCtrl* wins,
                           CIpAddressCtrl* dns, const char* domain) {
  OptionalAddress(binder, gateway, &Record::gateway)
      .EnabledWhen(on)
      .WarnInPlace([gateway](const QString&) { return gateway->IsBlank() || IsValidHostIp(gateway->text()); },
                   QStringLiteral("Please input valid Gateway."))
      .Check([this, ip, mask, gateway](CDataExchange& dx, const QString&) {
        // CheckIpMaskGateway gets the page as its parent. When it returns false, dx.FailShown()
        // records the failure and the row fails.
        if (CheckIpMaskGateway(ip->text(), mask->text(), OrUnset(gateway), this)) return true;
        dx.FailShown();
        return false;
      });
  OptionalAddress(binder, wins, &Record::wins)
      .EnabledWhen(on)
      .WarnInPlace([wins](const QString&) { return ZeroOrHost(wins); }, QStringLiteral("Please input valid WINS."));
  OptionalAddress(binder, dns, &Record::dns)
      .EnabledWhen(on)
      .WarnInPlace([dns](const QString&) { return ZeroOrHost(dns); }, QStringLiteral("Please input valid DNS."));
  // The domain box needs both its pool's Enable choice and an owner other than the other pool.
  binder.Text(domain, &Record::domain)
      .NoDeviceTextCheck()
      .EnabledWhen([this, on, otherOwner] { return on() && owner_ != otherOwner; })
      .WarnInPlace(DomainChars, QStringLiteral("Invalid Domain Name!"));
}

// The row in editedRow_ is left out of the comparison. Cell text is compared with the given case
// rule: case-sensitive for IPs, case-insensitive for MACs.
bool CDhcpPage::Listed(int column, const QString& text, Qt::CaseSensitivity cs) const {
  for (int r = 0; r < staticList_->rowCount(); ++r)
    if (r != editedRow_ && staticList_->CellText(r, column).compare(text, cs) == 0) return true;
  return false;
}

// What showing the page does: the whole group again, behind the hold.
void CDhcpPage::Reread() {
  if (ReadOnShow()) ReadFromDevice(true);
}

// The result of apStyleModify goes only to CheckResult, so the busy period and the read follow
// even when that call fails. The function always returns true, so every caller reads.
bool CDhcpPage::ReadOnShow() {
  if (Handle()) CheckResult(apStyleModify(Handle(), kDhcpGroups, 0));
  BeginLongOperation(kBusyMs);
  return true;
}

// Each call asks for one part and passes null for the others. A failed step returns at once, and
// the parts after it keep what they showed before.
void CDhcpPage::OnGetDone() {
  int32_t state = 0, enable = 0, owner = 0;
  if (!CheckResult(apAdvDHCPGetSetting(Handle(), &state, &enable, &owner, nullptr, nullptr))) return;
  FillControl(state, enable, owner);
  auto pool = std::make_unique<AP_DHCP_DYNAMIC>();
  if (!CheckResult(apAdvDHCPGetSetting(Handle(), nullptr, nullptr, nullptr, pool.get(), nullptr))) return;
  FillDynamic(*pool);
  std::vector<AP_DHCP_STATIC> entries;
  if (!CheckResult(ReadTablePair(entries, [&](AP_TABLE_PAIR* pair) {
        return apAdvDHCPGetSetting(Handle(), nullptr, nullptr, nullptr, nullptr, pair);
      })))
    return;
  FillStatic(entries);
}

void CDhcpPage::FillControl(int32_t state, int32_t enable, int32_t owner) {
  // Both Enable lists may be changed only while the state the device reports is below 4.
  const bool switchable = state < 4;
  dynEnable_->setEnabled(switchable);
  stEnable_->setEnabled(switchable);
  // The device has a single enable flag, so both lists show the same choice. The blockers stop
  // ApplyRules from running on each change, and owner_ is set before the one ApplyRules call so
  // the domain boxes follow the new owner.
  const int index = enable ? 1 : 0;
  {
    const QSignalBlocker a(dynEnable_), b(stEnable_);
    dynEnable_->setCurrentIndex(index);
    stEnable_->setCurrentIndex(index);
  }
  owner_ = owner;
  ApplyRules();
}

void CDhcpPage::FillDynamic(const AP_DHCP_DYNAMIC& pool) {
  dynamic_.Load(pool);
  // A new static entry starts from the dynamic pool's settings.
  stMask_->setText(FieldText(pool.mask));
  stGateway_->setText(FieldText(pool.gateway));
  stWins_->setText(FieldText(pool.wins));
  stDns_->setText(FieldText(pool.dns));
  stDomain_->setText(FieldText(pool.domain));
}

void CDhcpPage::FillStatic(const std::vector<AP_DHCP_STATIC>& entries) {
  // The form and the list are refilled: the row remembered for Edit may be
  // another entry now, or none, so the next Save adds a new one.
  editedRow_ = kNoRow;
  stHost_->clear();
  stIp_->clear();
  stMac_->clear();
  for (CIpAddressCtrl* box : {stGateway_, stDns_, stWins_}) box->setText(Blanked(box->text()));
  staticList_->DeleteAllRows();
  for (const AP_DHCP_STATIC& e : entries) {
    const int row = staticList_->InsertRow(staticList_->rowCount(), QString::number(e.index));
    const QString texts[] = {FieldText(e.host), FieldText(e.mac),     FieldText(e.ip),
                             FieldText(e.mask), FieldText(e.gateway), FieldText(e.wins),
                             FieldText(e.dns),  FieldText(e.domain)};
    for (int c = 0; c < 8; ++c) staticList_->SetCellText(row, c + 1, texts[c]);
    staticList_->SetCellImage(row, kEditColumn, ActionIcon(kIconEdit));
    staticList_->SetCellImage(row, kDeleteColumn, ActionIcon(kIconDelete));
  }
}

void CDhcpPage::ApplyRules() {
  dynamic_.ApplyRules();
  static_.ApplyRules();
}

void CDhcpPage::OnDynamicSave() {
  // When the server is disabled, the pool is neither checked nor sent; only the control call with
  // 0 goes out.
  const bool enabling = dynEnable_->currentIndex() == 1;
  auto pool = std::make_unique<AP_DHCP_DYNAMIC>();
  if (enabling && !dynamic_.Save(*pool)) return;
  // The first pool to enable the server becomes the owner: 1 for the dynamic pool and 2 for the
  // static pool. An existing owner is kept.
  if (enabling && owner_ == 0) owner_ = 1;
  if (!CheckResult(apAdvDHCPServerControl(Handle(), enabling ? 1 : 0, owner_))) return;
  if (enabling && !CheckResult(apAdvDHCPDynamicSet(Handle(), pool.get()))) return;
  MarkChanged(kDhcpGroups);
  WriteToDevice(false);
  Reread();
}

void CDhcpPage::OnStaticSave() {
  const bool enabling = stEnable_->currentIndex() == 1;
  auto entry = std::make_unique<AP_DHCP_STATIC>();
  if (enabling && !static_.Save(*entry)) return;
  if (enabling && owner_ == 0) owner_ = 2;
  if (!CheckResult(apAdvDHCPServerControl(Handle(), enabling ? 1 : 0, owner_))) return;
  if (!enabling) {
    MarkChanged(kDhcpGroups);
    WriteToDevice(false);
    Reread();
    return;
  }
  // The edited row's number becomes the entry's index, and a new entry gets AP_DHCP_NEW_ENTRY.
  // editedRow_ is cleared before the call, so a failed add still leaves the form set for a new
  // entry.
  entry->index = editedRow_ == kNoRow ? AP_DHCP_NEW_ENTRY : editedRow_;
  editedRow_ = kNoRow;
  if (!CheckResult(apAdvDHCPStaticPoolAdd(Handle(), entry.get()))) return;
  MarkChanged(kDhcpGroups);
  WriteToDevice(true);
  Reread();
}

void CDhcpPage::OnListAction(CGridListCtrl* list, int column, int row) {
  // The static list is the page's only list with action icons.
  if ((list && list != staticList_) || row < 0 || row >= staticList_->rowCount()) return;
  if (column == kEditColumn) {
    // make_unique value-initializes the record, so every field starts zeroed. SetField copies each
    // cell into its field, bounded by that field's sizeof.
    auto entry = std::make_unique<AP_DHCP_STATIC>();
    char* const fields[] = {entry->host, entry->mac,     entry->ip,   entry->mask,
                            entry->gateway, entry->wins, entry->dns, entry->domain};
    const std::size_t widths[] = {sizeof entry->host,    sizeof entry->mac,  sizeof entry->ip,
                                  sizeof entry->mask,    sizeof entry->gateway, sizeof entry->wins,
                                  sizeof entry->dns,     sizeof entry->domain};
    for (int c = 0; c < 8; ++c) SetField(fields[c], widths[c], staticList_->CellText(row, c + 1));
    static_.Load(*entry);
    // Remembering the row makes the next static Save replace this entry and skips it in the
    // duplicate checks.
    editedRow_ = row;
    return;
  }
  if (column != kDeleteColumn) return;
  // Any answer other than Ok leaves the entry in place.
  if (CShellUi::Current().Message(this, QStringLiteral("Are you sure that you want to delete this entry ?"),
                                  QString::fromLatin1(kModuleTitle), QMessageBox::Question, 0,
                                  QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
    return;
  // The row number is the index given to the delete. The server control is then sent again with
  // the static Enable choice and owner 1.
  if (!CheckResult(apAdvDHCPStaticPoolDelete(Handle(), row))) return;
  if (!CheckResult(apAdvDHCPServerControl(Handle(), stEnable_->currentIndex() == 1 ? 1 : 0, 1))) return;
  MarkChanged(kDhcpGroups);
  WriteToDevice(true);
}

void CDhcpPage::OnSetDone(intptr_t) {
  if (ReadOnShow()) ReadFromDevice(true);
}

void CDhcpPage::RefreshLeases() {
  // The lists are emptied first, so a missing monitor or a failed read leaves them empty rather
  // than out of date.
  dynLeases_->DeleteAllRows();
  staticLeases_->DeleteAllRows();
  if (!monitor_) return;
  CallAsync([this](AP_CALLBACK cb, void* ctx) { return apSysMonitorRefresh(monitor_, 3, cb, ctx, AP_MODE_ASYNC); },
            [this](const CCompletion& done) { OnLeasesRead(done); });
}

void CDhcpPage::OnLeasesRead(const CCompletion& done) {
  if (done.status != 0) return;
  // The first query uses the zeroed record, with no buffers, to learn the two counts. The buffers
  // are then sized and the second query fills them.
  AP_DHCP_LEASE_QUERY query{};
  auto* asPair = reinterpret_cast<AP_TABLE_PAIR*>(&query);
  if (!CheckResult(apSysMonitorQueryInfor(monitor_, asPair))) return;
  // Each count is clamped to between 0 and kMaxTableRows, so a negative count from the device
  // gives no rows.
  const int dynCount = std::min(std::max(query.dynamicCount, 0), kMaxTableRows);
  const int stCount = std::min(std::max(query.staticCount, 0), kMaxTableRows);
  std::vector<AP_DHCP_LEASE> dyn(static_cast<size_t>(dynCount));
  std::vector<AP_DHCP_STATIC_LEASE> st(static_cast<size_t>(stCount));
  query.dynamicCount = dynCount;
  query.staticCount = stCount;
  query.dynamicBuffer = dyn.empty() ? nullptr : dyn.data();
  query.staticBuffer = st.empty() ? nullptr : st.data();
  // When both counts are zero, the second query is skipped and nothing is listed.
  if ((dynCount || stCount) && !CheckResult(apSysMonitorQueryInfor(monitor_, asPair))) return;
  // Never more rows than the library says it wrote, nor than there is room for.
  if (query.dynamicBuffer) dyn.resize(static_cast<size_t>(std::clamp(query.dynamicCount, 0, dynCount)));
  if (query.staticBuffer) st.resize(static_cast<size_t>(std::clamp(query.staticCount, 0, stCount)));
  for (const AP_DHCP_LEASE& l : dyn) {
    const int row = dynLeases_->InsertRow(dynLeases_->rowCount(), QString::number(l.index));
    dynLeases_->SetCellText(row, 1, FieldText(l.host));
    dynLeases_->SetCellText(row, 2, FieldText(l.mac));
    dynLeases_->SetCellText(row, 3, FieldText(l.ip));
    dynLeases_->SetCellText(row, 4, FieldText(l.leaseTime));
  }
  for (const AP_DHCP_STATIC_LEASE& l : st) {
    const int row = staticLeases_->InsertRow(staticLeases_->rowCount(), QString::number(l.index));
    staticLeases_->SetCellText(row, 1, FieldText(l.host));
    staticLeases_->SetCellText(row, 2, FieldText(l.mac));
    staticLeases_->SetCellText(row, 3, FieldText(l.ip));
  }
}
