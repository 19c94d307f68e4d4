/*
 * Builds the administration page as six collapsible panels, with Save under the first five, and
 * binds their controls through five record binders. Each binder maps one form struct to one pair
 * of library calls. OnGetDone reads every setting and loads the binders. OnSave checks and writes
 * them panel by panel. Range Add and Delete call the library directly and then go through
 * WriteToDevice, whose completion (OnSetDone) reads the device again. The panels share one rule:
 * checking a title collapses the others, and Restack recomputes the heights.
 */
#include "pages/network/admin_page.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "shell/page_widgets.h"
#include "shell/action_icons.h"
#include "shell/data_exchange.h"
#include "shell/form_rows.h"
#include "shell/device_text.h"
#include "shell/grid_list_ctrl.h"
#include "shell/ip_address_ctrl.h"
#include "shell/record_fields.h"
#include "shell/scroll_manager.h"
#include "shell/shell_ui.h"
#include "shell/text_checks.h"
#include "shell/validators.h"

namespace {

// Message id given with ValidateEmailChars to the login-name check.
constexpr int kMsgInvalidChars = 61451;
constexpr int kPanelWidth = 560;
// The Delete column index is shared by the column setup, the action-column registration and the
// filter in OnListAction, so the three stay in step.
constexpr int kRangeDeleteColumn = 3;

const char* const kConflictText =
    "If Limit Administrator Status enable,VLAN status,WEB Redirection \nand Network Access protection status will "
    "be disable.";

// Returns the line edit that Named gives for name under panel, capped at maxLength characters,
// with password echo when masked.
QLineEdit* Box(QWidget* panel, const char* name, int maxLength, bool masked = false) {
  auto* e = Named<QLineEdit>(panel, name);
  e->setMaxLength(maxLength);
  if (masked) e->setEchoMode(QLineEdit::Password);
  return e;
}

QCheckBox* EnableBox(QWidget* panel, const char* name) {
  auto* c = Named<QCheckBox>(panel, name);
  c->setText(QStringLiteral("Enable"));
  return c;
}

// Only a leading space fails; empty text passes, so a blank system name is caught by its own rule.
// For example, " ap" fails and "ap " passes.
bool NoLeadingBlank(const QString& text) { return !text.startsWith(QLatin1Char(' ')); }

}  // namespace

