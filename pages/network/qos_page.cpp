#include "pages/network/qos_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <algorithm>
#include <functional>
#include <memory>
#include <initializer_list>
#include <utility>

#include "shell/action_icons.h"
#include "shell/data_exchange.h"
#include "shell/device_text.h"
#include "shell/form_rows.h"
#include "shell/grid_list_ctrl.h"
#include "shell/ip_address_ctrl.h"
#include "shell/message_catalogue.h"
#include "shell/page_widgets.h"
#include "shell/record_fields.h"
#include "shell/scroll_manager.h"
#include "shell/shell_ui.h"
#include "shell/table_pair.h"
#include "shell/text_checks.h"
#include "shell/validators.h"

namespace {

constexpr const char* kAnyHost = "0.0.0.0";
constexpr int kMsgNameBlank = 61760;
constexpr int kMsgBadIp = 61761;
constexpr int kProtocolMin = 1;
constexpr int kProtocolMax = 999;
constexpr int kPortMin = 1;
constexpr int kPortMax = 65535;

// The protocol list: what choosing an entry puts in the number box (null:
// the box keeps its text and opens for typing) and whether ports apply.
struct ProtocolEntry {
  const char* text;
  const char* number;
  bool ports;
};
constexpr ProtocolEntry kProtocols[] = {
    {"Any", "256", false}, {"TCP", "6", true},  {"UDP", "17", true},
    {"Both", "257", true}, {"ICMP", "1", false}, {"Other", nullptr, false},
};
constexpr int kProtocolCount = static_cast<int>(std::size(kProtocols));

// Priority list entries, top to bottom; the device code is 3 minus the position.
const char* const kPriorities[] = {"Backgroud(BK)", "Best Effort(BE)", "Video(VI)", "Voice(VO)"};
constexpr int kPriorityCount = static_cast<int>(std::size(kPriorities));

QLineEdit* Box(QWidget* parent, const char* name, int maxLength, bool digits) {
  auto* e = Named<QLineEdit>(parent, name);
  e->setMaxLength(maxLength);
  if (digits) {
    static const QRegularExpression kDigits(QStringLiteral("^[0-9]*$"));
    e->setValidator(new QRegularExpressionValidator(kDigits, e));
  }
  return e;
}

bool SameNetwork(const QString& a, const QString& b) {
  return (DottedToNumber(a) & 0xFFFFFF00u) == (DottedToNumber(b) & 0xFFFFFF00u);
}

// Fails a range check: the message with the exclamation icon, the focus on
// `box` (the range's last box).
bool FailRange(CDataExchange& dx, QLineEdit* box, const char* text) {
  dx.SetCurrent(box);
  dx.Fail(QString::fromLatin1(text), 0);
  return false;
}

// One address box of a host range.  A range with "0.0.0.0" at either end
// is any host and shows as two blank boxes.  Saving takes the box's text;
// its numbers over 255 are refused only while `checked` holds.
CBinderBase::Row& HostBox(CRecordBinder<AP_QOS_RULE>& binder, QLineEdit* box, char (AP_QOS_RULE::*field)[256],
                          char (AP_QOS_RULE::*first)[256], char (AP_QOS_RULE::*last)[256],
                          std::function<bool()> checked) {
  return binder.Custom({box}, [box, field, first, last, checked](CDataExchange& dx, AP_QOS_RULE& r, QString& text) {
    if (dx.IsLoading()) {
      const bool any = FieldText(r.*first) == QLatin1String(kAnyHost) || FieldText(r.*last) == QLatin1String(kAnyHost);
      box->setText(any ? QString() : FieldText(r.*field));
      return;
    }
    dx.Text(box, text);
    if (checked()) ValidateAddressBox(dx, qobject_cast<CIpAddressCtrl*>(box));
    SetField(r.*field, text);
  });
}

// A port box: 0 is no port and shows blank; saving takes the leading digits
// (Decimal), which are what the checks see.
CBinderBase::Row& PortBox(CRecordBinder<AP_QOS_RULE>& binder, QLineEdit* box, int32_t AP_QOS_RULE::*field) {
  return binder.Custom({box}, [box, field](CDataExchange& dx, AP_QOS_RULE& r, QString& text) {
    dx.SetCurrent(box);
    if (dx.IsLoading()) {
      box->setText(r.*field == 0 ? QString() : QString::number(r.*field));
      return;
    }
    const long long port = Decimal(box->text());
    r.*field = static_cast<int32_t>(port);
    text = QString::number(port);
  });
}

}  // namespace

