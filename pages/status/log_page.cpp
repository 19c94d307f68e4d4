/*
 * Shows a device's log file and edits its log and e-mail notification settings, on two tabs. A
 * showing reads the settings while the frame is held busy, and the log request follows once that
 * read is sent or filled. RequestLog picks a local address that reaches the device, starts the
 * embedded TFTP server in a temporary folder, registers the expected file and asks the device to
 * send it. OnSetDone then starts the arrival wait, and the server's messages arrive through
 * OnTransfer, which marks a transfer started, loads the finished file or restarts the wait after a
 * failure. Save validates the form and writes both settings records.
 */
#include "pages/status/log_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QSettings>
#include <QTabBar>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <cstring>
#include <string>

#include "QxTFTPServer.h"
#include "pages/status/log_lines.h"
#include "platform/localaddr/local_address.h"
#include "shell/data_exchange.h"
#include "shell/device_text.h"
#include "shell/form_rows.h"
#include "shell/grid_list_ctrl.h"
#include "shell/main_frame.h"
#include "shell/record_fields.h"
#include "shell/shell_ui.h"
#include "shell/validators.h"

namespace {

// Ends the frame's hold and busy state.
constexpr int kBusyTimer = 1;
// Bounds the wait for the log once the device has accepted the request and no transfer is under
// way.
constexpr int kArrivalTimer = 2;
constexpr int kArrivalWaitMs = 5000;

// The page expects one file per request, from one device.
constexpr int kTransfersPerDevice = 1;

// Added to the port problems, so the message says how to choose another port.
constexpr const char* kChoosePort =
    " Choose another port for the log in the host's Settings... (or with: orvane settings --tftp-port PORT).";

// Message identifiers handed to the validators in Save.
constexpr int kMsgWrongEmail = 61450;
constexpr int kMsgInvalidChars = 61451;
constexpr int kMsgBlank = 61446;
constexpr int kMsgNotMatched = 61717;
constexpr int kMsgInvalidIp = 61719;

// The server's port: the host's setting, 69 when there is none; -1 for a
// value that is no port (edited by hand), which the page reports rather
// than using another port than the one set.
int TftpPortSetting(QString* text) {
  // The port comes from the host's stored settings for this program.
  QSettings s("Vorna", "Orvane");
  const QVariant value = s.value("AdvanceSystem/TftpPort", QxTFTPServer::kDefaultPort);
  bool ok = false;
  const int port = value.toInt(&ok);
  *text = value.toString();
  // "abc" or "70000" both give -1; text keeps the stored value so the message can quote it.
  return ok && port >= 0 && port <= 65535 ? port : -1;
}


}  // namespace

CLogPage::CLogPage(AP_HANDLE session, QWidget* parent)
    : CDevicePage(kLogPageId, parent), email_(std::make_unique<AP_LOG_EMAIL>()) {
  // Zeroed so the record has defined contents before the first read fills it.
  std::memset(email_.get(), 0, sizeof *email_);
  // The tab bar over the two tabs' panels; the log view fills the page.
  QVBoxLayout* column = PageColumn(this, ScrollManager(), true);
  column->setContentsMargins(3, 0, 2, 4);
  column->setSpacing(2);
  tabs_ = new QTabBar(this);
  tabs_->setObjectName(QStringLiteral("233"));
  tabs_->addTab(QStringLiteral("Log View"));
  tabs_->addTab(QStringLiteral("Log Settings"));
  BuildView();
  BuildSettings();
  // The page starts on the Log View tab, index 0.
  settings_->hide();
  column->addWidget(tabs_);
  column->addWidget(view_, 1);
  column->addWidget(settings_, 1, Qt::AlignLeft | Qt::AlignTop);
  // The tab index picks which panel is visible: 0 the view, 1 the settings.
  connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
    view_->setVisible(index == 0);
    settings_->setVisible(index == 1);
  });
  SetHandle(apSysLogSettingsOpen(session, 0));

  // The callback passes each transfer message to OnTransfer; its bool argument is not used.
  server_ = std::make_unique<QxTFTPServer>();
  SetUpServer(*server_);
  server_->SetTransferringMsgCallback([this](QxTFTPMsg* msg, bool&) { OnTransfer(msg); });
}

void CLogPage::SetUpServer(QxTFTPServer& server) {
  server.SetTimeout(500, 3);
  server.SetMaxClientTimeout(QxTFTPServer::kDefaultMaxClientTimeout);
  server.SetLimits(kTransfersPerDevice, 2 * kMaxLogBytes, 4 * kMaxLogBytes);
}