// Titles start unchecked, so the closing ShowBody leaves each new panel collapsed at kCollapsed
// height.
CAdminPanel::CAdminPanel(const QString& title, int expandedHeight, QWidget* parent)
    : QFrame(parent), title_(new QCheckBox(title, this)), body_(new QWidget(this)), expanded_(expandedHeight) {
  title_->setObjectName(QStringLiteral("panelTitle"));
  title_->setStyleSheet(QStringLiteral("QCheckBox { background-color: rgb(200, 200, 200); }"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(title_);
  column->addWidget(body_);
  column->addStretch(1);
  setMinimumWidth(kPanelWidth);
  ShowBody();
}

void CAdminPanel::ShowBody() {
  const bool open = title_->isChecked();
  body_->setVisible(open);
  // The expanded height is the larger of the given height and the layout's hint. For example, a
  // given 104 with a hint of 130 gives 130. Collapsed, the panel is a fixed 40.
  setFixedHeight(open ? std::max(expanded_, layout()->sizeHint().height()) : kCollapsed);
}

CAdminPage::CAdminPage(AP_HANDLE session, QWidget* parent)
    : CDevicePage(kAdminPageId, parent),
      body_(PageBody(this)),
      limit_(this),
      name_(this),
      login_(this),
      trapForm_(this),
      consoleForm_(this) {
  struct PanelDef {
    const char* name;
    const char* title;
    int height;
  };
  // The order here fixes the panels_ indices that the rest of the page uses (0 limit to 5 ping),
  // and each height is the panel's minimum expanded height.
  const PanelDef defs[] = {
      {"panelLimit", "Limit Administrator  ", 276}, {"panelName", "System Name Settings  ", 104},
      {"panelLogin", "Login Settings  ", 155},      {"panelConsole", "Console Settings  ", 123},
      {"panelSnmp", "SNMP Settings  ", 90},         {"panelPing", "Ping Control Setting  ", 69},
  };
  for (const PanelDef& d : defs) {
    auto* panel = new CAdminPanel(QString::fromLatin1(d.title), d.height, body_);
    panel->setObjectName(QString::fromLatin1(d.name));
    panels_.push_back(panel);
  }
  // Panel 1: limits on administration.
  QWidget* p = panels_[0]->Body();
  limitVlan_ = EnableBox(p, "limitVlan");
  vid_ = Box(p, "vid", 4);
  vid_->setMaximumWidth(60);
  limitIp_ = EnableBox(p, "limitIp");
  from_ = Named<CIpAddressCtrl>(p, "rangeFrom");
  to_ = Named<CIpAddressCtrl>(p, "rangeTo");
  from_->setAccessibleName(QStringLiteral("IP Range From"));
  to_->setAccessibleName(QStringLiteral("IP Range To"));
  add_ = Named<QPushButton>(p, "add");
  add_->setText(QStringLiteral("Add"));
  ranges_ = Named<CGridListCtrl>(p, "rangeList");
  ranges_->InsertColumn(0, QStringLiteral("Item"), 50);
  ranges_->InsertColumn(1, QStringLiteral("From"), 120);
  ranges_->InsertColumn(2, QStringLiteral("To"), 120);
  ranges_->InsertColumn(kRangeDeleteColumn, QStringLiteral("Delete"), 60);
  // Registers column 3 as the action column, so a click on its icon reaches OnListAction.
  ranges_->SetActionColumns(kRangeDeleteColumn, -1);
  ranges_->setMinimumWidth(360);
  ranges_->setFixedHeight(140);
  {
    CFormGrid rows(p);
    rows.Row(QStringLiteral("Limit Administrator VLAN ID"), {limitVlan_, vid_});
    rows.Row(QStringLiteral("Limit Administrator IP"), limitIp_, 70);
    rows.Row(QStringLiteral("IP Range"), {new QLabel(QStringLiteral("From:")), from_, new QLabel(QStringLiteral("To:")),
                                          to_, add_});
    rows.Wide(ranges_);
  }
  // Panel 2: name and location.
  p = panels_[1]->Body();
  systemName_ = Box(p, "systemName", 32);
  location_ = Box(p, "location", 32);
  {
    CFormGrid rows(p);
    rows.Row(QStringLiteral("System Name "), systemName_);
    rows.Row(QStringLiteral("Location"), location_);
  }
  // Panel 3: login.
  p = panels_[2]->Body();
  loginName_ = Box(p, "loginName", 64);
  oldPassword_ = Box(p, "oldPassword", 64, true);
  newPassword_ = Box(p, "newPassword", 64, true);
  confirmPassword_ = Box(p, "confirmPassword", 64, true);
  {
    CFormGrid rows(p);
    rows.Row(QStringLiteral("Login Name "), loginName_);
    rows.Row(QStringLiteral("Old Password "), oldPassword_);
    rows.Row(QStringLiteral("New Password "), newPassword_);
    rows.Row(QStringLiteral("Confirm Password "), confirmPassword_);
  }
  // Panel 4: console.
  p = panels_[3]->Body();
  console_ = EnableBox(p, "consoleStatus");
  telnet_ = Named<QRadioButton>(p, "telnet");
  telnet_->setText(QStringLiteral("Telnet"));
  ssh_ = Named<QRadioButton>(p, "ssh");
  ssh_->setText(QStringLiteral("SSH"));
  timeout_ = Named<QComboBox>(p, "timeout");
  timeout_->addItems({QStringLiteral("1 Mins"), QStringLiteral("3 Mins"), QStringLiteral("5 Mins"),
                      QStringLiteral("10 Mins"), QStringLiteral("15 Mins"), QStringLiteral("Never")});
  {
    CFormGrid rows(p);
    rows.Row(QStringLiteral("Status "), console_, 80);
    rows.Row(QStringLiteral("Console Protocol"), {telnet_, ssh_});
    rows.Row(QStringLiteral("Timeout"), timeout_, 100);
  }
  // Panel 5: SNMP trap.
  p = panels_[4]->Body();
  trap_ = EnableBox(p, "trapStatus");
  trapServer_ = Named<CIpAddressCtrl>(p, "trapServer");
  {
    CFormGrid rows(p);
    rows.Row(QStringLiteral("Trap Status"), trap_, 80);
    rows.Row(QStringLiteral("Trap Server IP"), trapServer_);
  }
  // Panel 6: ping control, never placed or shown.
  p = panels_[5]->Body();
  ping_ = EnableBox(p, "pingStatus");
  {
    CFormGrid rows(p);
    rows.Row(QStringLiteral("Status"), ping_, 80);
  }
  // The ping panel is built so its check box can be bound, but it is never added to the layout,
  // and Restack and the toggle wiring skip it.
  panels_[5]->hide();

  // The five panels stacked from the top, "Save" below them near their
  // right edge.
  save_ = Named<QPushButton>(body_, "save");
  save_->setText(QStringLiteral("Save"));
  auto* column = new QVBoxLayout(body_);
  column->setContentsMargins(10, 10, 10, 10);
  column->setSpacing(0);
  // Only the first five panels are stacked; panels_[5] stays out of the layout.
  for (size_t i = 0; i < 5; ++i) column->addWidget(panels_[i]);
  column->addSpacing(30);
  auto* saveLine = new QHBoxLayout;
  saveLine->addStretch(1);
  saveLine->addWidget(save_);
  saveLine->addSpacing(20);
  column->addLayout(saveLine);
  column->addSpacing(40);

  for (size_t i = 0; i < 5; ++i) {
    CAdminPanel* panel = panels_[i];
    // Collapsing the other panels unchecks their titles, which fires their own handlers with on
    // false. Restack then recomputes every height once the state has settled.
    connect(panel->TitleBox(), &QCheckBox::toggled, this, [this, panel](bool on) {
      if (on)
        for (CAdminPanel* other : panels_)
          if (other != panel) other->Collapse();
      Restack();
    });
  }
  connect(limitVlan_, &QCheckBox::clicked, this, &CAdminPage::OnLimitVlanClicked);
  connect(add_, &QPushButton::clicked, this, &CAdminPage::OnAddRange);
  connect(save_, &QPushButton::clicked, this, &CAdminPage::OnSave);

  BindRows();
  Restack();
  // The handle is set last, after the binders and the layout exist.
  SetHandle(apSysAdministratorOpen(session, 0));
}

// The rows of each panel in the order Save checks them.
void CAdminPage::BindRows() {
  // Panel 1.  A device that keeps its administrator limits to itself (the
  // fourth function state 4) greys both Enable boxes.
  auto unlocked = [this] { return functionState_[3] != 4; };
  // functionState_ is filled by each read, so this greying follows the last successful OnGetDone.
  limit_.CheckBox("limitVlan", &CLimitForm::vlanLimit).EnabledWhen(unlocked);
  // The VID box is enabled only while the VLAN limit is checked; outside 1..4094 it fails Save
  // with the binder's range message.
  limit_.Int("vid", &CLimitForm::vlanId).Range(1, 4094).EnabledWhen([this] { return limitVlan_->isChecked(); });
  // The rule gets the check box as text: "0" (off) always passes, and on needs at least one row in
  // the range list.
  limit_.CheckBox("limitIp", &CLimitForm::ipLimit).EnabledWhen(unlocked).Require(
      [this](const QString& on) { return on == QLatin1String("0") || ranges_->rowCount() > 0; },
      QStringLiteral("Please add Limit Admin Ip rule!"));
  auto ipLimit = [this] { return limitIp_->isChecked(); };
  // From, To and Add are usable only while the IP limit is checked.
  for (QWidget* w : std::initializer_list<QWidget*>{from_, to_, add_}) limit_.EnableWhen(w, ipLimit);

  // Panel 2: both texts must be storable before either is looked at.
  name_.Text("systemName", &CNameForm::name);
  name_.Text("location", &CNameForm::location);
  name_.CheckOnly("systemName")
      .Require([](const QString& name) { return !name.isEmpty(); },
               QStringLiteral("The System Name field can't be blank!"))
      .Require(NoLeadingBlank, QStringLiteral("The first character can't be blank!"));
  name_.CheckOnly("location").Require(NoLeadingBlank, QStringLiteral("The first character can't be blank!"));

  // Panel 3.  The old and confirm boxes go nowhere: the old one must hold
  // the password of the last read, and a new password typed wrongly once
  // would lock the administrator out.
  login_.Text("loginName", &CLoginForm::login)
      .Check(ValidateEmailChars, kMsgInvalidChars)
      .Require([](const QString& login) { return !login.isEmpty(); }, QStringLiteral("Please input The Login Name!"));
  login_.Text("newPassword", &CLoginForm::password);
  // Compares with password_, the password from the last read, not with anything typed this
  // session.
  login_.CheckOnly("oldPassword")
      .Require([this](const QString& old) { return old == password_; },
               QStringLiteral("The Password is not match! Please Enter Again."));
  // Compares live with the New Password box, so both must be edited together.
  login_.CheckOnly("confirmPassword")
      .Require([this](const QString& confirm) { return confirm == newPassword_->text(); },
               QStringLiteral("The New Password and Confirm Password are not matched."));

  // Panel 5: the address counts only with traps on.
  auto trapOn = [this] { return trap_->isChecked(); };
  trapForm_.CheckBox("trapStatus", &CTrapForm::trap);
  // The server is enabled and checked only with traps on. It is trimmed before IsValidHostIp, so
  // surrounding blanks are accepted.
  trapForm_.Text("trapServer", &CTrapForm::server)
      .EnabledWhen(trapOn)
      .CheckWhen(trapOn)
      .Require([](const QString& server) { return IsValidHostIp(server.trimmed()); },
               QStringLiteral("Invalid IP Address."));

  // Panels 4 and 6.  Any protocol but SSH reads as Telnet.
  auto consoleOn = [this] { return console_->isChecked(); };
  consoleForm_.CheckBox("consoleStatus", &CConsoleForm::console);
  consoleForm_
      .Custom({telnet_, ssh_},
              [this](CDataExchange& dx, CConsoleForm& form, QString& text) {
                // Saving, SSH gives 1 and anything else gives 0. Loading, protocol 1 selects SSH
                // and every other value selects Telnet.
                if (dx.IsSaving())
                  form.protocol = ssh_->isChecked() ? 1 : 0;
                else
                  (form.protocol == 1 ? ssh_ : telnet_)->setChecked(true);
                text = QString::number(form.protocol);
              })
      .EnabledWhen(consoleOn);
  // A negative index is sent as 0 by OnSave, which clamps it.
  consoleForm_.ComboIndex("timeout", &CConsoleForm::timeout).EnabledWhen(consoleOn);
  // Bound although its panel is hidden, so the value read is the value written back.
  consoleForm_.CheckBox("pingStatus", &CConsoleForm::ping);
  // The rules are applied once, after every row of every binder is declared.
  for (CBinderBase* b : std::initializer_list<CBinderBase*>{&limit_, &name_, &login_, &trapForm_, &consoleForm_})
    b->ApplyRules();
}

// Joins the binders' Missing lists in binding order.
QStringList CAdminPage::UnboundNames() const {
  return limit_.Missing() + name_.Missing() + login_.Missing() + trapForm_.Missing() + consoleForm_.Missing();
}

// Only a non-spontaneous show, raised by the application itself, collapses all panels; a show
// caused by the window system leaves them as they were.
void CAdminPage::showEvent(QShowEvent* event) {
  if (!event->spontaneous())
    for (CAdminPanel* panel : panels_) panel->Collapse();
  CDevicePage::showEvent(event);
}

void CAdminPage::Restack() {
  // Panel 6 is skipped, so it keeps whatever size it was given.
  for (size_t i = 0; i < 5; ++i) panels_[i]->ShowBody();
  FitBody(body_, ScrollManager());
}

void CAdminPage::OnLimitVlanClicked() {
  // Warns only when the box becomes checked, and only if any of the first three function states is
  // nonzero; unchecking never warns.
  if (limitVlan_->isChecked() && (functionState_[0] || functionState_[1] || functionState_[2]))
    CShellUi::Show(this, QString::fromLatin1(kConflictText), QMessageBox::Warning);
}

int CAdminPage::VlanId() const {
  bool ok = false;
  const int id = vid_->text().trimmed().toInt(&ok);
  // For example, "abc" or "0" gives readVlanId_ (42 after reading 42), while " 7 " gives 7.
  return ok && id >= 1 && id <= 4094 ? id : readVlanId_;
}

// The device text is space-separated from/to pairs. A trailing unpaired word is ignored, and at
// most kMaxRanges pairs are looked at.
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

// All six reads must succeed before any control is loaded; a failure returns with the controls
// unchanged. functionState_ is written by the first call even when a later one fails.
void CAdminPage::OnGetDone() {
  AP_HANDLE h = Handle();
  auto limit = std::make_unique<CLimitForm>();
  auto names = std::make_unique<CNameForm>();
  auto login = std::make_unique<CLoginForm>();
  auto trap = std::make_unique<CTrapForm>();
  auto console = std::make_unique<CConsoleForm>();
  limit->vlanId = 1;
  int32_t rangeCount = 0;
  // Zero-filled, so the text read back as a C string ends inside the buffer unless the call fills
  // all 512 bytes.
  char ranges[512] = {};
  if (!CheckResult(apSysLimitAdminFunctionStatusGet(h, &functionState_[0], &functionState_[1], &functionState_[2],
                                                    &functionState_[3])) ||
      !CheckResult(apSysLimitAdministratorGet(h, &limit->vlanLimit, &limit->vlanId, &limit->ipLimit, ranges,
                                              &rangeCount)) ||
      !CheckResult(apSysNameSettingGet(h, names->name, names->location)) ||
      !CheckResult(apSysLoginGet(h, login->login, login->password)) ||
      !CheckResult(apSysTrapSettingGet(h, &trap->trap, trap->server)) ||
      !CheckResult(apSysConsolSettingGet(h, &console->console, &console->protocol, &console->timeout,
                                         &console->ping)))
    return;
  // Clears the Add boxes on every read.
  from_->clear();
  to_->clear();
  limit_.Load(*limit);
  // Kept as VlanId's fallback for range Add and Delete.
  readVlanId_ = limit->vlanId;
  FillRanges(QString::fromLatin1(ranges));
  name_.Load(*names);
  // The old and confirm boxes hold the current password too.
  login_.Load(*login);
  // password_ backs the old-password rule. Filling Old and Confirm lets an unchanged Save pass
  // both checks and write the same password again.
  password_ = FieldText(login->password);
  oldPassword_->setText(password_);
  confirmPassword_->setText(password_);
  trapForm_.Load(*trap);
  consoleForm_.Load(*console);
}

// Every completed write is followed by a fresh read.
void CAdminPage::OnSetDone(intptr_t) { ReadFromDevice(true); }

// Checks run in order, and each is skipped once one has failed. SetCurrent names the box that the
// following check belongs to.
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
  // A fifth range is refused and both boxes are emptied.
  if (!dx.Failed() && ranges_->rowCount() >= kMaxRanges) {
    dx.Fail(QStringLiteral("Maximum number of IP Range List is 4!"), 0);
    from_->clear();
    to_->clear();
  }
  if (!dx.Finish()) return;
  const QByteArray a = from.toLatin1(), b = to.toLatin1();
  // After the add, the Set call sends IP limit 1, so adding a range turns the IP limit on. The
  // VLAN identifier comes from VlanId, never from an unchecked box.
  if (!CheckResult(apSysLimitAdministratorAdd(Handle(), a.constData(), b.constData()))) return;
  if (!CheckResult(apSysLimitAdministratorSet(Handle(), limitVlan_->isChecked() ? 1 : 0, VlanId(), 1, 0))) return;
  WriteToDevice(true);
}

void CAdminPage::OnListAction(CGridListCtrl* list, int column, int row) {
  // Ignores other lists, other columns and rows outside the list.
  if (list != ranges_ || column != kRangeDeleteColumn || row < 0 || row >= ranges_->rowCount()) return;
  const bool only = ranges_->rowCount() == 1;
  const QString ask = only ? QStringLiteral("Limit Admin IP will be disabled if the Limit Admin IP rule list is null!")
                           : QStringLiteral("Do you want to delete this item ?");
  if (CShellUi::Show(this, ask, QMessageBox::Question, 0, QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
    return;
  // Deleting the last range unchecks the IP limit first, so the Set below sends 0 for it.
  if (only) limitIp_->setChecked(false);
  // The Item cell is the device's slot number from FillRanges, not the row index.
  const int item = ranges_->CellText(row, 0).toInt();
  if (!CheckResult(apSysLimitAdministratorDelete(Handle(), item))) return;
  if (!CheckResult(apSysLimitAdministratorSet(Handle(), limitVlan_->isChecked() ? 1 : 0, VlanId(),
                                              limitIp_->isChecked() ? 1 : 0, 0)))
    return;
  WriteToDevice(true);
}

// Panels are handled in turn: a binder's Save, then its library call. A failure at either step
// returns before later panels are touched.
void CAdminPage::OnSave() {
  AP_HANDLE h = Handle();
  auto limit = std::make_unique<CLimitForm>();
  if (!limit_.Save(*limit) ||
      !CheckResult(apSysLimitAdministratorSet(h, limit->vlanLimit, limit->vlanId, limit->ipLimit, 0)))
    return;
  auto names = std::make_unique<CNameForm>();
  if (!name_.Save(*names) || !CheckResult(apSysNameSettingSet(h, names->name, names->location))) return;
  auto login = std::make_unique<CLoginForm>();
  if (!login_.Save(*login) || !CheckResult(apSysLoginSet(h, login->login, login->password))) return;
  // With traps off the device is told of no server, whatever the box holds.
  auto trap = std::make_unique<CTrapForm>();
  if (!trapForm_.Save(*trap)) return;
  if (!trap->trap) SetField(trap->server, QStringLiteral("0.0.0.0"));
  if (!CheckResult(apSysTrapSettingSet(h, trap->trap, trap->server))) return;
  auto console = std::make_unique<CConsoleForm>();
  if (!consoleForm_.Save(*console) ||
      !CheckResult(apSysConsolSettingSet(h, console->console, console->protocol, std::max(console->timeout, 0),
                                         console->ping)))
    return;
  // Reached only when all five writes succeed; the read that follows reloads password_ with the
  // new password.
  WriteToDevice(true);
}
