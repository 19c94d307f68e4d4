#include "pages/network/admin_page.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>

#include "shell/page_widgets.h"
#include "shell/action_icons.h"
#include "shell/data_exchange.h"
#include "shell/device_text.h"
#include "shell/grid_list_ctrl.h"
#include "shell/ip_address_ctrl.h"
#include "shell/scroll_manager.h"
#include "shell/shell_ui.h"
#include "shell/text_checks.h"
#include "shell/validators.h"

namespace {

constexpr int kMsgInvalidChars = 61451;
constexpr int kPanelWidth = 560;
constexpr int kPanelLeft = 10;
constexpr int kRangeDeleteColumn = 3;

const char* const kConflictText =
    "If Limit Administrator Status enable,VLAN status,WEB Redirection \nand Network Access protection status will "
    "be disable.";

// A label and its control on one line of a panel.
void Place(QWidget* panel, const QString& label, QWidget* control, int y, int width = 180) {
  auto* l = new QLabel(label, panel);
  l->setObjectName(QStringLiteral("label_") + control->objectName());
  l->setBuddy(control);  // names the field in messages about it
  l->setGeometry(30, y, 170, 22);
  control->setGeometry(210, y, width, 22);
}

QLineEdit* Box(QWidget* panel, const char* name, int maxLength, bool masked = false) {
  auto* e = Named<QLineEdit>(panel, name);
  e->setMaxLength(maxLength);
  if (masked) e->setEchoMode(QLineEdit::Password);
  return e;
}

}  // namespace

CAdminPanel::CAdminPanel(const QString& title, int expandedHeight, QWidget* parent)
    : QFrame(parent), title_(new QCheckBox(title, this)), expanded_(expandedHeight) {
  title_->setObjectName(QStringLiteral("panelTitle"));
  title_->setStyleSheet(QStringLiteral("QCheckBox { background-color: rgb(200, 200, 200); }"));
  title_->setGeometry(0, 0, kPanelWidth, 22);
  resize(kPanelWidth, kCollapsed);
}

void CAdminPanel::ShowBody() {
  const bool open = title_->isChecked();
  for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (child != title_) child->setVisible(open);
}