CQosPage::CQosPage(AP_HANDLE session, QWidget* parent)
    : CDevicePage(kQosPageId, parent),
      status_(Named<QComboBox>(this, "qosStatus")),
      http_(Named<QCheckBox>(this, "http")),
      automatic_(Named<QCheckBox>(this, "automatic")),
      name_(Box(this, "name", 32, false)),
      priority_(Named<QComboBox>(this, "priority")),
      protocol_(Named<QComboBox>(this, "protocol")),
      protocolNumber_(Box(this, "protocolNumber", 3, true)),
      host1First_(Named<CIpAddressCtrl>(this, "host1First")),
      host1Last_(Named<CIpAddressCtrl>(this, "host1Last")),
      port1First_(Box(this, "port1First", 5, true)),
      port1Last_(Box(this, "port1Last", 5, true)),
      host2First_(Named<CIpAddressCtrl>(this, "host2First")),
      host2Last_(Named<CIpAddressCtrl>(this, "host2Last")),
      port2First_(Box(this, "port2First", 5, true)),
      port2Last_(Box(this, "port2Last", 5, true)),
      add_(Named<QPushButton>(this, "add")),
      clear_(Named<QPushButton>(this, "clear")),
      list_(Named<CGridListCtrl>(this, "ruleList")),
      save_(Named<QPushButton>(this, "save")),
      classifierGroup_(new QGroupBox(QStringLiteral("Priority Classifiers"), this)),
      ruleGroup_(new QGroupBox(QStringLiteral("Add QoS Rule"), this)),
      listGroup_(new QGroupBox(QStringLiteral("QoS Rules List"), this)),
      parameters_(this),
      rule_(this) {
  status_->addItems({QStringLiteral("Disable"), QStringLiteral("Enable")});
  http_->setText(QStringLiteral("HTTP "));
  automatic_->setText(QStringLiteral("Automatic "));
  for (const char* p : kPriorities) priority_->addItem(QString::fromLatin1(p));
  for (const ProtocolEntry& p : kProtocols) protocol_->addItem(QString::fromLatin1(p.text));
  add_->setText(QStringLiteral("Add"));
  clear_->setText(QStringLiteral("Clear"));
  save_->setText(QStringLiteral("Save"));

  // ---- layout ----
  QWidget* body = PageBody(this);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(10, 10, 10, 10);
  {
    auto* statusLine = new QWidget;
    column->addWidget(statusLine);
    CFormGrid status(statusLine);
    status.Row(QStringLiteral("QoS(Quality of Service)"), status_, 120);
  }
  column->addWidget(classifierGroup_);
  {
    auto* line = new QHBoxLayout(classifierGroup_);
    line->addWidget(http_);
    line->addWidget(automatic_);
    line->addWidget(new QLabel(QStringLiteral("(default if not matched by anything else) ")));
    line->addStretch(1);
  }
  column->addWidget(ruleGroup_);
  {
    CFormGrid rows(ruleGroup_);
    rows.Row(QStringLiteral("Name "), name_, 322);
    rows.Row(QStringLiteral("Priority "), priority_, 150);
    rows.Row(QStringLiteral("Protocol"), {protocol_, protocolNumber_});
    protocol_->setMinimumWidth(150);
    protocolNumber_->setMaximumWidth(60);
    const struct {
      const char* label;
      QLineEdit* first;
      QLineEdit* last;
    } kRanges[] = {{"Host 1 IP Range ", host1First_, host1Last_},
                   {"Host 1 Port Range ", port1First_, port1Last_},
                   {"Host 2 IP Range ", host2First_, host2Last_},
                   {"Host 2 Port Range ", port2First_, port2Last_}};
    for (const auto& r : kRanges) {
      r.last->setAccessibleName(QString::fromLatin1(r.label).trimmed() + QStringLiteral(" (last)"));
      r.first->setMinimumWidth(150);
      r.last->setMinimumWidth(150);
      rows.Row(QString::fromLatin1(r.label), {r.first, new QLabel(QStringLiteral("-")), r.last});
    }
    rows.Skip(6);
    rows.Field({add_, clear_});
  }
  column->addWidget(listGroup_);
  {
    auto* inList = new QVBoxLayout(listGroup_);
    list_->setMinimumSize(670, 214);
    inList->addWidget(list_);
  }
  {
    auto* line = new QHBoxLayout;
    line->addWidget(save_);
    line->addStretch(1);
    column->addLayout(line);
  }
  column->addSpacing(20);
  FitBody(body, ScrollManager());

  // ---- rule list ----
  const struct {
    const char* text;
    int width;
  } kColumns[] = {{"Name", 100},   {"Priority", 65}, {"Host 1 IP Range", 135}, {"Host 2 IP Range ", 135},
                  {"Protocol / Ports ", 120}, {"Index", 0}, {"Edit", 50}, {"Delete", 50}};
  for (int i = 0; i < static_cast<int>(std::size(kColumns)); ++i)
    list_->InsertColumn(i, QString::fromLatin1(kColumns[i].text), kColumns[i].width);
  list_->SetCheckBoxes(true);
  list_->SetActionColumns(kEditColumn, kDeleteColumn);
  list_->horizontalHeader()->setSectionsClickable(false);

  connect(status_, &QComboBox::currentIndexChanged, this, [this] { ApplyStatus(); });
  connect(protocol_, &QComboBox::currentIndexChanged, this, [this] { ApplyProtocol(); });
  connect(add_, &QPushButton::clicked, this, &CQosPage::OnAdd);
  connect(clear_, &QPushButton::clicked, this, &CQosPage::OnClear);
  connect(save_, &QPushButton::clicked, this, &CQosPage::OnSave);

  BindRows();
  SetHandle(apAdvQosOpen(session, 0));
  OnClear();
  ApplyStatus();
}