CLogPage::~CLogPage() {
  // The transfer callback captures this, so the server is stopped while the page still exists.
  if (server_) server_->Stop();
}

void CLogPage::BuildView() {
  view_ = new QWidget(this);
  view_->setObjectName(QStringLiteral("234"));
  serverError_ = new QLabel(view_);
  serverError_->setObjectName(QStringLiteral("tftpError"));
  serverError_->setStyleSheet(QStringLiteral("color: #b00000"));
  serverError_->setWordWrap(true);
  serverError_->hide();
  list_ = new CGridListCtrl(view_);
  list_->setObjectName(QStringLiteral("logList"));
  list_->InsertColumn(0, QStringLiteral("Time"), 150);
  list_->InsertColumn(1, QStringLiteral("Priority"), 75);
  list_->InsertColumn(2, QStringLiteral("Message"), 375);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  count_ = new QLabel(QStringLiteral("Total Log: 0"), view_);
  count_->setObjectName(QStringLiteral("logCount"));
  clear_ = new QPushButton(QStringLiteral("Clear"), view_);
  clear_->setObjectName(QStringLiteral("clear"));
  refresh_ = new QPushButton(QStringLiteral("Refresh"), view_);
  refresh_->setObjectName(QStringLiteral("refresh"));
  connect(clear_, &QPushButton::clicked, this, &CLogPage::ClearLog);
  connect(refresh_, &QPushButton::clicked, this, &CLogPage::RequestLog);

  // The reason the log cannot be shown over the list, when there is one;
  // the count and the buttons under it.
  auto* rows = new QVBoxLayout(view_);
  rows->setContentsMargins(0, 0, 10, 0);
  rows->addWidget(serverError_);
  rows->addWidget(list_, 1);
  auto* line = new QHBoxLayout;
  line->addWidget(count_);
  line->addStretch(1);
  line->addWidget(clear_);
  line->addSpacing(10);
  line->addWidget(refresh_);
  rows->addLayout(line);
  list_->setMinimumSize(300, 100);
  // Resizes of the list reach eventFilter, which shares the new width among the columns.
  list_->installEventFilter(this);
}

