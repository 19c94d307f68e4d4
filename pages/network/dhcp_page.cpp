#include "pages/network/dhcp_page.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <algorithm>
#include <memory>

#include "shell/page_widgets.h"
#include "shell/action_icons.h"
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

constexpr int kBusyMs = 500;
constexpr const char* kUnset = "0.0.0.0";

QLineEdit* Edit(QWidget* parent, const char* name, int maxLength) {
  auto* e = Named<QLineEdit>(parent, name);
  e->setMaxLength(maxLength);
  return e;
}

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
  for (QChar c : text)
    if (!IsEmailChar(c)) return false;
  return true;
}

}  // namespace

CDhcpPage::CDhcpPage(AP_HANDLE session, QWidget* parent)
    : CDevicePage(kDhcpPageId, parent), tabs_(Named<QTabWidget>(this, "tabs")) {
  auto* dyn = new QWidget;
  auto* st = new QWidget;
  auto* cur = new QWidget;
  tabs_->addTab(dyn, QStringLiteral("Dynamic Pool Settings"));
  tabs_->addTab(st, QStringLiteral("Static Pool Settings"));
  tabs_->addTab(cur, QStringLiteral("Current IP List"));
  tabs_->setGeometry(10, 10, 640, 620);
  // Taller than the view: the page scrolls to the tabs' lower edge.
  ScrollManager()->SetDisplaySize(tabs_->geometry().right() + 11, tabs_->geometry().bottom() + 11);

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
    auto* control = new QGroupBox(QStringLiteral("DHCP Server Control"), dyn);
    control->setGeometry(10, 8, 600, 60);
    auto* pool = new QGroupBox(QStringLiteral("Dynamic Pool Settings"), dyn);
    pool->setGeometry(10, 72, 600, 370);
    control->lower();
    pool->lower();
    CFormRows::Layout l;
    l.top = 28;
    l.labelWidth = 220;
    l.fieldX = 250;
    l.step = 34;
    CFormRows rows(dyn, l);
    rows.Row(QStringLiteral("Function Enable/Disable "), dynEnable_);
    rows.Skip(34);
    rows.Row(QStringLiteral("IP Assigned From"), dynStart_);
    rows.Row(QStringLiteral("The Range of Pool (1-254)"), dynRange_, 60);
    rows.Row(QStringLiteral("Subnet Mask"), dynMask_);
    rows.Row(QStringLiteral("Gateway"), dynGateway_);
    rows.Row(QStringLiteral("WINS"), dynWins_);
    rows.Row(QStringLiteral("DNS"), dynDns_);
    rows.Row(QStringLiteral("Domain Name"), dynDomain_);
    rows.Row(QStringLiteral("Lease Time (60 - 31536000 sec)"), dynLease_, 100);
    rows.Skip(12);
    rows.Field(dynSave_, 90, 28);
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
    auto* control = new QGroupBox(QStringLiteral("DHCP Server Control"), st);
    control->setGeometry(10, 8, 600, 56);
    auto* pool = new QGroupBox(QStringLiteral("Static Pool Setting "), st);
    pool->setGeometry(10, 66, 600, 336);
    control->lower();
    pool->lower();
    CFormRows::Layout l;
    l.top = 26;
    l.labelWidth = 200;
    l.fieldX = 230;
    l.step = 30;
    CFormRows rows(st, l);
    rows.Row(QStringLiteral("Function Enable/Disable "), stEnable_);
    rows.Skip(28);
    rows.Row(QStringLiteral("Host Name "), stHost_);
    rows.Row(QStringLiteral("Assigned IP "), stIp_);
    rows.Row(QStringLiteral("Assigned MAC Address"), stMac_);
    rows.Row(QStringLiteral("Subnet Mask "), stMask_);
    rows.Row(QStringLiteral("Gateway "), stGateway_);
    rows.Row(QStringLiteral("WINS"), stWins_);
    rows.Row(QStringLiteral("DNS "), stDns_);
    rows.Row(QStringLiteral("Domain Name "), stDomain_);
    rows.Field(stSave_, 90, 26);
    staticList_->setGeometry(10, rows.Bottom() + 16, 600, 170);
  }
  const struct {
    const char* text;
    int width;
  } kStaticColumns[] = {{"Index", 0},       {"Host Name", 105}, {"MAC Address", 115}, {"IP Address", 105},
                        {"Mask", 0},        {"GateWay", 0},     {"Wins", 0},          {"Dns", 0},
                        {"Domain Name", 0}, {"Edit", 60},       {"Delete", 60}};
  for (int i = 0; i < 11; ++i)
    staticList_->InsertColumn(i, QString::fromLatin1(kStaticColumns[i].text), kStaticColumns[i].width);
  staticList_->SetActionColumns(kEditColumn, kDeleteColumn);

  // ---- current IP list tab ----
  dynLeases_ = Named<CGridListCtrl>(cur, "dynamicLeases");
  staticLeases_ = Named<CGridListCtrl>(cur, "staticLeases");
  {
    auto* dynLabel = new QLabel(QStringLiteral("Current DHCP Dynamic Pools"), cur);
    dynLabel->setGeometry(10, 8, 400, 20);
    dynLeases_->setGeometry(10, 30, 600, 250);
    auto* stLabel = new QLabel(QStringLiteral("Current DHCP Static Pools"), cur);
    stLabel->setGeometry(10, 290, 400, 20);
    staticLeases_->setGeometry(10, 312, 600, 250);
  }
  for (CGridListCtrl* list : {dynLeases_, staticLeases_}) {
    list->InsertColumn(0, QStringLiteral("Index"), 0);
    list->InsertColumn(1, QStringLiteral("Host Name"), 105);
    list->InsertColumn(2, QStringLiteral("Binding MAC Address"), 130);
    list->InsertColumn(3, QStringLiteral("Assigned IP Address"), 130);
  }
  dynLeases_->InsertColumn(4, QStringLiteral("Lease Time"), 105);

  connect(dynEnable_, &QComboBox::currentIndexChanged, this, [this] { ApplyRules(); });
  connect(stEnable_, &QComboBox::currentIndexChanged, this, [this] { ApplyRules(); });
  connect(dynSave_, &QPushButton::clicked, this, &CDhcpPage::OnDynamicSave);
  connect(stSave_, &QPushButton::clicked, this, &CDhcpPage::OnStaticSave);
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
    if (index == 2) RefreshLeases();
  });

  SetHandle(apAdvDHCPOpen(session, 0));
  monitor_ = apSysMonitorOpen(session, kLeaseMonitorKind, 0);
  SetSecondHandle(monitor_);
  ApplyRules();
}