CAdminPage::CAdminPage(AP_HANDLE session, QWidget* parent) : CDevicePage(kAdminPageId, parent) {
  struct PanelDef {
    const char* name;
    const char* title;
    int height;
  };
  const PanelDef defs[] = {
      {"panelLimit", "Limit Administrator  ", 276}, {"panelName", "System Name Settings  ", 104},
      {"panelLogin", "Login Settings  ", 155},      {"panelConsole", "Console Settings  ", 123},
      {"panelSnmp", "SNMP Settings  ", 90},         {"panelPing", "Ping Control Setting  ", 69},
  };
  for (const PanelDef& d : defs) {
    auto* panel = new CAdminPanel(QString::fromLatin1(d.title), d.height, this);
    panel->setObjectName(QString::fromLatin1(d.name));
    panels_.push_back(panel);
  }
  // Panel 1: limits on administration.
  QWidget* p = panels_[0];
  limitVlan_ = Named<QCheckBox>(p, "limitVlan");
  limitVlan_->setText(QStringLiteral("Enable"));
  vid_ = Box(p, "vid", 4);
  limitIp_ = Named<QCheckBox>(p, "limitIp");
  limitIp_->setText(QStringLiteral("Enable"));
  from_ = Named<CIpAddressCtrl>(p, "rangeFrom");
  to_ = Named<CIpAddressCtrl>(p, "rangeTo");
  from_->setAccessibleName(QStringLiteral("IP Range From"));
  to_->setAccessibleName(QStringLiteral("IP Range To"));
  add_ = Named<QPushButton>(p, "add");
  add_->setText(QStringLiteral("Add"));
  ranges_ = Named<CGridListCtrl>(p, "rangeList");
  Place(p, QStringLiteral("Limit Administrator VLAN ID"), limitVlan_, 32, 70);
  vid_->setGeometry(290, 32, 60, 22);
  Place(p, QStringLiteral("Limit Administrator IP"), limitIp_, 62, 70);
  auto* rangeLabel = new QLabel(QStringLiteral("IP Range"), p);
  rangeLabel->setGeometry(30, 92, 170, 22);
  auto* fromLabel = new QLabel(QStringLiteral("From:"), p);
  fromLabel->setGeometry(110, 92, 40, 22);
  from_->setGeometry(150, 92, 130, 22);
  auto* toLabel = new QLabel(QStringLiteral("To:"), p);
  toLabel->setGeometry(290, 92, 30, 22);
  to_->setGeometry(320, 92, 130, 22);
  add_->setGeometry(460, 92, 70, 24);
  ranges_->InsertColumn(0, QStringLiteral("Item"), 50);
  ranges_->InsertColumn(1, QStringLiteral("From"), 120);
  ranges_->InsertColumn(2, QStringLiteral("To"), 120);
  ranges_->InsertColumn(kRangeDeleteColumn, QStringLiteral("Delete"), 60);
  ranges_->SetActionColumns(kRangeDeleteColumn, -1);
  ranges_->setGeometry(30, 126, 360, 140);
  // Panel 2: name and location.
  p = panels_[1];
  systemName_ = Box(p, "systemName", 32);
  location_ = Box(p, "location", 32);
  Place(p, QStringLiteral("System Name "), systemName_, 36);
  Place(p, QStringLiteral("Location"), location_, 68);
  // Panel 3: login.
  p = panels_[2];
  loginName_ = Box(p, "loginName", 64);
  oldPassword_ = Box(p, "oldPassword", 64, true);
  newPassword_ = Box(p, "newPassword", 64, true);
  confirmPassword_ = Box(p, "confirmPassword", 64, true);
  Place(p, QStringLiteral("Login Name "), loginName_, 32);
  Place(p, QStringLiteral("Old Password "), oldPassword_, 62);
  Place(p, QStringLiteral("New Password "), newPassword_, 92);
  Place(p, QStringLiteral("Confirm Password "), confirmPassword_, 122);
  // Panel 4: console.
  p = panels_[3];
  console_ = Named<QCheckBox>(p, "consoleStatus");
  console_->setText(QStringLiteral("Enable"));
  telnet_ = Named<QRadioButton>(p, "telnet");
  telnet_->setText(QStringLiteral("Telnet"));
  ssh_ = Named<QRadioButton>(p, "ssh");
  ssh_->setText(QStringLiteral("SSH"));
  timeout_ = Named<QComboBox>(p, "timeout");
  timeout_->addItems({QStringLiteral("1 Mins"), QStringLiteral("3 Mins"), QStringLiteral("5 Mins"),
                      QStringLiteral("10 Mins"), QStringLiteral("15 Mins"), QStringLiteral("Never")});
  Place(p, QStringLiteral("Status "), console_, 32, 80);
  Place(p, QStringLiteral("Console Protocol"), telnet_, 60, 80);
  ssh_->setGeometry(300, 60, 80, 22);
  Place(p, QStringLiteral("Timeout"), timeout_, 90, 100);
  // Panel 5: SNMP trap.
  p = panels_[4];
  trap_ = Named<QCheckBox>(p, "trapStatus");
  trap_->setText(QStringLiteral("Enable"));
  trapServer_ = Named<CIpAddressCtrl>(p, "trapServer");
  Place(p, QStringLiteral("Trap Status"), trap_, 30, 80);
  Place(p, QStringLiteral("Trap Server IP"), trapServer_, 58);
  // Panel 6: ping control, never placed or shown.
  p = panels_[5];
  ping_ = Named<QCheckBox>(p, "pingStatus");
  ping_->setText(QStringLiteral("Enable"));
  Place(p, QStringLiteral("Status"), ping_, 32, 80);
  p->hide();

  save_ = Named<QPushButton>(this, "save");
  save_->setText(QStringLiteral("Save"));

  for (size_t i = 0; i < 5; ++i) {
    CAdminPanel* panel = panels_[i];
    connect(panel->TitleBox(), &QCheckBox::toggled, this, [this, panel](bool on) {
      if (on)
        for (CAdminPanel* other : panels_)
          if (other != panel) other->Collapse();
      Restack();
    });
  }
  connect(limitVlan_, &QCheckBox::clicked, this, &CAdminPage::OnLimitVlanClicked);
  connect(limitIp_, &QCheckBox::toggled, this, &CAdminPage::UpdateEnabling);
  connect(console_, &QCheckBox::toggled, this, &CAdminPage::UpdateEnabling);
  connect(trap_, &QCheckBox::toggled, this, &CAdminPage::UpdateEnabling);
  connect(add_, &QPushButton::clicked, this, &CAdminPage::OnAddRange);
  connect(save_, &QPushButton::clicked, this, &CAdminPage::OnSave);

  Restack();
  UpdateEnabling();
  SetHandle(apSysAdministratorOpen(session, 0));
}