void CLogPage::BuildSettings() {
  settings_ = new QWidget(this);
  settings_->setObjectName(QStringLiteral("218"));
  CFormGrid rows(settings_);
  rows.Grid()->setContentsMargins(0, 4, 0, 0);
  rows.Grid()->setColumnMinimumWidth(0, 200);
  auto edit = [&](const char* name, int maxLength) {
    auto* e = new QLineEdit(settings_);
    e->setObjectName(QString::fromLatin1(name));
    e->setMinimumWidth(220);
    if (maxLength) e->setMaxLength(maxLength);
    return e;
  };
  auto check = [&](const char* name, const char* text) {
    auto* c = new QCheckBox(QString::fromLatin1(text), settings_);
    c->setObjectName(QString::fromLatin1(name));
    return c;
  };
  // 1. Log Setting
  rows.Heading(QStringLiteral("Log Setting"));
  // 15 characters, the longest dotted IPv4 address.
  logServer_ = edit("logServer", 15);
  rows.Text(QStringLiteral("Log Server / IP Address "), {logServer_});
  system_ = check("systemActivity", "System Activity ");
  rows.Text(QStringLiteral("Log Type "), {system_});
  wireless_ = check("wirelessActivity", "Wireless Activity ");
  rows.Field(wireless_);
  notice_ = check("notice", "Notice");
  rows.Field(notice_);
  // 2. Email Notification (its server kind, authentication and SSL/TLS rows
  // stay hidden and keep what the device holds)
  rows.Heading(QStringLiteral("Email Notification"));
  mailEnable_ = check("mailEnable", "Enable");
  rows.Text(QStringLiteral("Email Notification"), {mailEnable_});
  const std::pair<const char*, QLineEdit**> boxes[] = {
      {"From Email Address", &from_}, {"To Email Address", &to_}, {"Email Server Address", &mailServer_},
      {"SMTP Port", &port_},          {"User Name", &user_},      {"Password", &password_},
      {"Confirm Password", &confirm_}};
  const char* names[] = {"from", "to", "mailServer", "smtpPort", "userName", "password", "confirmPassword"};
  int i = 0;
  for (const auto& [text, box] : boxes) {
    // The index picks the length: 0 and 1 (addresses) 255, 2 (server address) 15, 3 (SMTP port) 5,
    // and 4 to 6 (user, password, confirmation) 64.
    const int maxLength = i >= 4 ? 64 : i == 2 ? 15 : i == 3 ? 5 : 255;
    *box = edit(names[i++], maxLength);
    rows.Text(QString::fromLatin1(text), {*box});
  }
  password_->setEchoMode(QLineEdit::Password);
  confirm_->setEchoMode(QLineEdit::Password);
  password_->installEventFilter(this);
  confirm_->installEventFilter(this);
  kind_ = new QComboBox(settings_);
  kind_->setObjectName(QStringLiteral("smtpKind"));
  kind_->addItems({QStringLiteral("Internal"), QStringLiteral("Gmail"), QStringLiteral("Hotmail")});
  rows.Keep(kind_);
  auth_ = check("authentication", "Enable");
  rows.Keep(auth_);
  ssl_ = check("ssl", "Enable");
  rows.Keep(ssl_);
  connect(mailEnable_, &QCheckBox::clicked, this, &CLogPage::UpdateMailEnabling);
  // 3. Email Log Schedule
  rows.Heading(QStringLiteral("Email Log Schedule"));
  schedule_ = new QComboBox(settings_);
  schedule_->setObjectName(QStringLiteral("schedule"));
  // 49 entries in half-hour steps, from "0" through "0.5", "1", "1.5" to "24". For example, half 3
  // gives "1.5".
  for (int half = 0; half <= 48; ++half)
    schedule_->addItem(half % 2 ? QStringLiteral("%1.5").arg(half / 2) : QString::number(half / 2));
  auto* after = new QLabel(QStringLiteral("hours or when Log is full "), settings_);
  auto* scheduleRow = new QHBoxLayout;
  scheduleRow->addWidget(schedule_);
  scheduleRow->addSpacing(10);
  scheduleRow->addWidget(after);
  scheduleRow->addStretch(1);
  rows.Text(QStringLiteral("Schedule "), {});
  // Text has just taken a row, so the schedule line goes on NextRow() - 1, beside its caption.
  rows.Grid()->addLayout(scheduleRow, rows.NextRow() - 1, 1, 1, 2);
  save_ = new QPushButton(QStringLiteral("Save"), settings_);
  save_->setObjectName(QStringLiteral("save"));
  rows.Skip(20);
  rows.Grid()->addWidget(save_, rows.NextRow(), 1, 1, 2, Qt::AlignRight);
  connect(save_, &QPushButton::clicked, this, &CLogPage::Save);
}

bool CLogPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == list_ && event->type() == QEvent::Resize) SizeColumns();
  // Focusing either password box empties it, so the hidden text is typed anew.
  if (event->type() == QEvent::FocusIn && (watched == password_ || watched == confirm_))
    static_cast<QLineEdit*>(watched)->clear();
  return CDevicePage::eventFilter(watched, event);
}

void CLogPage::SizeColumns() {
  // Shares the width minus a 4-pixel margin (never below 100) as 1/4, 1/8 and 5/8. A width of 604
  // gives 150, 75 and 375, the widths the columns were made with.
  const int lw = std::max(list_->width() - 4, 100);
  list_->setColumnWidth(0, lw / 4);
  list_->setColumnWidth(1, lw / 8);
  list_->setColumnWidth(2, lw * 5 / 8);
}

// Holds the frame for at least 500 ms; the busy timer in OnTimer ends the hold.
void CLogPage::Busy() {
  if (CMainFrame* frame = Frame()) {
    frame->Hold(true);
    frame->SetBusy(true);
  }
  StartTimer(kBusyTimer, 500);
}

bool CLogPage::ReadOnShow() {
  Busy();
  return true;
}

// The log request follows the read once the page has shown what it read:
// choosing the local address and starting the server take longer than the
// device's answer.  A read that could not be sent does not hold it back.
void CLogPage::OnShowReadSent() {
  // While the page is busy the request is only marked due; OnGetDone or OnRequestFailed sends it
  // later.
  if (IsBusy()) logDue_ = true;
  else RequestLog();
}

void CLogPage::OnRequestFailed(bool write) {
  // A failed read still lets a due log request go.
  if (!write && logDue_) RequestLog();
}

QString CLogPage::LogTarget() const {
  if (!server_->IsRunning()) return {};
  QString target = server_->Address();
  if (server_->Port() != QxTFTPServer::kDefaultPort) target += u':' + QString::number(server_->Port());
  return target;
}