bool CQosPage::ReadOnShow() {
  if (Handle()) CheckResult(apStyleModify(Handle(), kReadGroups, 0));
  BeginLongOperation(kReadBusyMs);
  OnClear();
  return true;
}

void CQosPage::OnGetDone() {
  int32_t status = 0, http = 0, automatic = 0, mode = 0;
  if (!CheckResult(apAdvQosParaGet(Handle(), &status, &http, &automatic, &mode))) return;
  {
    // Only 1 is on; the enabling follows once the list is filled.
    const CParameters read{status == 1 ? 1 : 0, http == 1 ? 1 : 0, automatic == 1 ? 1 : 0};
    const QSignalBlocker block(status_);
    parameters_.Load(read);
  }

  rules_.clear();
  if (!CheckResult(ReadTablePair(rules_, [&](AP_TABLE_PAIR* pair) { return apAdvQosListGet(Handle(), pair); })))
    rules_.clear();
  FillList();

  if (mode >= 1 && mode <= 3) {
    status_->setEnabled(true);
  } else if (mode == 4 || mode == 5) {
    const QSignalBlocker block(status_);
    status_->setCurrentIndex(0);
    status_->setEnabled(false);
  }
  ApplyStatus();
  OnClear();
}

void CQosPage::FillList() {
  list_->DeleteAllRows();
  for (const AP_QOS_RULE& r : rules_) {
    const QString name = FieldText(r.name);
    if (name.isEmpty()) break;  // the first empty slot ends the rules
    const int row = list_->InsertRow(list_->rowCount(), name);
    list_->SetCellText(row, 1, PriorityText(r.priority));
    list_->SetCellText(row, 2, RangeText(r.host1Start, r.host1End));
    list_->SetCellText(row, 3, RangeText(r.host2Start, r.host2End));
    list_->SetCellText(row, 4, ProtocolPortsText(r));
    list_->SetCellText(row, kIndexColumn, QString::number(r.index));
    list_->SetCellImage(row, kEditColumn, ActionIcon(kIconEdit));
    list_->SetCellImage(row, kDeleteColumn, ActionIcon(kIconDelete));
    list_->SetChecked(row, r.enabled == 1);
  }
  // Worked out on every read, so deleting rules opens "Add" again.
  tableFull_ = list_->rowCount() > kFullRows;
}