// What showing the page does: the whole group again, behind the hold.
void CDhcpPage::Reread() {
  if (ReadOnShow()) ReadFromDevice(true);
}

bool CDhcpPage::ReadOnShow() {
  if (Handle()) CheckResult(apStyleModify(Handle(), kDhcpGroups, 0));
  BeginLongOperation(kBusyMs);
  return true;
}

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
  const bool switchable = state < 4;
  dynEnable_->setEnabled(switchable);
  stEnable_->setEnabled(switchable);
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
  dynStart_->setText(FieldText(pool.start));
  dynRange_->setText(QString::number(pool.range));
  dynMask_->setText(FieldText(pool.mask));
  dynGateway_->setText(Blanked(FieldText(pool.gateway)));
  dynWins_->setText(Blanked(FieldText(pool.wins)));
  dynDns_->setText(Blanked(FieldText(pool.dns)));
  dynDomain_->setText(FieldText(pool.domain));
  dynLease_->setText(QString::number(pool.leaseTime));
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
  const bool dyn = dynEnable_->currentIndex() == 1;
  for (QWidget* w : std::initializer_list<QWidget*>{dynStart_, dynRange_, dynMask_, dynGateway_, dynWins_, dynDns_,
                                                    dynLease_})
    w->setEnabled(dyn);
  dynDomain_->setEnabled(dyn && owner_ != 2);
  const bool st = stEnable_->currentIndex() == 1;
  for (QWidget* w : std::initializer_list<QWidget*>{stHost_, stIp_, stMac_, stMask_, stGateway_, stWins_, stDns_})
    w->setEnabled(st);
  stDomain_->setEnabled(st && owner_ != 1);
}

void CDhcpPage::Warn(const QString& text, const QString& caption) {
  CShellUi::Current().Message(this, text, caption, QMessageBox::Warning, 0, QMessageBox::Ok);
}

