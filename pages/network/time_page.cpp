/*
 * Builds three panels of controls (zone and daylight-saving dates, NTP server, manual date and
 * time) and a Save button, and binds them through binder_ to a CTimeForm. OnGetDone reads the
 * device's time configuration into a form and loads it into the controls. It then recomputes which
 * controls are enabled through OnZoneChanged and OnNtpChanged. OnSave runs the binder's checks in
 * row order and writes the form, the manual time text and the server text with apSysTimeConfigSet.
 * Whether a zone allows daylight saving comes from dstFlags_, filled once from a table file.
 */
#include "pages/network/time_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>
#include <memory>

#include "shell/data_exchange.h"
#include "shell/form_rows.h"
#include "shell/ip_address_ctrl.h"
#include "shell/module_dir.h"
#include "shell/page_widgets.h"
#include "shell/record_fields.h"
#include "shell/shell_ui.h"
#include "shell/text_checks.h"

namespace {

constexpr int kPanelWidth = 600;
constexpr int kSpareColumn = 9;  // takes the width the rows leave
constexpr const char* kDefaultNtpHost = "ntp.example.com";
constexpr const char* kDefaultNtpAddress = "207.232.83.70";

// Indexed by the zone box's position; the device's zone number is that index plus one (see
// OnGetDone and OnSave). Sized kZones, like the range checks on dstFlags_.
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

// A borderless panel: its grey title line over a grid of rows, which it
// returns.
QGridLayout* Panel(QVBoxLayout* column, QWidget** panel, const char* name, const QString& title) {
  *panel = new QWidget;
  (*panel)->setObjectName(QString::fromLatin1(name));
  column->addWidget(*panel);
  auto* rows = new QVBoxLayout(*panel);
  rows->setContentsMargins(0, 0, 0, 0);
  QLabel* line = HeadingBand(title);
  line->setObjectName(QStringLiteral("panelTitle"));
  // The title line's minimum width of kPanelWidth (600) keeps every panel at least that wide.
  line->setMinimumSize(kPanelWidth, 22);
  rows->addWidget(line);
  auto* grid = new QGridLayout;
  grid->setContentsMargins(20, 8, 0, 12);
  grid->setVerticalSpacing(8);
  // Column 0 holds the row labels.
  grid->setColumnMinimumWidth(0, 160);
  // Rows use columns 1 to 6 at most, so stretching column 9 keeps the used columns at their
  // natural width and pushes the spare space to the right.
  grid->setColumnStretch(kSpareColumn, 1);
  rows->addLayout(grid);
  return grid;
}

// Returned so a caller can keep the label, as the constructor does with the offset label it hides.
QLabel* Text(QGridLayout* grid, const QString& text, int row, int column,
             Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter) {
  auto* l = new QLabel(text);
  l->setAlignment(alignment);
  grid->addWidget(l, row, column);
  return l;
}

// Inclusive at both ends: Numbers(1, 31) gives 31 entries, "1" to "31".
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
  // Twelve-hour labels for the 24 hours: h = 0 gives "12 am", 12 gives "12 pm", 13 gives "1 pm".
  for (int h = 0; h < 24; ++h) out << QStringLiteral("%1 %2").arg(h % 12 == 0 ? 12 : h % 12).arg(h < 12 ? "am" : "pm");
  return out;
}

// Pads only single-character text: "7" becomes "07", and "12" stays as it is.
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

// The first entry whose text begins with `piece`, case ignored: what
// QComboBox::findText finds with Qt::MatchStartsWith.  The entries' texts
// are the list's fixed contents, kept beside it: asking the box for each
// one, or searching its model, cost more than the rest of the page's fill.
int FirstEntryBeginning(const QStringList& entries, QStringView piece) {
  for (qsizetype i = 0; i < entries.size(); ++i)
    if (entries[i].startsWith(piece, Qt::CaseInsensitive)) return static_cast<int>(i);
  return -1;
}

}  // namespace

// Builds a new list from the fixed table on each call; the constructor fills the zone box from it,
// so box positions match table indices.
QStringList CTimePage::ZoneTexts() {
  QStringList out;
  for (const char* z : kZoneTexts) out << QString::fromLatin1(z);
  return out;
}