QString CQosPage::PriorityText(int32_t code) {
  switch (code) {
    case 0: return QStringLiteral("Voice");
    case 1: return QStringLiteral("Video");
    case 2: return QStringLiteral("Best Effort");
    default: return QStringLiteral("Backgroud");
  }
}

QString CQosPage::RangeText(const char* first, const char* last) {
  const QString a = FieldText(first, sizeof AP_QOS_RULE::host1Start);
  if (a == QLatin1String(kAnyHost)) return QStringLiteral("Any");
  return QStringLiteral("%1 - %2").arg(a, FieldText(last, sizeof AP_QOS_RULE::host1End));
}

QString CQosPage::ProtocolPortsText(const AP_QOS_RULE& r) {
  QString text = r.protocolIndex >= 1 && r.protocolIndex < kProtocolCount
                     ? QString::fromLatin1(kProtocols[r.protocolIndex].text)
                     : QStringLiteral("Any");
  const std::pair<int32_t, int32_t> ports[] = {{r.host1PortStart, r.host1PortEnd}, {r.host2PortStart, r.host2PortEnd}};
  for (const auto& [first, last] : ports) {
    if (first == 0)
      text += QStringLiteral(" / Any");
    else
      text = QStringLiteral("%1 / %2-%3").arg(text, QString::number(first), QString::number(last));
  }
  return text;
}

void CQosPage::ApplyProtocol() {
  const int p = protocol_->currentIndex();
  const bool on = status_->currentIndex() == 1;
  if (p < 0 || p >= kProtocolCount) {
    for (QWidget* w : {static_cast<QWidget*>(protocolNumber_), static_cast<QWidget*>(port1First_),
                       static_cast<QWidget*>(port1Last_), static_cast<QWidget*>(port2First_),
                       static_cast<QWidget*>(port2Last_)})
      w->setEnabled(false);
    return;
  }
  const ProtocolEntry& e = kProtocols[p];
  if (e.number) protocolNumber_->setText(QString::fromLatin1(e.number));
  protocolNumber_->setEnabled(on && !e.number);
  for (QLineEdit* box : {port1First_, port1Last_, port2First_, port2Last_}) box->setEnabled(on && e.ports);
}

void CQosPage::SetRowsCheckable(bool on) {
  for (int row = 0; row < list_->rowCount(); ++row) {
    QTableWidgetItem* it = list_->item(row, 0);
    if (!it) continue;
    it->setFlags(on ? it->flags() | Qt::ItemIsUserCheckable : it->flags() & ~Qt::ItemIsUserCheckable);
  }
}

void CQosPage::ApplyStatus() {
  const bool on = status_->currentIndex() == 1;
  for (QWidget* w : std::initializer_list<QWidget*>{http_, automatic_, name_, priority_, protocol_, host1First_,
                                                    host1Last_, host2First_, host2Last_})
    w->setEnabled(on);
  if (on) {
    ApplyProtocol();
    clear_->setEnabled(true);
    add_->setEnabled(!tableFull_);
    list_->setEnabled(true);
  } else {
    for (QWidget* w : std::initializer_list<QWidget*>{protocolNumber_, port1First_, port1Last_, port2First_,
                                                      port2Last_, add_, clear_})
      w->setEnabled(false);
  }
  // While QoS is off the rules' check boxes do not change.
  SetRowsCheckable(on);
}