bool CDhcpPage::CheckCommon(const QString& ip, CIpAddressCtrl* mask, CIpAddressCtrl* gateway, CIpAddressCtrl* wins,
                            CIpAddressCtrl* dns, QLineEdit* domain) {
  if (!gateway->IsBlank() && !IsValidHostIp(gateway->text())) {
    Warn(QStringLiteral("Please input valid Gateway."));
    return false;
  }
  if (!CheckIpMaskGateway(ip, mask->text(), OrUnset(gateway), this)) return false;
  auto zeroOrHost = [](const CIpAddressCtrl* box) {
    const QString t = OrUnset(box);
    return t == QLatin1String(kUnset) || IsValidHostIp(t);
  };
  if (!zeroOrHost(wins)) {
    Warn(QStringLiteral("Please input valid WINS."));
    return false;
  }
  if (!zeroOrHost(dns)) {
    Warn(QStringLiteral("Please input valid DNS."));
    return false;
  }
  if (!DomainChars(domain->text())) {
    Warn(QStringLiteral("Invalid Domain Name!"));
    return false;
  }
  return true;
}

void CDhcpPage::OnDynamicSave() {
  const bool enabling = dynEnable_->currentIndex() == 1;
  if (enabling) {
    if (!CheckAddressBoxes(this, {dynStart_, dynMask_, dynGateway_, dynWins_, dynDns_})) return;
    const QString start = dynStart_->text();
    if (dynStart_->IsBlank() || !IsValidHostIp(start)) return Warn(QStringLiteral("Please input valid IP address"));
    const QString rangeText = dynRange_->text().trimmed();
    const long long range = Decimal(rangeText);
    if (rangeText.isEmpty() || range < 1 || range > 254)
      return Warn(QStringLiteral("Please input a number between 1 and 254."));
    if (LastOctet(start) + range > 255) return Warn(QStringLiteral("Invalid IP range!"), QStringLiteral("Error"));
    if (dynMask_->IsBlank() || !IsValidSubnetMask(dynMask_->text()))
      return Warn(QStringLiteral("Please input valid SubMask."));
    if (!CheckCommon(start, dynMask_, dynGateway_, dynWins_, dynDns_, dynDomain_)) return;
    const long long lease = Decimal(dynLease_->text());
    if (dynLease_->text().trimmed().isEmpty() || lease < 60 || lease > 31536000)
      return Warn(QStringLiteral("Please input a number between 60 and 31536000."), QStringLiteral("Error"));
  }
  if (enabling && owner_ == 0) owner_ = 1;
  if (!CheckResult(apAdvDHCPServerControl(Handle(), enabling ? 1 : 0, owner_))) return;
  if (enabling) {
    auto pool = std::make_unique<AP_DHCP_DYNAMIC>();
    SetField(pool->start, sizeof pool->start, dynStart_->text());
    pool->range = static_cast<int32_t>(Decimal(dynRange_->text()));
    SetField(pool->mask, sizeof pool->mask, dynMask_->text());
    SetField(pool->gateway, sizeof pool->gateway, OrUnset(dynGateway_));
    SetField(pool->wins, sizeof pool->wins, OrUnset(dynWins_));
    SetField(pool->dns, sizeof pool->dns, OrUnset(dynDns_));
    SetField(pool->domain, sizeof pool->domain, dynDomain_->text());
    pool->leaseTime = static_cast<int32_t>(Decimal(dynLease_->text()));
    if (!CheckResult(apAdvDHCPDynamicSet(Handle(), pool.get()))) return;
  }
  MarkChanged(kDhcpGroups);
  WriteToDevice(false);
  Reread();
}