void CAdminPage::showEvent(QShowEvent* event) {
  if (!event->spontaneous())
    for (CAdminPanel* panel : panels_) panel->Collapse();
  CDevicePage::showEvent(event);
}

void CAdminPage::Restack() {
  int y = 10, total = 0;
  for (size_t i = 0; i < 5; ++i) {
    CAdminPanel* panel = panels_[i];
    panel->ShowBody();
    panel->setGeometry(kPanelLeft, y, kPanelWidth, panel->CurrentHeight());
    y += panel->CurrentHeight();
    total += panel->CurrentHeight();
  }
  save_->setGeometry(kPanelLeft + kPanelWidth - 100, y + 30, 80, 26);
  ScrollManager()->SetDisplaySize(kPanelWidth, total + 100);
}

void CAdminPage::UpdateEnabling() {
  vid_->setEnabled(limitVlan_->isChecked());
  const bool ip = limitIp_->isChecked();
  from_->setEnabled(ip);
  to_->setEnabled(ip);
  add_->setEnabled(ip);
  const bool console = console_->isChecked();
  telnet_->setEnabled(console);
  ssh_->setEnabled(console);
  timeout_->setEnabled(console);
  trapServer_->setEnabled(trap_->isChecked());
}

void CAdminPage::OnLimitVlanClicked() {
  UpdateEnabling();
  if (limitVlan_->isChecked() && (functionState_[0] || functionState_[1] || functionState_[2]))
    CShellUi::Show(this, QString::fromLatin1(kConflictText), QMessageBox::Warning);
}

int CAdminPage::VlanId() const {
  bool ok = false;
  const int id = vid_->text().trimmed().toInt(&ok);
  return ok && id >= 1 && id <= 4094 ? id : readVlanId_;
}

void CAdminPage::FillRanges(const QString& text) {
  ranges_->DeleteAllRows();
  const QStringList words = text.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
  for (int i = 0; i < kMaxRanges && 2 * i + 1 < words.size(); ++i) {
    const QString& from = words[2 * i];
    if (from.isEmpty() || from == QLatin1String("0.0.0.0")) continue;
    const int row = ranges_->InsertRow(ranges_->rowCount(), QString::number(i + 1));
    ranges_->SetCellText(row, 1, from);
    ranges_->SetCellText(row, 2, words[2 * i + 1]);
    ranges_->SetCellImage(row, kRangeDeleteColumn, ActionIcon(kIconDelete));
  }
}