void CQosPage::OnClear() {
  name_->clear();
  {
    const QSignalBlocker a(priority_), b(protocol_);
    priority_->setCurrentIndex(0);
    protocol_->setCurrentIndex(0);
  }
  protocolNumber_->setText(QStringLiteral("256"));
  for (QLineEdit* box : std::initializer_list<QLineEdit*>{host1First_, host1Last_, port1First_, port1Last_,
                                                          host2First_, host2Last_, port2First_, port2Last_})
    box->clear();
  editing_ = false;
  ruleCheck_ = true;
  ApplyProtocol();
}

// The parameters and the rule form, in the order Add and Save check them.
// Save checks only the protocol number; Add checks the whole form, the
// second box of a host range only when both are filled and host 2 only
// with a first address.
void CQosPage::BindRows() {
  parameters_.ComboIndex("qosStatus", &CParameters::status);
  parameters_.CheckBox("http", &CParameters::http);
  parameters_.CheckBox("automatic", &CParameters::automatic);

  auto rule = [this] { return ruleCheck_; };
  auto both = [](CIpAddressCtrl* a, CIpAddressCtrl* b) { return !a->IsBlank() && !b->IsBlank(); };
  rule_.Int("protocolNumber", &AP_QOS_RULE::protocol).Range(kProtocolMin, kProtocolMax);
  rule_.Text("name", &AP_QOS_RULE::name)
      .NoDeviceTextCheck()
      .CheckWhen(rule)
      .Check([this](CDataExchange& dx, const QString& name) { return ValidateDeviceText(dx, name, FieldName(name_)); })
      .Check(ValidateNotBlank, kMsgNameBlank);
  auto host1Last = [this, rule, both] { return rule() && both(host1First_, host1Last_); };
  auto host2 = [this, rule] { return rule() && !host2First_->IsBlank(); };
  auto host2Last = [this, rule, both] { return rule() && both(host2First_, host2Last_); };
  using Address = char(AP_QOS_RULE::*)[256];
  const struct {
    CIpAddressCtrl* box;
    Address field, first, last;
    std::function<bool()> checked;
  } hosts[] = {
      {host1First_, &AP_QOS_RULE::host1Start, &AP_QOS_RULE::host1Start, &AP_QOS_RULE::host1End, rule},
      {host1Last_, &AP_QOS_RULE::host1End, &AP_QOS_RULE::host1Start, &AP_QOS_RULE::host1End, host1Last},
      {host2First_, &AP_QOS_RULE::host2Start, &AP_QOS_RULE::host2Start, &AP_QOS_RULE::host2End, host2},
      {host2Last_, &AP_QOS_RULE::host2End, &AP_QOS_RULE::host2Start, &AP_QOS_RULE::host2End, host2Last},
  };
  for (const auto& h : hosts)
    HostBox(rule_, h.box, h.field, h.first, h.last, h.checked).CheckWhen(h.checked).Check(ValidateIp, kMsgBadIp);
  // A port box counts once it holds a number above 0.
  const std::pair<QLineEdit*, int32_t AP_QOS_RULE::*> ports[] = {{port1First_, &AP_QOS_RULE::host1PortStart},
                                                                  {port1Last_, &AP_QOS_RULE::host1PortEnd},
                                                                  {port2First_, &AP_QOS_RULE::host2PortStart},
                                                                  {port2Last_, &AP_QOS_RULE::host2PortEnd}};
  for (const auto& [box, field] : ports)
    PortBox(rule_, box, field)
        .CheckWhen([rule, box = box] { return rule() && Decimal(box->text()) > 0; })
        .Range(kPortMin, kPortMax);
  // The priority list runs from background down to voice: the device's
  // code is 3 minus the position, a code outside voice to best effort
  // selects the top.
  rule_.Custom({priority_}, [this](CDataExchange& dx, AP_QOS_RULE& r, QString& text) {
    if (dx.IsLoading()) {
      priority_->setCurrentIndex(r.priority >= 0 && r.priority <= 2 ? 3 - r.priority : 0);
      return;
    }
    const int p = priority_->currentIndex();
    r.priority = p >= 0 && p < kPriorityCount ? 3 - p : 3;
  });
  // Showing a rule's protocol leaves the number box as the rule has it.
  rule_.Custom({protocol_}, [this](CDataExchange& dx, AP_QOS_RULE& r, QString& text) {
    if (dx.IsLoading()) {
      const QSignalBlocker block(protocol_);
      protocol_->setCurrentIndex(r.protocolIndex >= 0 && r.protocolIndex < kProtocolCount ? r.protocolIndex : 0);
      return;
    }
    r.protocolIndex = std::max(protocol_->currentIndex(), 0);
  });
}