bool CLogPage::StartServer(const QString& local, QString& problem) {
  QString setting;
  const int port = TftpPortSetting(&setting);
  if (port < 0) {
    problem = QStringLiteral("The log cannot be received: the host's TftpPort setting \"%1\" is not a port from 0 "
                             "to 65535.")
                  .arg(setting) +
              QString::fromLatin1(kChoosePort);
    return false;
  }
  // A running server on the same address is kept when the port matches. A setting of 0 accepts
  // whatever port it runs on.
  if (server_->IsRunning() && server_->Address() == local && (port == 0 || port == server_->Port()))
    return true;
  // The folder is made once and reused while it stays valid.
  if (!tftpRoot_ || !tftpRoot_->isValid())
    tftpRoot_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/KAV-7420-tftp-XXXXXX"));
  if (!tftpRoot_->isValid()) {
    problem = QStringLiteral("The log cannot be received: no private folder for it (") + tftpRoot_->errorString() +
              QStringLiteral(").");
    return false;
  }
  if (server_->Run(tftpRoot_->path(), port, local)) return true;
  problem = QStringLiteral("The log cannot be received: ") + server_->ErrorString() + u'.';
  // The port hint is added only when the server refused the port.
  if (server_->PortRefused()) problem += QString::fromLatin1(kChoosePort);
  return false;
}

// The reason goes above the list and into the status. logProblem_ keeps it so OnTimer's status
// after the busy hold still shows it.
void CLogPage::CannotAsk(const QString& why) {
  logProblem_ = why;
  serverError_->setText(why);
  serverError_->show();
  list_->DeleteAllRows();
  count_->setText(QStringLiteral("0"));
  ShowStatus(why);
}

void CLogPage::EndRequest() {
  // Withdraws the server's expectation of the earlier file, so a late transfer for it is not
  // accepted.
  if (request_) server_->Withdraw(request_);
  request_ = 0;
  awaitingLog_ = false;
  transferring_ = false;
  lastFailure_.clear();
  StopTimer(kArrivalTimer);
}

void CLogPage::RequestLog() {
  logDue_ = false;
  // Whatever comes of this request, nothing of an earlier one stays.
  EndRequest();
  list_->DeleteAllRows();
  count_->setText(QStringLiteral("0"));
  // The device address the home page's read remembered; it is empty before any read.
  const QString device = QString::fromStdString(kav::localaddr::CurrentDeviceAddress());
  std::string local;
  if (device.isEmpty() || !kav::localaddr::PickLocalAddressForCurrentDevice(local)) {
    CannotAsk(QStringLiteral("The log cannot be received: no address of this computer reaches the device."));
    return;
  }
  QString problem;
  if (!StartServer(QString::fromStdString(local), problem)) {
    CannotAsk(problem);
    return;
  }
  // Registers the file the server accepts from this device, with a size limit. A zero id means the
  // server refused it.
  request_ = server_->Expect(QString::fromLatin1(kLogFileName), device, kMaxLogBytes);
  if (!request_) {
    CannotAsk(QStringLiteral("The log cannot be received: ") + server_->ErrorString() + u'.');
    return;
  }
  logProblem_.clear();
  serverError_->hide();
  // Tells the device where to send the log. On failure the expectation is withdrawn again.
  if (!CheckResult(apSysLogSettingsGetLog(Handle(), LogTarget().toLatin1().constData(), kLogFileName))) {
    EndRequest();
    return;
  }
  // Tells OnSetDone which write has completed.
  pending_ = kGetLog;
  WriteToDevice(true);
  Busy();
}

void CLogPage::OnSetDone(intptr_t) {
  const Pending done = pending_;
  pending_ = kNone;
  // After a clear, the hold ends in 100 ms and nothing is read back.
  if (done == kClear) {
    StartTimer(kBusyTimer, 100);
    return;
  }
  // The log may have arrived already; else it gets a while from now.
  if (done == kGetLog && request_) {
    awaitingLog_ = true;
    if (!transferring_) StartTimer(kArrivalTimer, kArrivalWaitMs);
  }
  // After the log request or a save, the settings are read back.
  ReadFromDevice(true);
}

void CLogPage::OnGetDone() {
  FillSettings();
  StartTimer(kBusyTimer, 100);
  // The log request of the showing goes once the filled settings are handed
  // to the window, in the frame's hold as before.
  if (logDue_)
    QMetaObject::invokeMethod(this, [this] {
      if (logDue_) RequestLog();
    }, Qt::QueuedConnection);
}