void CAdminPage::OnGetDone() {
  AP_HANDLE h = Handle();
  int32_t vlanLimit = 0, vlanId = 1, ipLimit = 0, rangeCount = 0, trap = 0, console = 0, protocol = 0,
          timeout = 0, ping = 0;
  char ranges[512] = {}, name[256] = {}, location[256] = {}, login[256] = {}, password[256] = {},
       trapServer[30] = {};
  if (!CheckResult(apSysLimitAdminFunctionStatusGet(h, &functionState_[0], &functionState_[1], &functionState_[2],
                                                    &functionState_[3])) ||
      !CheckResult(apSysLimitAdministratorGet(h, &vlanLimit, &vlanId, &ipLimit, ranges, &rangeCount)) ||
      !CheckResult(apSysNameSettingGet(h, name, location)) || !CheckResult(apSysLoginGet(h, login, password)) ||
      !CheckResult(apSysTrapSettingGet(h, &trap, trapServer)) ||
      !CheckResult(apSysConsolSettingGet(h, &console, &protocol, &timeout, &ping)))
    return;
  // Panel 1.
  from_->clear();
  to_->clear();
  limitVlan_->setChecked(vlanLimit != 0);
  limitIp_->setChecked(ipLimit != 0);
  vid_->setText(QString::number(vlanId));
  readVlanId_ = vlanId;
  FillRanges(QString::fromLatin1(ranges));
  UpdateEnabling();
  const bool locked = functionState_[3] == 4;
  limitVlan_->setEnabled(!locked);
  limitIp_->setEnabled(!locked);
  // Panel 2.
  systemName_->setText(QString::fromLatin1(name));
  location_->setText(QString::fromLatin1(location));
  // Panel 3: the three password boxes hold the current password.
  password_ = QString::fromLatin1(password);
  loginName_->setText(QString::fromLatin1(login));
  oldPassword_->setText(password_);
  newPassword_->setText(password_);
  confirmPassword_->setText(password_);
  // Panel 5.
  trap_->setChecked(trap != 0);
  trapServer_->setText(QString::fromLatin1(trapServer));
  // Panel 4.
  console_->setChecked(console != 0);
  (protocol == 1 ? ssh_ : telnet_)->setChecked(true);
  timeout_->setCurrentIndex(timeout);
  // Panel 6.
  ping_->setChecked(ping != 0);
  UpdateEnabling();
}

void CAdminPage::OnSetDone(intptr_t) { ReadFromDevice(true); }

void CAdminPage::OnAddRange() {
  CDataExchange dx(this, true);
  const QString from = from_->text().trimmed(), to = to_->text().trimmed();
  ValidateAddressBox(dx, from_);
  ValidateAddressBox(dx, to_);
  dx.SetCurrent(from_);
  if (!IsValidHostIp(from)) dx.Fail(QStringLiteral("Invalid IP Address!"), 0);
  dx.SetCurrent(to_);
  if (!dx.Failed() && !IsValidHostIp(to)) dx.Fail(QStringLiteral("Invalid IP Address!"), 0);
  dx.SetCurrent(from_);
  if (!dx.Failed() && DottedToNumber(to) < DottedToNumber(from))
    dx.Fail(QStringLiteral("The IP Range is not right!\nPlease check..."), 0);
  if (!dx.Failed() && from.left(from.lastIndexOf(QLatin1Char('.'))) != to.left(to.lastIndexOf(QLatin1Char('.'))))
    dx.Fail(QStringLiteral("The Two IP Address is not in the same subnet!\nPlease check...!"), 0);
  if (!dx.Failed() && ranges_->rowCount() >= kMaxRanges) {
    dx.Fail(QStringLiteral("Maximum number of IP Range List is 4!"), 0);
    from_->clear();
    to_->clear();
  }
  if (!dx.Finish()) return;
  const QByteArray a = from.toLatin1(), b = to.toLatin1();
  if (!CheckResult(apSysLimitAdministratorAdd(Handle(), a.constData(), b.constData()))) return;
  if (!CheckResult(apSysLimitAdministratorSet(Handle(), limitVlan_->isChecked() ? 1 : 0, VlanId(), 1, 0))) return;
  WriteToDevice(true);
}