QStringList CQosPage::UnboundNames() const { return parameters_.Missing() + rule_.Missing(); }

void CQosPage::OnAdd() {
  ruleCheck_ = true;
  // A blank last box stands for the first: a range of one.
  auto lastOr = [](const QLineEdit* last, const QString& first) { return last->text().trimmed().isEmpty() ? first : last->text(); };
  // The port boxes are open for TCP, UDP and both (not read from the boxes
  // themselves: a box also reads as closed while the frame is busy).
  const int chosen = protocol_->currentIndex();
  const bool portsApply = chosen >= 0 && chosen < kProtocolCount && kProtocols[chosen].ports;
  struct Range {
    QString first, last;
    long long portFirst, portLast;
  };
  Range hosts[2];
  // After the form's rows: each host's address range, then its port range.
  auto ranges = [&](CDataExchange& dx, const AP_QOS_RULE&) {
    for (int h = 0; h < 2; ++h) {
      QLineEdit* first = h == 0 ? host1First_ : host2First_;
      QLineEdit* last = h == 0 ? host1Last_ : host2Last_;
      QLineEdit* pFirst = h == 0 ? port1First_ : port2First_;
      QLineEdit* pLast = h == 0 ? port1Last_ : port2Last_;
      Range& r = hosts[h];
      // Host 2 without a first address is any host, whatever its last box holds.
      const bool any = first->text().trimmed().isEmpty();
      r.first = any ? QString::fromLatin1(kAnyHost) : first->text();
      r.last = any ? QString::fromLatin1(kAnyHost) : lastOr(last, r.first);
      r.portFirst = Decimal(pFirst->text());
      r.portLast = pLast->text().trimmed().isEmpty() ? r.portFirst : Decimal(pLast->text());
      if ((h == 0 || !any) && (DottedToNumber(r.last) < DottedToNumber(r.first) || !SameNetwork(r.first, r.last)))
        return static_cast<void>(FailRange(dx, last, "Invalid IP range."));
      if (portsApply && r.portLast < r.portFirst) return static_cast<void>(FailRange(dx, pLast, "Invalid Port range"));
    }
  };
  auto rule = std::make_unique<AP_QOS_RULE>();
  if (!rule_.Save(*rule, ranges)) return;

  int32_t slot = 0;
  if (editing_) {
    slot = editedIndex_;
  } else if (rules_.empty()) {
    slot = 1;
  } else {
    for (const AP_QOS_RULE& r : rules_)
      if (FieldText(r.name).isEmpty()) {
        slot = r.index;
        break;
      }
  }
  if (slot <= 0) {
    // Every slot of the device's table holds a rule: none is replaced.
    CShellUi::Show(this, QStringLiteral("The QoS rules list is full."), QMessageBox::Warning);
    return;
  }

  // What the form does not say directly: the slot, a new rule on, blank
  // boxes as any host or a range of one, and the counts of each range.
  rule->index = slot;
  rule->enabled = 1;
  SetField(rule->host1Start, hosts[0].first);
  SetField(rule->host1End, hosts[0].last);
  rule->host1Count = LastOctet(hosts[0].last) - LastOctet(hosts[0].first) + 1;
  rule->host1PortStart = static_cast<int32_t>(hosts[0].portFirst);
  rule->host1PortEnd = static_cast<int32_t>(hosts[0].portLast);
  rule->host1PortCount = rule->host1PortEnd - rule->host1PortStart + 1;
  SetField(rule->host2Start, hosts[1].first);
  SetField(rule->host2End, hosts[1].last);
  rule->host2Count = LastOctet(hosts[1].last) - LastOctet(hosts[1].first) + 1;
  rule->host2PortStart = static_cast<int32_t>(hosts[1].portFirst);
  rule->host2PortEnd = static_cast<int32_t>(hosts[1].portLast);
  rule->host2PortCount = rule->host2PortEnd - rule->host2PortStart + 1;
  rule->protocol = static_cast<int32_t>(Decimal(protocolNumber_->text()));

  auto parameters = std::make_unique<CParameters>();
  parameters_.Save(*parameters);
  if (!CheckResult(apStyleModify(Handle(), kRuleGroups, 1))) return;
  if (!CheckResult(apAdvQosRuleEdit(Handle(), *rule))) return;
  if (!CheckResult(apAdvQosParaSet(Handle(), parameters->status, parameters->http, parameters->automatic))) return;
  Write(kRuleGroups);
}