void CDhcpPage::OnStaticSave() {
  const bool enabling = stEnable_->currentIndex() == 1;
  if (enabling) {
    const QString host = stHost_->text();
    if (host.isEmpty() || !DomainChars(host) || !HasNoEdgeBlank(host))
      return Warn(QStringLiteral("Invalid Host Name!"));
    if (!CheckAddressBoxes(this, {stIp_, stMask_, stGateway_, stWins_, stDns_})) return;
    const QString ip = stIp_->text();
    if (stIp_->IsBlank() || !IsValidHostIp(ip)) return Warn(QStringLiteral("Please input valid IP address"));
    for (int r = 0; r < staticList_->rowCount(); ++r)
      if (r != editedRow_ && staticList_->CellText(r, 3) == ip)
        return Warn(QStringLiteral(
            "There is a existent entry with the same IP Address.Please change the IP Address. "));
    stMac_->setText(stMac_->text().toUpper());
    const QString mac = stMac_->text();
    if (!IsValidMac(mac)) return Warn(QStringLiteral("Please input valid MAC."));
    for (int r = 0; r < staticList_->rowCount(); ++r)
      if (r != editedRow_ && staticList_->CellText(r, 2).compare(mac, Qt::CaseInsensitive) == 0)
        return Warn(QStringLiteral(
            "There is a existent entry with the same MAC Address.Please change the MAC Address. "));
    if (!IsValidSubnetMask(stMask_->text())) return Warn(QStringLiteral("Please input valid Submask."));
    if (!CheckCommon(ip, stMask_, stGateway_, stWins_, stDns_, stDomain_)) return;
  }
  if (enabling && owner_ == 0) owner_ = 2;
  if (!CheckResult(apAdvDHCPServerControl(Handle(), enabling ? 1 : 0, owner_))) return;
  if (!enabling) {
    MarkChanged(kDhcpGroups);
    WriteToDevice(false);
    Reread();
    return;
  }
  auto entry = std::make_unique<AP_DHCP_STATIC>();
  entry->index = editedRow_ == kNoRow ? AP_DHCP_NEW_ENTRY : editedRow_;
  SetField(entry->host, sizeof entry->host, stHost_->text());
  SetField(entry->mac, sizeof entry->mac, stMac_->text());
  SetField(entry->ip, sizeof entry->ip, stIp_->text());
  SetField(entry->mask, sizeof entry->mask, stMask_->text());
  SetField(entry->gateway, sizeof entry->gateway, OrUnset(stGateway_));
  SetField(entry->wins, sizeof entry->wins, OrUnset(stWins_));
  SetField(entry->dns, sizeof entry->dns, OrUnset(stDns_));
  SetField(entry->domain, sizeof entry->domain, stDomain_->text());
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
    stHost_->setText(staticList_->CellText(row, 1));
    stIp_->setText(staticList_->CellText(row, 3));
    stMac_->setText(staticList_->CellText(row, 2));
    stMask_->setText(staticList_->CellText(row, 4));
    stGateway_->setText(Blanked(staticList_->CellText(row, 5)));
    stWins_->setText(Blanked(staticList_->CellText(row, 6)));
    stDns_->setText(Blanked(staticList_->CellText(row, 7)));
    stDomain_->setText(staticList_->CellText(row, 8));
    editedRow_ = row;
    return;
  }
  if (column != kDeleteColumn) return;
  if (CShellUi::Current().Message(this, QStringLiteral("Are you sure that you want to delete this entry ?"),
                                  QString::fromLatin1(kModuleTitle), QMessageBox::Question, 0,
                                  QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
    return;
  if (!CheckResult(apAdvDHCPStaticPoolDelete(Handle(), row))) return;
  if (!CheckResult(apAdvDHCPServerControl(Handle(), stEnable_->currentIndex() == 1 ? 1 : 0, 1))) return;
  MarkChanged(kDhcpGroups);
  WriteToDevice(true);
}

void CDhcpPage::OnSetDone(intptr_t) {
  if (ReadOnShow()) ReadFromDevice(true);
}

void CDhcpPage::RefreshLeases() {
  dynLeases_->DeleteAllRows();
  staticLeases_->DeleteAllRows();
  if (!monitor_) return;
  CallAsync([this](AP_CALLBACK cb, void* ctx) { return apSysMonitorRefresh(monitor_, 3, cb, ctx, AP_MODE_ASYNC); },
            [this](const CCompletion& done) { OnLeasesRead(done); });
}

void CDhcpPage::OnLeasesRead(const CCompletion& done) {
  if (done.status != 0) return;
  AP_DHCP_LEASE_QUERY query{};
  auto* asPair = reinterpret_cast<AP_TABLE_PAIR*>(&query);
  if (!CheckResult(apSysMonitorQueryInfor(monitor_, asPair))) return;
  const int dynCount = std::min(std::max(query.dynamicCount, 0), kMaxTableRows);
  const int stCount = std::min(std::max(query.staticCount, 0), kMaxTableRows);
  std::vector<AP_DHCP_LEASE> dyn(static_cast<size_t>(dynCount));
  std::vector<AP_DHCP_STATIC_LEASE> st(static_cast<size_t>(stCount));
  query.dynamicCount = dynCount;
  query.staticCount = stCount;
  query.dynamicBuffer = dyn.empty() ? nullptr : dyn.data();
  query.staticBuffer = st.empty() ? nullptr : st.data();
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