void CLogPage::OnTransfer(QxTFTPMsg* msg) {
  if (!msg) return;
  // A server stop ends any request, whatever its id.
  if (msg->kind == QxTFTPMsg::Stopped) {
    EndRequest();
    CannotAsk(QStringLiteral("The log cannot be received: ") + msg->errorString + u'.');
    return;
  }
  // Messages of withdrawn or earlier requests are ignored.
  if (!request_ || msg->requestId != request_) return;  // an earlier request's
  switch (msg->kind) {
    case QxTFTPMsg::Started:
      transferring_ = true;
      // Once the transfer has started, only its own end decides the outcome, not the arrival wait.
      StopTimer(kArrivalTimer);
      break;
    case QxTFTPMsg::Finished:
      LoadLogFile(msg->filePath);
      EndRequest();
      break;
    case QxTFTPMsg::Failed:
      // The device may try again; the wait for it starts anew.
      transferring_ = false;
      lastFailure_ = msg->errorString;
      ShowStatus(QStringLiteral("The log did not arrive: ") + msg->errorString);
      // The wait restarts only after the device has accepted the request.
      if (awaitingLog_) StartTimer(kArrivalTimer, kArrivalWaitMs);
      break;
    case QxTFTPMsg::Stopped:
      break;
  }
}

void CLogPage::OnTimer(int id) {
  if (id == kArrivalTimer) {
    // A wait that ended or was superseded by a transfer does nothing.
    if (!request_ || transferring_) return;
    // A reported transfer failure explains the timeout better than the generic text.
    const QString why = lastFailure_.isEmpty() ? QStringLiteral("The device did not send it") : lastFailure_;
    EndRequest();
    list_->DeleteAllRows();
    CShellUi::Show(this, QString::fromLatin1(kLogFileName) + QStringLiteral(": ") + why, QMessageBox::Warning);
    return;
  }
  if (id != kBusyTimer) return;
  if (CMainFrame* frame = Frame()) {
    frame->Hold(false);
    frame->SetBusy(false);
  }
  // A pending log problem replaces the ordinary status.
  ShowStatus(logProblem_.isEmpty() ? StatusText() : logProblem_);
}

void CLogPage::LoadLogFile(const QString& path) {
  QFile file(path);
  list_->DeleteAllRows();
  if (!file.open(QIODevice::ReadOnly)) {
    CShellUi::Show(this, QString::fromLatin1(kLogFileName) + QStringLiteral(": ") + file.errorString(),
                   QMessageBox::Warning);
    return;
  }
  // The server took no more than kMaxLogBytes; reading stops there anyway.
  size_t total = 0;
  // At most kMaxLogBytes are read and only the newest kMaxLogRows rows are made; total counts
  // every line.
  const std::vector<CLogRow> rows = ParseLog(file.read(kMaxLogBytes), kMaxLogRows, &total);
  // Repaints are off while rows are inserted, so the list draws once at the end.
  list_->setUpdatesEnabled(false);
  for (const CLogRow& r : rows) {
    const int row = list_->InsertRow(list_->rowCount(), r.time);
    list_->SetCellText(row, 1, r.priority);
    list_->SetCellText(row, 2, r.message);
  }
  list_->setUpdatesEnabled(true);
  // For example, "500 (the newest of 1200)" when rows were dropped.
  count_->setText(rows.size() == total ? QString::number(total)
                                       : QStringLiteral("%1 (the newest of %2)").arg(rows.size()).arg(total));
}

void CLogPage::ClearLog() {
  // With an empty list nothing is sent. Otherwise the list is emptied before the device answers.
  if (list_->rowCount() == 0) return;
  list_->DeleteAllRows();
  count_->setText(QStringLiteral("0"));
  if (!CheckResult(apSysLogSettingsClearLog(Handle()))) return;
  pending_ = kClear;
  Busy();
  WriteToDevice(true);
}