CTimePage::CTimePage(AP_HANDLE session, QWidget* parent) : CDevicePage(kTimePageId, parent), binder_(this) {
  // The three panels one under the other, "Save" below them on the right.
  QVBoxLayout* column = PageColumn(this, ScrollManager());
  column->setContentsMargins(0, 0, 20, 20);
  column->setSpacing(0);

  // Time configuration panel.
  QWidget* config = nullptr;
  QGridLayout* grid = Panel(column, &config, "panelTime", QStringLiteral("Time Configuration"));
  Text(grid, QStringLiteral("Current Time"), 0, 0);
  currentTime_ = Named<QLabel>(config, "currentTime");
  grid->addWidget(currentTime_, 0, 1, 1, 4);
  Text(grid, QStringLiteral("Time Zone"), 1, 0);
  zone_ = Named<QComboBox>(config, "timeZone");
  zone_->addItems(ZoneTexts());
  // Every zone text is shown whole: the box is as wide as its longest one needs.
  zone_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  grid->addWidget(zone_, 1, 1, 1, 4, Qt::AlignLeft);
  dst_ = Named<QCheckBox>(config, "dstEnable");
  dst_->setText(QStringLiteral("Enable Daylight Saving"));
  grid->addWidget(dst_, 2, 1, 1, 4);
  dstOffsetLabel_ = Text(grid, QStringLiteral("Daylight Saving Offset "), 3, 0);
  dstOffset_ = Named<QComboBox>(config, "dstOffset");
  dstOffset_->addItems({"-2:00", "-1:30", "-1:00", "-0:30", "+0:30", "+1:00", "+1:30", "+2:00"});
  grid->addWidget(dstOffset_, 3, 1, Qt::AlignLeft);
  // The offset row is hidden but still bound, so its value still travels through the form.
  dstOffsetLabel_->hide();
  dstOffset_->hide();
  Text(grid, QStringLiteral("Daylight Saving Dates "), 4, 0);
  const QStringList headings = {"Month", "Week", "Day of Week", "Current Time"};
  // Entry i % 4 serves both start list i and end list i + 4.
  const QStringList contents[4] = {Months(), {"1st", "2nd", "3rd", "4th", "5th"},
                                   {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"}, Hours()};
  const char* const names[8] = {"startMonth", "startWeek", "startDay", "startTime",
                                "endMonth",   "endWeek",   "endDay",   "endTime"};
  for (int i = 0; i < 4; ++i) Text(grid, headings[i], 5, 1 + i);
  Text(grid, QStringLiteral("DST Start"), 6, 0, Qt::AlignRight | Qt::AlignVCenter);
  Text(grid, QStringLiteral("DST End"), 7, 0, Qt::AlignRight | Qt::AlignVCenter);
  for (int i = 0; i < 8; ++i) {
    dates_[i] = Named<QComboBox>(config, names[i]);
    dates_[i]->addItems(contents[i % 4]);
    // A copy of each list's entries, kept for FirstEntryBeginning so that reading the dates never
    // has to query the boxes.
    dateEntries_[i] = contents[i % 4];
    grid->addWidget(dates_[i], i < 4 ? 6 : 7, 1 + i % 4);
  }
  // NTP panel.
  QWidget* ntpPanel = nullptr;
  grid = Panel(column, &ntpPanel, "panelNtp", QStringLiteral("Automatic Time Configuration"));
  ntp_ = Named<QCheckBox>(ntpPanel, "ntpEnable");
  ntp_->setText(QStringLiteral("Enable NTP Server"));
  grid->addWidget(ntp_, 0, 1, 1, 3);
  Text(grid, QStringLiteral("NTP Server "), 1, 0);
  ntpServer_ = Named<CIpAddressCtrl>(ntpPanel, "ntpServer");
  ntpServer_->setAccessibleName(QStringLiteral("NTP Server"));
  grid->addWidget(ntpServer_, 1, 1);
  copyServer_ = Named<QPushButton>(ntpPanel, "copyServer");
  copyServer_->setText(QStringLiteral("<<"));
  grid->addWidget(copyServer_, 1, 2);
  serverList_ = Named<QComboBox>(ntpPanel, "serverList");
  // Index 0 is a prompt; OnCopyServer copies an address only for index 1.
  serverList_->addItems({QStringLiteral("Select NTP Server"), QString::fromLatin1(kDefaultNtpHost)});
  grid->addWidget(serverList_, 1, 3);
  // Manual panel.
  grid = Panel(column, &manualPanel_, "panelManual", QStringLiteral("Set the Date and Time Manually"));
  Text(grid, QStringLiteral("Date And Time "), 1, 0);
  const char* const manualNames[6] = {"year", "month", "day", "hour", "minute", "second"};
  const QStringList manualHeadings = {"Year", "Month", "Day", "Hour", "Minute", "Second"};
  // The years run from 2002; a computer whose clock is later still finds
  // its own year (the list reaches at least 2012).
  const int lastYear = std::max(2012, QDate::currentDate().year());
  const QStringList manualContents[6] = {Numbers(kFirstYear, lastYear), Months(), Numbers(1, 31),
                                         Numbers(0, 23), Numbers(0, 59), Numbers(0, 59)};
  for (int i = 0; i < 6; ++i) {
    Text(grid, manualHeadings[i], 0, 1 + i);
    manual_[i] = Named<QComboBox>(manualPanel_, manualNames[i]);
    manual_[i]->addItems(manualContents[i]);
    grid->addWidget(manual_[i], 1, 1 + i);
  }
  copyComputer_ = Named<QPushButton>(manualPanel_, "copyComputer");
  copyComputer_->setText(QStringLiteral("Copy Your Computer's Time Settings"));
  grid->addWidget(copyComputer_, 2, 1, 1, 6, Qt::AlignLeft);

  save_ = Named<QPushButton>(this, "save");
  save_->setText(QStringLiteral("Save"));
  column->addSpacing(10);
  column->addWidget(save_, 0, Qt::AlignRight);

  connect(zone_, &QComboBox::activated, this, &CTimePage::OnZoneChanged);
  connect(dst_, &QCheckBox::clicked, this, &CTimePage::OnDstChanged);
  connect(ntp_, &QCheckBox::clicked, this, &CTimePage::OnNtpChanged);
  connect(copyServer_, &QPushButton::clicked, this, &CTimePage::OnCopyServer);
  connect(copyComputer_, &QPushButton::clicked, this, [this] { SetManualTime(QDateTime::currentDateTime()); });
  connect(save_, &QPushButton::clicked, this, &CTimePage::OnSave);

  // Binding looks the widgets up by the object names given above and uses dates_ and dateEntries_,
  // so it must follow their creation.
  BindRows();
  // If the file cannot be opened, a warning is shown, dstFlags_ is left untouched, and the page
  // still opens.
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
  // Reads at most kZones lines; a shorter file leaves the remaining zones' flags untouched.
  for (int zone = 0; zone < kZones && !file.atEnd(); ++zone) {
    // A line longer than the limit is split, and its remainder is read as the next zone's line.
    const QByteArray line = file.readLine(4096);
    // A plain decimal conversion of the first character: a digit is its
    // value, anything else 0.
    dstFlags_[zone] = !line.isEmpty() && line[0] >= '0' && line[0] <= '9' ? line[0] - '0' : 0;
  }
}

void CTimePage::SetManualTime(const QDateTime& time) {
  const QDate d = time.date();
  const QTime t = time.time();
  // Each list starts at its smallest value, so index = value - first. For 5 March at 14:07:09,
  // this selects month index 2, day index 4, hour 14, minute 7 and second 9.
  manual_[0]->setCurrentIndex(d.year() - kFirstYear);
  manual_[1]->setCurrentIndex(d.month() - 1);
  manual_[2]->setCurrentIndex(d.day() - 1);
  manual_[3]->setCurrentIndex(t.hour());
  manual_[4]->setCurrentIndex(t.minute());
  manual_[5]->setCurrentIndex(t.second());
}

QString CTimePage::ManualTimeText() const {
  // Builds "MM-DD-YYYY hh:mm:ss" with each part padded to two digits. The month comes from the
  // index plus one, the other parts from the lists' texts; 5 March 2024 at 14:07:09 gives
  // "03-05-2024 14:07:09".
  return QStringLiteral("%1-%2-%3 %4:%5:%6")
      .arg(Padded(QString::number(manual_[1]->currentIndex() + 1)), Padded(manual_[2]->currentText()),
           manual_[0]->currentText(), Padded(manual_[3]->currentText()), Padded(manual_[4]->currentText()),
           Padded(manual_[5]->currentText()));
}

QString CTimePage::DatesText() const {
  // Start lists first, then end lists, e.g. "Mar,2nd,Sun,2 am,Nov,1st,Sun,2 am".
  QStringList pieces;
  for (QComboBox* c : dates_) pieces << c->currentText();
  return pieces.join(QLatin1Char(','));
}

void CTimePage::OnZoneChanged() {
  const int zone = zone_->currentIndex();
  // A zone out of range (such as -1 for no selection) or with a zero flag cannot use daylight
  // saving. Its box is unchecked, not only disabled, so Save sends it as off.
  const bool allowed = zone >= 0 && zone < kZones && dstFlags_[zone] != 0;
  if (!allowed) dst_->setChecked(false);
  // The box is enabled only while NTP is also on; OnDstChanged then matches the date lists to it.
  dst_->setEnabled(allowed && ntp_->isChecked());
  OnDstChanged();
}

void CTimePage::OnDstChanged() {
  // Both checked and enabled are required: a checked but disabled box still disables the dates.
  const bool on = dst_->isChecked() && dst_->isEnabled();
  for (QComboBox* c : dates_) c->setEnabled(on);
}

void CTimePage::OnNtpChanged() {
  const bool on = ntp_->isChecked();
  ntpServer_->setEnabled(on);
  copyServer_->setEnabled(on);
  serverList_->setEnabled(on);
  // The manual panel is enabled exactly when NTP is off.
  manualPanel_->setEnabled(!on);
  zone_->setEnabled(on);
  const int zone = zone_->currentIndex();
  // The same rule as OnZoneChanged, except that nothing is unchecked here.
  dst_->setEnabled(on && zone >= 0 && zone < kZones && dstFlags_[zone] != 0);
  OnDstChanged();
}

void CTimePage::OnCopyServer() {
  // Index 0, the prompt, copies nothing.
  if (serverList_->currentIndex() == 1) ntpServer_->setText(QString::fromLatin1(kDefaultNtpAddress));
}

// The rows in the order Save checks them.
void CTimePage::BindRows() {
  // Each name must match an object name given in the constructor.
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
                // The comma-separated pieces, read in place: an empty text
                // is one empty piece, as a split would give.
                const QString all = FieldText(form.dates).trimmed();
                qsizetype from = 0;
                for (int i = 0; i < 8 && from <= all.size(); ++i) {
                  qsizetype end = all.indexOf(QLatin1Char(','), from);
                  if (end < 0) end = all.size();
                  // The match ignores case and needs only a prefix, so "mar" or "M" selects "Mar",
                  // the first month beginning with M.
                  const int at = FirstEntryBeginning(dateEntries_[i], QStringView(all).sliced(from, end - from));
                  if (at >= 0) dates_[i]->setCurrentIndex(at);
                  from = end + 1;
                }
              })
      .CheckWhen([this] { return dst_->isEnabled() && dst_->isChecked(); })
      .Check([this](CDataExchange& dx, const QString&) {
        // Start and end differ if any one of the four columns differs; only when all four are
        // equal does the check fail.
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
        // Both server checks run only with NTP on. The blank check comes first, so an empty box
        // gets its own message.
        return !IsAllBlank(ntpServer_->text().trimmed()) || Warn(dx, "Invalid NTP server !");
      })
      .Check([this](CDataExchange& dx, const QString&) {
        if (IsValidHostIp(ntpServer_->text().trimmed())) return true;
        Warn(dx, "Invalid IP address !");
        // Unlike the blank check, this check moves the focus to the server box after its warning.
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
  // The device numbers zones from 1 and the box from 0; OnSave adds the 1 back.
  form->zoneIndex = zone - 1;
  form->dst = dst;
  form->offset = offset;
  std::memcpy(form->dates, dates, sizeof form->dates);
  form->ntp = ntp;
  std::memcpy(form->server, server, sizeof form->server);
  binder_.Load(*form);
  // The server list returns to its prompt on every read.
  serverList_->setCurrentIndex(0);
  // Runs after Load so the enabled states follow the loaded zone and NTP values; a zone with a
  // zero flag unchecks daylight saving here.
  OnZoneChanged();
  OnNtpChanged();
  // The manual lists show the computer's time, not the device's.
  SetManualTime(QDateTime::currentDateTime());
}

void CTimePage::OnSave() {
  auto form = std::make_unique<CTimeForm>();
  // Save stops at the first failing check, and nothing is sent.
  if (!binder_.Save(*form)) return;
  // With NTP off the box is not checked; what is no address goes out as
  // the device's "none", so the write is not refused for it.
  const QString server = ntpServer_->text().trimmed();
  // With NTP on, the server has passed both checks and is sent as typed. With NTP off, a valid
  // address is still sent; anything else becomes 0.0.0.0.
  const QString sent = form->ntp || IsValidHostIp(server) ? server : QStringLiteral("0.0.0.0");
  serverList_->setCurrentIndex(0);
  // Taken before SetManualTime resets the lists to the computer's time, so the user's selection is
  // what gets sent.
  const QByteArray manual = ManualTimeText().toLatin1();
  SetManualTime(QDateTime::currentDateTime());
  // An offset below 0 is sent as 0, and the zone goes back to the device's numbering from 1.
  if (!CheckResult(apSysTimeConfigSet(Handle(), form->ntp, sent.toLatin1().constData(), manual.constData(), form->dst,
                                      std::max(form->offset, 0), form->dates, form->zoneIndex + 1)))
    return;
  WriteToDevice(true);
}