void CAdminPage::OnListAction(CGridListCtrl* list, int column, int row) {
  if (list != ranges_ || column != kRangeDeleteColumn || row < 0 || row >= ranges_->rowCount()) return;
  const bool only = ranges_->rowCount() == 1;
  const QString ask = only ? QStringLiteral("Limit Admin IP will be disabled if the Limit Admin IP rule list is null!")
                           : QStringLiteral("Do you want to delete this item ?");
  if (CShellUi::Show(this, ask, QMessageBox::Question, 0, QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
    return;
  if (only) {
    limitIp_->setChecked(false);
    UpdateEnabling();
  }
  const int item = ranges_->CellText(row, 0).toInt();
  if (!CheckResult(apSysLimitAdministratorDelete(Handle(), item))) return;
  if (!CheckResult(apSysLimitAdministratorSet(Handle(), limitVlan_->isChecked() ? 1 : 0, VlanId(),
                                              limitIp_->isChecked() ? 1 : 0, 0)))
    return;
  WriteToDevice(true);
}

void CAdminPage::OnSave() {
  AP_HANDLE h = Handle();
  // Panel 1.
  {
    CDataExchange dx(this, true);
    int vid = 0;
    dx.Int(vid_, vid);
    ValidateIntRange(dx, vid, 1, 4094);
    if (!dx.Failed() && limitIp_->isChecked() && ranges_->rowCount() == 0) {
      dx.SetCurrent(limitIp_);
      dx.Fail(QStringLiteral("Please add Limit Admin Ip rule!"), 0);
    }
    if (!dx.Finish()) return;
    if (!CheckResult(apSysLimitAdministratorSet(h, limitVlan_->isChecked() ? 1 : 0, vid,
                                                limitIp_->isChecked() ? 1 : 0, 0)))
      return;
  }
  // Panel 2.
  {
    CDataExchange dx(this, true);
    const QString name = systemName_->text(), location = location_->text();
    dx.SetCurrent(systemName_);
    ValidateDeviceText(dx, name, FieldName(systemName_));
    dx.SetCurrent(location_);
    ValidateDeviceText(dx, location, FieldName(location_));
    dx.SetCurrent(systemName_);
    if (!dx.Failed() && name.isEmpty()) dx.Fail(QStringLiteral("The System Name field can't be blank!"), 0);
    if (!dx.Failed() && name.startsWith(QLatin1Char(' ')))
      dx.Fail(QStringLiteral("The first character can't be blank!"), 0);
    dx.SetCurrent(location_);
    if (!dx.Failed() && location.startsWith(QLatin1Char(' ')))
      dx.Fail(QStringLiteral("The first character can't be blank!"), 0);
    if (!dx.Finish()) return;
    if (!CheckResult(apSysNameSettingSet(h, DeviceBytes(name).constData(), DeviceBytes(location).constData())))
      return;
  }
  // Panel 3.
  {
    CDataExchange dx(this, true);
    QString login = loginName_->text();
    dx.Text(loginName_, login);
    ValidateDeviceText(dx, login, FieldName(loginName_));
    ValidateEmailChars(dx, login, kMsgInvalidChars);
    if (!dx.Failed() && login.isEmpty()) dx.Fail(QStringLiteral("Please input The Login Name!"), 0);
    dx.SetCurrent(newPassword_);
    ValidateDeviceText(dx, newPassword_->text(), FieldName(newPassword_));
    dx.SetCurrent(oldPassword_);
    if (!dx.Failed() && oldPassword_->text() != password_)
      dx.Fail(QStringLiteral("The Password is not match! Please Enter Again."), 0);
    // A new password typed wrongly once would lock the administrator out.
    dx.SetCurrent(confirmPassword_);
    if (!dx.Failed() && newPassword_->text() != confirmPassword_->text())
      dx.Fail(QStringLiteral("The New Password and Confirm Password are not matched."), 0);
    if (!dx.Finish()) return;
    if (!CheckResult(apSysLoginSet(h, DeviceBytes(login).constData(), DeviceBytes(newPassword_->text()).constData())))
      return;
  }
  // Panel 5.
  {
    CDataExchange dx(this, true);
    QString server = QStringLiteral("0.0.0.0");
    if (trap_->isChecked()) {
      server = trapServer_->text().trimmed();
      ValidateAddressBox(dx, trapServer_);
      dx.SetCurrent(trapServer_);
      if (!dx.Failed() && !IsValidHostIp(server)) dx.Fail(QStringLiteral("Invalid IP Address."), 0);
    }
    if (!dx.Finish()) return;
    if (!CheckResult(apSysTrapSettingSet(h, trap_->isChecked() ? 1 : 0, server.toLatin1().constData()))) return;
  }
  // Panels 4 and 6.
  if (!CheckResult(apSysConsolSettingSet(h, console_->isChecked() ? 1 : 0, ssh_->isChecked() ? 1 : 0,
                                         std::max(timeout_->currentIndex(), 0), ping_->isChecked() ? 1 : 0)))
    return;
  WriteToDevice(true);
}