void CLogPage::FillSettings() {
  char server[20] = {};
  int32_t system = 0, wireless = 0, notice = 0;
  if (!CheckResult(apSysLogSettingsParaGet(Handle(), server, &system, &wireless, &notice))) return;
  const QString address = FieldText(server);
  logServer_->setText(address == QLatin1String("0.0.0.0") ? QString() : address);
  system_->setChecked(system);
  wireless_->setChecked(wireless);
  notice_->setChecked(notice);
  // Kinds 1 to 3 select items 0 to 2; any other value shows Internal.
  int32_t kind = 1;
  if (!CheckResult(apSysLogSettingsEmailNtfGet(Handle(), &kind, email_.get()))) return;
  const AP_LOG_EMAIL& r = *email_;
  mailEnable_->setChecked(r.enabled);
  from_->setText(FieldText(r.from));
  to_->setText(FieldText(r.to));
  mailServer_->setText(FieldText(r.server));
  port_->setText(QString::number(r.port));
  user_->setText(FieldText(r.user));
  password_->setText(FieldText(r.password));
  confirm_->setText(FieldText(r.password));
  kind_->setCurrentIndex(kind >= 1 && kind <= 3 ? kind - 1 : 0);
  auth_->setChecked(r.authentication);
  ssl_->setChecked(r.ssl);
  const int at = schedule_->findText(FieldText(r.schedule));
  // A schedule not among the items leaves the current choice.
  if (at >= 0) schedule_->setCurrentIndex(at);
  UpdateMailEnabling();
}

void CLogPage::UpdateMailEnabling() {
  const bool on = mailEnable_->isChecked();
  for (QLineEdit* e : {from_, to_, mailServer_, port_, user_, password_, confirm_}) e->setEnabled(on);
  // Authentication and SSL are editable only for the Internal server kind.
  const bool internal = kind_->currentIndex() == 0;
  auth_->setEnabled(on && internal);
  ssl_->setEnabled(on && internal);
}

bool CLogPage::Save() {
  // dx collects failures; SetCurrent names the field a failure points at.
  CDataExchange dx(settings_, true);
  // 1. log server
  QString address = logServer_->text().trimmed();
  dx.SetCurrent(logServer_);
  if (!address.isEmpty()) ValidateIp(dx, address, kMsgInvalidIp);
  // 2. e-mail
  const QString user = user_->text();
  dx.SetCurrent(user_);
  ValidateSevenBit(dx, user, kMsgInvalidChars);
  // The password goes to the device whatever the notification's state.
  dx.SetCurrent(password_);
  ValidateDeviceText(dx, password_->text(), QStringLiteral("Password"));
  int port = 0;
  // The port is parsed only when nothing has failed before it.
  if (!dx.Failed()) dx.Int(port_, port);
  if (mailEnable_->isChecked()) {
    dx.SetCurrent(from_);
    ValidateEmail(dx, from_->text(), kMsgWrongEmail);
    dx.SetCurrent(to_);
    ValidateEmail(dx, to_->text(), kMsgWrongEmail);
    dx.SetCurrent(port_);
    ValidateIntRange(dx, port, 1, 65535);
    dx.SetCurrent(password_);
    // The passwords are compared only when either box holds text.
    if (!password_->text().isEmpty() || !confirm_->text().isEmpty())
      ValidateMatch(dx, password_->text(), confirm_->text(), kMsgNotMatched);
    dx.SetCurrent(mailServer_);
    ValidateIp(dx, mailServer_->text(), kMsgInvalidIp);
    dx.SetCurrent(user_);
    ValidateNotBlank(dx, user, kMsgBlank);
    ValidateEmailChars(dx, user, kMsgInvalidChars);
  }
  // Any failure stops here, before anything is sent.
  if (!dx.Finish()) return false;
  // 3. schedule, then the record (hidden rows keep what was read)
  AP_LOG_EMAIL r = *email_;
  SetField(r.server, mailServer_->text());
  SetField(r.from, from_->text());
  SetField(r.to, to_->text());
  SetField(r.user, user);
  SetField(r.password, password_->text());
  SetField(r.schedule, schedule_->currentText());
  r.port = port;
  r.enabled = mailEnable_->isChecked() ? 1 : 0;
  r.authentication = auth_->isChecked() ? 1 : 0;
  r.ssl = ssl_->isChecked() ? 1 : 0;
  // The inverse of FillSettings: item 0 is kind 1.
  const int kind = kind_->currentIndex() + 1;
  r.kind = kind;
  const QString server = address.isEmpty() ? QStringLiteral("0.0.0.0") : address;
  const int enabled = server != QLatin1String("0.0.0.0") ? 1 : 0;
  if (!CheckResult(apSysLogSettingsParaSet(Handle(), server.toLatin1().constData(), system_->isChecked(),
                                           wireless_->isChecked(), notice_->isChecked(), enabled)))
    return false;
  // The e-mail record is written only when the log settings were.
  if (!CheckResult(apSysLogSettingsEmailNtfSet(Handle(), kind, &r))) return false;
  pending_ = kSave;
  WriteToDevice(true);
  return true;
}
