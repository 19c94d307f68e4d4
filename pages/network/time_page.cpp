#include "pages/network/time_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <cstring>
#include <memory>

#include "shell/page_widgets.h"
#include "shell/data_exchange.h"
#include "shell/ip_address_ctrl.h"
#include "shell/module_dir.h"
#include "shell/record_fields.h"
#include "shell/scroll_manager.h"
#include "shell/shell_ui.h"
#include "shell/text_checks.h"

namespace {

constexpr int kPanelWidth = 600;
constexpr const char* kDefaultNtpHost = "ntp.example.com";
constexpr const char* kDefaultNtpAddress = "207.232.83.70";

const char* const kZoneTexts[CTimePage::kZones] = {
    "(GMT-12:00) International Date Line West",
    "(GMT-11:00) Midway Island, Samoa",
    "(GMT-10:00) Hawaii",
    "(GMT-09:00) Alaska",
    "(GMT-08:00) Pacific Time (US & Canada); Tijuana",
    "(GMT-07:00) Arizona",
    "(GMT-07:00) Chihuahua, La Paz, Mazatlan",
    "(GMT-07:00) Mountain Time (US & Canada)",
    "(GMT-06:00) Central America",
    "(GMT-06:00) Central Time (US & Canada)",
    "(GMT-06:00) Guadalajara, Mexico City, Monterrey",
    "(GMT-06:00) Saskatchewan",
    "(GMT-05:00) Bogota, Lima, Quito",
    "(GMT-05:00) Eastern Time (US & Canada)",
    "(GMT-05:00) Indiana (East)",
    "(GMT-04:00) Atlantic Time (Canada)",
    "(GMT-04:00) Caracas, La Paz",
    "(GMT-04:00) Santiago",
    "(GMT-03:30) Newfoundland",
    "(GMT-03:00) Brasilia",
    "(GMT-03:00) Buenos Aires, Georgetown",
    "(GMT-03:00) Greenland",
    "(GMT-02:00) Mid-Atlantic",
    "(GMT-01:00) Azores",
    "(GMT-01:00) Cape Verde Is.",
    "(GMT) Casablanca, Monrovia",
    "(GMT) Greenwich Mean Time : Dublin, Edinburgh, Lisbon, London",
    "(GMT+01:00) Amsterdam, Berlin, Bern, Rome, Stockholm, Vienna",
    "(GMT+01:00) Belgrade, Bratislava, Budapest, Ljubljana, Prague",
    "(GMT+01:00) Brussels, Copenhagen, Madrid, Paris",
    "(GMT+01:00) Sarajevo, Skopje, Warsaw, Zagreb",
    "(GMT+01:00) West Central Africa",
    "(GMT+02:00) Athens, Istanbul, Minsk",
    "(GMT+02:00) Bucharest",
    "(GMT+02:00) Cairo",
    "(GMT+02:00) Harare, Pretoria",
    "(GMT+02:00) Helsinki, Kyiv, Riga, Sofia, Tallinn, Vilnius",
    "(GMT+02:00) Jerusalem",
    "(GMT+03:00) Baghdad",
    "(GMT+03:00) Kuwait, Riyadh",
    "(GMT+03:00) Moscow, St. Petersburg, Volgograd",
    "(GMT+03:00) Nairobi",
    "(GMT+03:30) Tehran",
    "(GMT+04:00) Abu Dhabi, Muscat",
    "(GMT+04:00) Baku, Tbilisi, Yerevan",
    "(GMT+04:30) Kabul",
    "(GMT+05:00) Ekaterinburg",
    "(GMT+05:00) Islamabad, Karachi, Tashkent",
    "(GMT+05:30) Chennai, Kolkata, Mumbai, New Delhi",
    "(GMT+05:45) Kathmandu",
    "(GMT+06:00) Almaty, Novosibirsk",
    "(GMT+06:00) Astana, Dhaka",
    "(GMT+06:00) Sri Jayawardenepura",
    "(GMT+06:30) Rangoon",
    "(GMT+07:00) Bangkok, Hanoi, Jakarta",
    "(GMT+07:00) Krasnoyarsk",
    "(GMT+08:00) Beijing, Chongqing, Hong Kong, Urumqi",
    "(GMT+08:00) Irkutsk, Ulaan Bataar",
    "(GMT+08:00) Kuala Lumpur, Singapore",
    "(GMT+08:00) Perth",
    "(GMT+08:00) Taipei",
    "(GMT+09:00) Osaka, Sapporo, Tokyo",
    "(GMT+09:00) Seoul",
    "(GMT+09:00) Yakutsk",
    "(GMT+09:30) Adelaide",
    "(GMT+09:30) Darwin",
    "(GMT+10:00) Brisbane",
    "(GMT+10:00) Canberra, Melbourne, Sydney",
    "(GMT+10:00) Guam, Port Moresby",
    "(GMT+10:00) Hobart",
    "(GMT+10:00) Vladivostok",
    "(GMT+11:00) Magadan, Solomon Is., New Caledonia",
    "(GMT+12:00) Auckland, Wellington",
    "(GMT+12:00) Fiji, Kamchatka, Marshall Is.",
    "(GMT+13:00) Nuku'alofa",
};

QLabel* Text(QWidget* parent, const QString& text, int x, int y, int w = 160) {
  auto* l = new QLabel(text, parent);
  l->setGeometry(x, y, w, 22);
  return l;
}

// A borderless panel with its grey title line.
QWidget* Panel(QWidget* page, const char* name, const QString& title, int height) {
  auto* panel = new QWidget(page);
  panel->setObjectName(QString::fromLatin1(name));
  auto* line = new QLabel(title, panel);
  line->setObjectName(QStringLiteral("panelTitle"));
  line->setAutoFillBackground(true);
  QPalette p = line->palette();
  p.setColor(QPalette::Window, QColor(200, 200, 200));
  line->setPalette(p);
  line->setGeometry(0, 0, kPanelWidth, 22);
  panel->resize(kPanelWidth, height);
  return panel;
}

QStringList Numbers(int from, int to) {
  QStringList out;
  for (int i = from; i <= to; ++i) out << QString::number(i);
  return out;
}

QStringList Months() {
  return {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
}

QStringList Hours() {
  QStringList out;
  for (int h = 0; h < 24; ++h) out << QStringLiteral("%1 %2").arg(h % 12 == 0 ? 12 : h % 12).arg(h < 12 ? "am" : "pm");
  return out;
}

QString Padded(const QString& text) { return text.size() == 1 ? QStringLiteral("0") + text : text; }

void ShowWarning(QWidget* parent, const QString& text) {
  CShellUi::Current().Message(parent, text, QStringLiteral("Warning"), QMessageBox::Warning, 0, QMessageBox::Ok);
}

// A check of Save that fails with a "Warning" box of its own; the focus
// stays where it is.
bool Warn(CDataExchange& dx, const char* text) {
  ShowWarning(dx.Dialog(), QString::fromLatin1(text));
  dx.FailShown();
  return false;
}

}  // namespace

QStringList CTimePage::ZoneTexts() {
  QStringList out;
  for (const char* z : kZoneTexts) out << QString::fromLatin1(z);
  return out;
}

CTimePage::CTimePage(AP_HANDLE session, QWidget* parent) : CDevicePage(kTimePageId, parent), binder_(this) {
  // Time configuration panel.
  QWidget* config = Panel(this, "panelTime", QStringLiteral("Time Configuration"), 250);
  Text(config, QStringLiteral("Current Time"), 20, 32);
  currentTime_ = Named<QLabel>(config, "currentTime");
  currentTime_->setGeometry(200, 32, 380, 22);
  Text(config, QStringLiteral("Time Zone"), 20, 62);
  zone_ = Named<QComboBox>(config, "timeZone");
  zone_->addItems(ZoneTexts());
  // Every zone text is shown whole: the box is as wide as its longest one
  // needs, and its panel with it.
  const int zoneWidth = std::max(380, zone_->sizeHint().width());
  zone_->setGeometry(200, 62, zoneWidth, 22);
  config->resize(std::max(config->width(), 200 + zoneWidth + 10), config->height());
  dst_ = Named<QCheckBox>(config, "dstEnable");
  dst_->setText(QStringLiteral("Enable Daylight Saving"));
  dst_->setGeometry(200, 92, 250, 22);
  dstOffsetLabel_ = Text(config, QStringLiteral("Daylight Saving Offset "), 20, 122);
  dstOffset_ = Named<QComboBox>(config, "dstOffset");
  dstOffset_->addItems({"-2:00", "-1:30", "-1:00", "-0:30", "+0:30", "+1:00", "+1:30", "+2:00"});
  dstOffset_->setGeometry(200, 122, 100, 22);
  dstOffsetLabel_->hide();
  dstOffset_->hide();
  Text(config, QStringLiteral("Daylight Saving Dates "), 20, 122);
  const QStringList headings = {"Month", "Week", "Day of Week", "Current Time"};
  const QStringList contents[4] = {Months(), {"1st", "2nd", "3rd", "4th", "5th"},
                                   {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"}, Hours()};
  const char* const names[8] = {"startMonth", "startWeek", "startDay", "startTime",
                                "endMonth",   "endWeek",   "endDay",   "endTime"};
  for (int i = 0; i < 4; ++i) Text(config, headings[i], 200 + 95 * i, 150, 95);
  Text(config, QStringLiteral("DST Start"), 110, 178, 80);
  Text(config, QStringLiteral("DST End"), 110, 208, 80);
  for (int i = 0; i < 8; ++i) {
    dates_[i] = Named<QComboBox>(config, names[i]);
    dates_[i]->addItems(contents[i % 4]);
    dates_[i]->setGeometry(200 + 95 * (i % 4), i < 4 ? 178 : 208, 88, 22);
  }
  // NTP panel.
  QWidget* ntpPanel = Panel(this, "panelNtp", QStringLiteral("Automatic Time Configuration"), 100);
  ntp_ = Named<QCheckBox>(ntpPanel, "ntpEnable");
  ntp_->setText(QStringLiteral("Enable NTP Server"));
  ntp_->setGeometry(200, 32, 250, 22);
  Text(ntpPanel, QStringLiteral("NTP Server "), 20, 62);
  ntpServer_ = Named<CIpAddressCtrl>(ntpPanel, "ntpServer");
  ntpServer_->setAccessibleName(QStringLiteral("NTP Server"));
  ntpServer_->setGeometry(200, 62, 140, 22);
  copyServer_ = Named<QPushButton>(ntpPanel, "copyServer");
  copyServer_->setText(QStringLiteral("<<"));
  copyServer_->setGeometry(350, 62, 36, 24);
  serverList_ = Named<QComboBox>(ntpPanel, "serverList");
  serverList_->addItems({QStringLiteral("Select NTP Server"), QString::fromLatin1(kDefaultNtpHost)});
  serverList_->setGeometry(395, 62, 185, 22);
  // Manual panel.
  manualPanel_ = Panel(this, "panelManual", QStringLiteral("Set the Date and Time Manually"), 130);
  Text(manualPanel_, QStringLiteral("Date And Time "), 20, 58);
  const char* const manualNames[6] = {"year", "month", "day", "hour", "minute", "second"};
  const QStringList manualHeadings = {"Year", "Month", "Day", "Hour", "Minute", "Second"};
  // The years run from 2002; a computer whose clock is later still finds
  // its own year (the list reaches at least 2012).
  const int lastYear = std::max(2012, QDate::currentDate().year());
  const QStringList manualContents[6] = {Numbers(kFirstYear, lastYear), Months(), Numbers(1, 31),
                                         Numbers(0, 23), Numbers(0, 59), Numbers(0, 59)};
  for (int i = 0; i < 6; ++i) {
    Text(manualPanel_, manualHeadings[i], 200 + 65 * i, 32, 60);
    manual_[i] = Named<QComboBox>(manualPanel_, manualNames[i]);
    manual_[i]->addItems(manualContents[i]);
    manual_[i]->setGeometry(200 + 65 * i, 58, 60, 22);
  }
  copyComputer_ = Named<QPushButton>(manualPanel_, "copyComputer");
  copyComputer_->setText(QStringLiteral("Copy Your Computer's Time Settings"));
  copyComputer_->setGeometry(200, 92, 260, 26);

  // Stacked from the top; "Save" below the last one.
  int y = 0;
  for (QWidget* panel : {config, ntpPanel, manualPanel_}) {
    panel->move(0, y);
    y += panel->height();
  }
  save_ = Named<QPushButton>(this, "save");
  save_->setText(QStringLiteral("Save"));
  save_->setGeometry(kPanelWidth - 150, y + 10, 80, 26);
  ScrollManager()->SetDisplaySize(std::max(kPanelWidth, config->width()), y + 50);

  connect(zone_, &QComboBox::activated, this, &CTimePage::OnZoneChanged);
  connect(dst_, &QCheckBox::clicked, this, &CTimePage::OnDstChanged);
  connect(ntp_, &QCheckBox::clicked, this, &CTimePage::OnNtpChanged);
  connect(copyServer_, &QPushButton::clicked, this, &CTimePage::OnCopyServer);
  connect(copyComputer_, &QPushButton::clicked, this, [this] { SetManualTime(QDateTime::currentDateTime()); });
  connect(save_, &QPushButton::clicked, this, &CTimePage::OnSave);

  BindRows();
  ReadTableFile();
  SetHandle(apSysTimeConfigOpen(session, 0));
}

void CTimePage::ReadTableFile() {
  const QString path = ModuleDataPath(QStringLiteral("SNTPFile.RD"));
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    CShellUi::Show(this, QStringLiteral("%1 could not be opened.").arg(QDir::toNativeSeparators(path)),
                   QMessageBox::Warning);
    return;
  }
  for (int zone = 0; zone < kZones && !file.atEnd(); ++zone) {
    const QByteArray line = file.readLine(4096);
    // A plain decimal conversion of the first character: a digit is its
    // value, anything else 0.
    dstFlags_[zone] = !line.isEmpty() && line[0] >= '0' && line[0] <= '9' ? line[0] - '0' : 0;
  }
}

void CTimePage::SetManualTime(const QDateTime& time) {
  const QDate d = time.date();
  const QTime t = time.time();
  manual_[0]->setCurrentIndex(d.year() - kFirstYear);
  manual_[1]->setCurrentIndex(d.month() - 1);
  manual_[2]->setCurrentIndex(d.day() - 1);
  manual_[3]->setCurrentIndex(t.hour());
  manual_[4]->setCurrentIndex(t.minute());
  manual_[5]->setCurrentIndex(t.second());
}

QString CTimePage::ManualTimeText() const {
  return QStringLiteral("%1-%2-%3 %4:%5:%6")
      .arg(Padded(QString::number(manual_[1]->currentIndex() + 1)), Padded(manual_[2]->currentText()),
           manual_[0]->currentText(), Padded(manual_[3]->currentText()), Padded(manual_[4]->currentText()),
           Padded(manual_[5]->currentText()));
}

QString CTimePage::DatesText() const {
  QStringList pieces;
  for (QComboBox* c : dates_) pieces << c->currentText();
  return pieces.join(QLatin1Char(','));
}

void CTimePage::OnZoneChanged() {
  const int zone = zone_->currentIndex();
  const bool allowed = zone >= 0 && zone < kZones && dstFlags_[zone] != 0;
  if (!allowed) dst_->setChecked(false);
  dst_->setEnabled(allowed && ntp_->isChecked());
  OnDstChanged();
}

void CTimePage::OnDstChanged() {
  const bool on = dst_->isChecked() && dst_->isEnabled();
  for (QComboBox* c : dates_) c->setEnabled(on);
}

void CTimePage::OnNtpChanged() {
  const bool on = ntp_->isChecked();
  ntpServer_->setEnabled(on);
  copyServer_->setEnabled(on);
  serverList_->setEnabled(on);
  manualPanel_->setEnabled(!on);
  zone_->setEnabled(on);
  const int zone = zone_->currentIndex();
  dst_->setEnabled(on && zone >= 0 && zone < kZones && dstFlags_[zone] != 0);
  OnDstChanged();
}

void CTimePage::OnCopyServer() {
  if (serverList_->currentIndex() == 1) ntpServer_->setText(QString::fromLatin1(kDefaultNtpAddress));
}

// The rows in the order Save checks them.
void CTimePage::BindRows() {
  binder_.Static("currentTime", &CTimeForm::current);
  binder_.ComboIndex("timeZone", &CTimeForm::zoneIndex);
  binder_.CheckBox("dstEnable", &CTimeForm::dst);
  binder_.ComboIndex("dstOffset", &CTimeForm::offset);
  // The eight date lists as one text; reading selects the entry each piece
  // begins (a piece no entry begins leaves its list as it is).
  binder_
      .Custom({dates_.begin(), dates_.end()},
              [this](CDataExchange& dx, CTimeForm& form, QString& text) {
                if (dx.IsSaving()) {
                  text = DatesText();
                  SetField(form.dates, text);
                  return;
                }
                const QStringList pieces = FieldText(form.dates).trimmed().split(QLatin1Char(','));
                for (int i = 0; i < pieces.size() && i < 8; ++i) {
                  const int at = dates_[i]->findText(pieces[i], Qt::MatchStartsWith);
                  if (at >= 0) dates_[i]->setCurrentIndex(at);
                }
              })
      .CheckWhen([this] { return dst_->isEnabled() && dst_->isChecked(); })
      .Check([this](CDataExchange& dx, const QString&) {
        for (int i = 0; i < 4; ++i)
          if (dates_[i]->currentText() != dates_[i + 4]->currentText()) return true;
        return Warn(dx, "DST Start can not be the same with DST End!");
      });
  binder_.CheckBox("ntpEnable", &CTimeForm::ntp);
  // "0.0.0.0" from the device is no server: a blank box.
  binder_.Text("ntpServer", &CTimeForm::server)
      .Shown([](const QString& text) { return text == QLatin1String("0.0.0.0") ? QString() : text; })
      .CheckWhen([this] { return ntp_->isChecked(); })
      .Check([this](CDataExchange& dx, const QString&) {
        return !IsAllBlank(ntpServer_->text().trimmed()) || Warn(dx, "Invalid NTP server !");
      })
      .Check([this](CDataExchange& dx, const QString&) {
        if (IsValidHostIp(ntpServer_->text().trimmed())) return true;
        Warn(dx, "Invalid IP address !");
        ntpServer_->setFocus();
        return false;
      });
}

void CTimePage::OnGetDone() {
  int32_t ntp = 0, dst = 0, offset = 0, zone = 1;
  char server[20] = {}, current[256] = {}, dates[256] = {}, unused[256] = {};
  if (!CheckResult(apSysTimeConfigGet(Handle(), &ntp, server, current, &dst, &offset, dates, &zone, unused))) return;
  auto form = std::make_unique<CTimeForm>();
  std::memcpy(form->current, current, sizeof form->current);
  form->zoneIndex = zone - 1;
  form->dst = dst;
  form->offset = offset;
  std::memcpy(form->dates, dates, sizeof form->dates);
  form->ntp = ntp;
  std::memcpy(form->server, server, sizeof form->server);
  binder_.Load(*form);
  serverList_->setCurrentIndex(0);
  OnZoneChanged();
  OnNtpChanged();
  SetManualTime(QDateTime::currentDateTime());
}

void CTimePage::OnSave() {
  auto form = std::make_unique<CTimeForm>();
  if (!binder_.Save(*form)) return;
  // With NTP off the box is not checked; what is no address goes out as
  // the device's "none", so the write is not refused for it.
  const QString server = ntpServer_->text().trimmed();
  const QString sent = form->ntp || IsValidHostIp(server) ? server : QStringLiteral("0.0.0.0");
  serverList_->setCurrentIndex(0);
  const QByteArray manual = ManualTimeText().toLatin1();
  SetManualTime(QDateTime::currentDateTime());
  if (!CheckResult(apSysTimeConfigSet(Handle(), form->ntp, sent.toLatin1().constData(), manual.constData(), form->dst,
                                      std::max(form->offset, 0), form->dates, form->zoneIndex + 1)))
    return;
  WriteToDevice(true);
}