void CQosPage::OnSave() {
  editing_ = false;
  ruleCheck_ = false;
  auto form = std::make_unique<AP_QOS_RULE>();
  const bool passed = rule_.Save(*form);
  ruleCheck_ = true;
  if (!passed) return;
  auto parameters = std::make_unique<CParameters>();
  parameters_.Save(*parameters);
  const bool on = parameters->status == 1;
  if (!parameters->http && !parameters->automatic && list_->rowCount() == 0)
    CShellUi::Show(this, QStringLiteral("All traffic will be treated as priority of 'Best Effort'\n because of "
                                        "priority classifier specified and empty rule table."));
  if (!CheckResult(apAdvQosParaSet(Handle(), parameters->status, parameters->http, parameters->automatic))) return;
  uint32_t groups = kParameterGroups;
  if (list_->rowCount() > 0 && on) {
    const int rows = std::min(list_->rowCount(), static_cast<int>(rules_.size()));
    for (int row = 0; row < rows; ++row) {
      AP_QOS_RULE rule = rules_[static_cast<size_t>(row)];
      rule.enabled = list_->IsChecked(row) ? 1 : 0;
      if (!CheckResult(apAdvQosRuleEdit(Handle(), rule))) return;
    }
    groups = kRuleGroups | kParameterGroups;
  }
  if (!CheckResult(apStyleModify(Handle(), groups, 1))) return;
  Write(groups);
}

void CQosPage::Write(uint32_t groups) {
  MarkChanged(static_cast<int>(groups));
  WriteToDevice(true);
  BeginLongOperation(kWriteBusyMs);
  ruleCheck_ = true;
}

void CQosPage::OnListAction(CGridListCtrl* list, int column, int row) {
  if ((list && list != list_) || row < 0 || row >= list_->rowCount()) return;
  const int index = list_->CellText(row, kIndexColumn).toInt();
  if (column == kEditColumn) {
    if (index < 1 || static_cast<size_t>(index) > rules_.size()) return;
    editing_ = true;
    editedIndex_ = index;
    rule_.Load(rules_[static_cast<size_t>(index - 1)]);
    ApplyStatus();
    return;
  }
  if (column != kDeleteColumn) return;
  if (CShellUi::Current().Message(this, QStringLiteral("Are you sure that you want to delete this entry ?"),
                                  QString::fromLatin1(kModuleTitle), QMessageBox::Question, 0,
                                  QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
    return;
  if (!CheckResult(apStyleModify(Handle(), kDeleteGroups, 1))) return;
  if (!CheckResult(apAdvQosRuleDel(Handle(), index))) return;
  Write(kDeleteGroups);
}

void CQosPage::OnSetDone(intptr_t) {
  if (Handle() && CheckResult(apStyleModify(Handle(), kReadGroups, 0))) ReadFromDevice(true);
}
