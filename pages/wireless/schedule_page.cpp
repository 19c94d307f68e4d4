#include "pages/wireless/schedule_page.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <algorithm>
#include <cstring>

#include "shell/action_icons.h"
#include "shell/data_exchange.h"
#include "shell/grid_list_ctrl.h"
#include "shell/message_catalogue.h"
#include "shell/page_widgets.h"
#include "shell/record_fields.h"
#include "shell/scroll_manager.h"
#include "shell/shell_ui.h"
#include "shell/table_pair.h"
#include "shell/text_checks.h"
#include "shell/validators.h"

namespace {

constexpr int kWaitMs = 500;
constexpr int kMsgNameBlank = 61755;
constexpr int kMsgInvalidChars = 61451;
constexpr int kMsgSelectDays = 61756;
constexpr int kMsgHour = 61757;
constexpr int kMsgMinute = 61758;
constexpr int kMsgTimeFrame = 61759;
constexpr const char* kIndexEntries = "Primary SSID,SSID 1,SSID 2,SSID 3";
constexpr const char* kAllWeek = "All Week";
constexpr const char* kAllDays = "All Day(s)";
// Day boxes and the day names the device's day text uses, Sunday first.
constexpr const char* kDayBoxes[] = {"Sun ", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat "};
constexpr const char* kDayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

QLabel* Text(QWidget* parent, const char* text, int x, int y, int w = 110) {
  return PlacedLabel(parent, text, QRect(x, y, w, 22));
}

QLineEdit* TimeBox(QWidget* parent, const char* name, int x, int y) {
  auto* e = Named<QLineEdit>(parent, name);
  e->setMaxLength(2);
  e->setGeometry(x, y, 32, 22);
  return e;
}

// A number box's value when it holds 1 or 2 characters of a number in
// [0, max], else -1.
int TimeValue(const QString& text, int max) {
  if (text.isEmpty() || text.size() > 2 || IsAllBlank(text)) return -1;
  bool ok = false;
  const int v = text.trimmed().toInt(&ok);
  return ok && v >= 0 && v <= max ? v : -1;
}

QString TwoDigits(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

}  // namespace

CSchedulePage::CSchedulePage(AP_HANDLE session, QWidget* parent) : CDevicePage(kSchedulePageId, parent) {
  SetHandle(apAdvScheduleListOpen(session, 0));

  Text(this, "Wireless Schedule", 30, 16, 140);
  state_ = Named<QComboBox>(this, "scheduleState");
  state_->addItems({QStringLiteral("Disable"), QStringLiteral("Enable")});
  state_->setGeometry(180, 16, 120, 22);

  editor_ = Named<QGroupBox>(this, "ruleEditor");
  editor_->setTitle(QStringLiteral("Add Schedule Rule"));
  editor_->setGeometry(20, 50, 640, 236);
  Text(editor_, "Name", 15, 26);
  name_ = Named<QLineEdit>(editor_, "ruleName");
  name_->setMaxLength(32);
  name_->setGeometry(130, 26, 200, 22);
  Text(editor_, "Index", 15, 56);
  index_ = Named<QComboBox>(editor_, "ssidIndex");
  index_->addItems(QString::fromLatin1(kIndexEntries).split(u','));
  index_->setGeometry(130, 56, 140, 22);
  Text(editor_, "SSID", 300, 56, 50);
  ssid_ = Named<QLineEdit>(editor_, "ssid");
  ssid_->setReadOnly(true);
  ssid_->setGeometry(350, 56, 200, 22);
  Text(editor_, "Day(s)", 15, 86);
  allWeek_ = Named<QRadioButton>(editor_, "allWeek");
  allWeek_->setText(QStringLiteral("All Week "));
  allWeek_->setGeometry(130, 86, 100, 22);
  selectDays_ = Named<QRadioButton>(editor_, "selectDays");
  selectDays_->setText(QStringLiteral("Select Day(s) "));
  selectDays_->setGeometry(240, 86, 130, 22);
  auto* daysGroup = new QButtonGroup(this);
  daysGroup->addButton(allWeek_);
  daysGroup->addButton(selectDays_);
  for (int d = 0; d < 7; ++d) {
    days_[static_cast<size_t>(d)] = Named<QCheckBox>(editor_, QStringLiteral("day%1").arg(d));
    days_[static_cast<size_t>(d)]->setText(QString::fromLatin1(kDayBoxes[d]));
    days_[static_cast<size_t>(d)]->setGeometry(130 + d * 64, 112, 62, 22);
  }
  Text(editor_, "All Day(s)", 15, 142);
  allDay_ = Named<QCheckBox>(editor_, "allDay");
  allDay_->setGeometry(130, 142, 22, 22);
  Text(editor_, "Start Time", 15, 170);
  startHour_ = TimeBox(editor_, "startHour", 130, 170);
  Text(editor_, ":", 165, 170, 8);
  startMinute_ = TimeBox(editor_, "startMinute", 175, 170);
  Text(editor_, "End Time", 15, 198);
  endHour_ = TimeBox(editor_, "endHour", 130, 198);
  Text(editor_, ":", 165, 198, 8);
  endMinute_ = TimeBox(editor_, "endMinute", 175, 198);
  Text(editor_, "(hour:minute, 24 hour time) ", 220, 184, 200);
  add_ = Named<QPushButton>(editor_, "add");
  add_->setText(QStringLiteral("Add"));
  add_->setGeometry(440, 170, 80, 26);
  clear_ = Named<QPushButton>(editor_, "clear");
  clear_->setText(QStringLiteral("Clear"));
  clear_->setGeometry(530, 170, 80, 26);

  SectionHeading(this, "Schedule Rule List", 296, 640);
  list_ = Named<CGridListCtrl>(this, "ruleList");
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  const struct {
    const char* heading;
    int width;
  } kColumns[] = {{"Name", 80},       {"SSID Index", 80}, {"SSID", 100}, {"Day(s)", 100},
                  {"Time Frame", 80}, {"Wireless", 60},   {"Edit", 60},  {"Delete", 60}};
  for (int c = 0; c < 8; ++c) list_->InsertColumn(c, QString::fromLatin1(kColumns[c].heading), kColumns[c].width);
  list_->SetCheckBoxes(true);
  list_->SetActionColumns(kColEdit, kColDelete);
  list_->setGeometry(20, 324, 640, 180);

  save_ = Named<QPushButton>(this, "save");
  save_->setText(QStringLiteral("Save"));
  save_->setGeometry(570, 514, 90, 28);
  ScrollManager()->SetDisplaySize(680, 550);

  connect(state_, &QComboBox::currentIndexChanged, this, &CSchedulePage::OnStateChanged);
  connect(allWeek_, &QRadioButton::toggled, this, &CSchedulePage::OnDaysChoice);
  connect(allDay_, &QCheckBox::toggled, this, &CSchedulePage::OnAllDay);
  connect(index_, &QComboBox::currentIndexChanged, this, &CSchedulePage::OnIndexChanged);
  connect(add_, &QPushButton::clicked, this, &CSchedulePage::OnAdd);
  connect(clear_, &QPushButton::clicked, this, &CSchedulePage::OnClear);
  connect(save_, &QPushButton::clicked, this, &CSchedulePage::OnSave);
  connect(list_, &CGridListCtrl::itemChanged, this, &CSchedulePage::OnItemChanged);
  OnClear();
  OnStateChanged();
}

void CSchedulePage::BeginWait() { BeginLongOperation(kWaitMs); }

bool CSchedulePage::ReadOnShow() {
  BeginWait();
  return true;
}

QString CSchedulePage::IndexText(int i) const {
  if (i >= 0 && i < index_->count()) return index_->itemText(i);
  // Beyond the editor's entries: the names the SSID lists use elsewhere.
  const int n = i % 8;
  const QString name = n == 0 ? QStringLiteral("Primary SSID") : QStringLiteral("SSID %1").arg(n);
  return i < 8 ? name : name + QStringLiteral(" 5G");
}

void CSchedulePage::OnGetDone() {
  int32_t state = 0;
  AP_SCHEDULE_LIST head{};
  if (!CheckResult(apAdvScheduleList(Handle(), &state, &head))) return;
  std::vector<AP_SCHEDULE_RULE> rules;
  if (head.count > 0) {
    // Room for the count the first call gave; never more than that is read.
    const int count = std::min(head.count, kMaxTableRows);
    rules.resize(static_cast<size_t>(count) + 1);
    std::memset(static_cast<void*>(rules.data()), 0, rules.size() * sizeof(AP_SCHEDULE_RULE));
    AP_SCHEDULE_LIST full{};
    full.count = count;
    full.rules = rules.data();
    if (!CheckResult(apAdvScheduleList(Handle(), &state, &full))) return;
    rules.resize(static_cast<size_t>(std::clamp(full.count, 0, count)));
  }
  {
    const QSignalBlocker block(state_);
    state_->setCurrentIndex(state ? 1 : 0);
  }
  ssidNames_.clear();
  for (const auto& name : head.ssidName) ssidNames_ << FieldText(name);
  const QString mode = FieldText(head.modeText[0]);
  clientMode_ = mode == QLatin1String("Wireless Client") || mode == QLatin1String("AP Repeater");
  state_->setEnabled(!clientMode_);

  filling_ = true;
  list_->setUpdatesEnabled(false);
  list_->DeleteAllRows();
  ruleNumbers_.clear();
  ruleIndexes_.clear();
  checked_.clear();
  for (const AP_SCHEDULE_RULE& r : rules) {
    if (clientMode_ && r.ssidIndex >= 8) continue;
    const int row = list_->InsertRow(list_->rowCount(), FieldText(r.name));
    list_->SetCellText(row, kColSsidIndex, IndexText(r.ssidIndex));
    list_->SetCellText(row, kColSsid, FieldText(r.ssidName));
    list_->SetCellText(row, kColDays, FieldText(r.dayText));
    list_->SetCellText(row, kColTime, FieldText(r.timeFrame));
    list_->SetCellText(row, kColWireless, r.wireless == 0 ? QStringLiteral("On") : QStringLiteral("Off"));
    list_->SetCellImage(row, kColEdit, ActionIcon(kIconEdit));
    list_->SetCellImage(row, kColDelete, ActionIcon(kIconDelete));
    list_->SetChecked(row, r.enabled != 0);
    ruleNumbers_.push_back(r.number);
    ruleIndexes_.push_back(r.ssidIndex);
    checked_.push_back(r.enabled != 0);
  }
  list_->setUpdatesEnabled(true);
  filling_ = false;
  OnClear();
  OnStateChanged();
}

void CSchedulePage::OnSetDone(intptr_t) {
  BeginWait();
  apStyleModify(Handle(), AP_MASK_SCHEDULE, 0);
  ReadFromDevice(true);
}

void CSchedulePage::OnStateChanged() { editor_->setEnabled(state_->currentIndex() == 1); }

// While the schedule is off the user cannot switch rules on or off.
void CSchedulePage::OnItemChanged(QTableWidgetItem* item) {
  if (filling_ || !item || item->column() != 0) return;
  const int row = item->row();
  if (row < 0 || static_cast<size_t>(row) >= checked_.size()) return;
  if (state_->currentIndex() == 1) {
    checked_[static_cast<size_t>(row)] = list_->IsChecked(row);
    return;
  }
  const bool was = checked_[static_cast<size_t>(row)];
  if (list_->IsChecked(row) == was) return;
  const QSignalBlocker block(list_);
  list_->SetChecked(row, was);
}

void CSchedulePage::OnDaysChoice() {
  const bool all = allWeek_->isChecked();
  for (QCheckBox* d : days_) {
    if (all) d->setChecked(true);
    d->setEnabled(!all);
  }
}

void CSchedulePage::OnAllDay() {
  const bool all = allDay_->isChecked();
  for (QLineEdit* e : {startHour_, startMinute_, endHour_, endMinute_}) e->setEnabled(!all);
}

void CSchedulePage::OnIndexChanged() {
  const int i = index_->currentIndex();
  ssid_->setText(i >= 0 && i < ssidNames_.size() ? ssidNames_[i] : QString());
}

void CSchedulePage::OnClear() {
  selectDays_->setChecked(true);
  OnDaysChoice();
  for (QCheckBox* d : days_) d->setChecked(false);
  name_->clear();
  for (QLineEdit* e : {startHour_, startMinute_, endHour_, endMinute_}) e->clear();
  index_->setCurrentIndex(0);
  OnIndexChanged();
  allDay_->setChecked(false);
  OnAllDay();
  editRow_ = kNoRow;
  list_->clearSelection();
}

void CSchedulePage::OnListAction(CGridListCtrl* list, int column, int row) {
  if (list != list_ || row < 0 || row >= list_->rowCount()) return;
  if (column == kColEdit) {
    editRow_ = row;
    name_->setText(list_->CellText(row, kColName));
    const int i = index_->findText(list_->CellText(row, kColSsidIndex));
    if (i >= 0) index_->setCurrentIndex(i);
    OnIndexChanged();
    ssid_->setText(list_->CellText(row, kColSsid));
    const QString days = list_->CellText(row, kColDays);
    if (days == QLatin1String(kAllWeek)) {
      allWeek_->setChecked(true);
    } else {
      selectDays_->setChecked(true);
      for (int d = 0; d < 7; ++d) days_[static_cast<size_t>(d)]->setChecked(days.contains(QLatin1String(kDayNames[d])));
    }
    OnDaysChoice();
    const QString time = list_->CellText(row, kColTime);
    if (time == QLatin1String(kAllDays)) {
      allDay_->setChecked(true);
      for (QLineEdit* e : {startHour_, startMinute_, endHour_, endMinute_}) e->clear();
    } else {
      allDay_->setChecked(false);
      startHour_->setText(time.mid(0, 2));
      startMinute_->setText(time.mid(3, 2));
      endHour_->setText(time.mid(6, 2));
      endMinute_->setText(time.mid(9, 2));
    }
    OnAllDay();
    return;
  }
  if (column != kColDelete) return;
  if (CShellUi::Current().Message(this, QStringLiteral("Are you sure that you want to delete this entry ?"),
                                  QString::fromLatin1(kModuleTitle), QMessageBox::Warning, 0,
                                  QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
    return;
  if (!CheckResult(apAdvScheduleDelete(Handle(), ruleIndexes_[static_cast<size_t>(row)]))) return;
  if (!CheckResult(apAdvScheduleSetState(Handle(), state_->currentIndex(), nullptr))) return;
  WriteToDevice(true);
}

void CSchedulePage::OnAdd() {
  // One rule per SSID: the chosen SSID must not be another row's.
  const QString indexText = index_->currentText();
  for (int r = 0; r < list_->rowCount(); ++r) {
    if (r == editRow_) continue;
    if (list_->CellText(r, kColSsidIndex) == indexText) {
      CShellUi::Current().Message(this, QStringLiteral("The SSID has existed already !"), QStringLiteral("Warning"),
                                  QMessageBox::Warning, 0, QMessageBox::Ok);
      return;
    }
  }

  QString name, hours[2], minutes[2];
  int hour[2] = {0, 0}, minute[2] = {0, 0};
  const bool allDay = allDay_->isChecked();
  {
    CDataExchange dx(this, true);
    dx.Text(name_, name);
    ValidateNotBlank(dx, name, kMsgNameBlank);
    ValidateSevenBit(dx, name, kMsgInvalidChars);
    bool anyDay = false;
    for (QCheckBox* d : days_) anyDay = anyDay || d->isChecked();
    dx.SetCurrent(days_[0]);
    ValidateTrue(dx, anyDay, kMsgSelectDays);
    if (!allDay) {
      QLineEdit* boxes[2][2] = {{startHour_, startMinute_}, {endHour_, endMinute_}};
      for (int i = 0; i < 2; ++i) {
        dx.Text(boxes[i][0], hours[i]);
        hour[i] = TimeValue(hours[i], 23);
        ValidateTrue(dx, hour[i] >= 0, kMsgHour);
        dx.Text(boxes[i][1], minutes[i]);
        minute[i] = TimeValue(minutes[i], 59);
        ValidateTrue(dx, minute[i] >= 0, kMsgMinute);
      }
      ValidateTrue(dx, hour[1] > hour[0] || (hour[1] == hour[0] && minute[1] > minute[0]), kMsgTimeFrame);
    }
    if (!dx.Finish()) return;
  }
  if (name.startsWith(u' ')) {
    CShellUi::Current().Message(this, QStringLiteral("The first character can't be blank!"), QStringLiteral("Warning"),
                                QMessageBox::Warning, 0, QMessageBox::Ok);
    name_->setFocus();
    return;
  }

  AP_SCHEDULE_RULE rule{};
  SetField(rule.name, name);
  int mask = 0;
  if (!allWeek_->isChecked())
    for (int d = 0; d < 7; ++d)
      if (days_[static_cast<size_t>(d)]->isChecked()) mask |= 1 << d;
  rule.dayMask = mask;
  if (allDay) {
    SetField(rule.timeFrame, QStringLiteral("allday"));
    rule.allDay = 1;
  } else {
    const QString start = TwoDigits(hour[0]) + u':' + TwoDigits(minute[0]);
    const QString end = TwoDigits(hour[1]) + u':' + TwoDigits(minute[1]);
    SetField(rule.timeFrame, start + u'-' + end);
    SetField(rule.start, start);
    SetField(rule.end, end);
  }
  rule.ssidIndex = index_->currentIndex();

  int rc = AP_OK;
  const QModelIndexList selected = list_->selectionModel()->selectedRows();
  if (EditMode() && selected.size() == 1) {
    const int row = selected.front().row();
    // While only band 1's rules are listed, list rows are not rule positions.
    const int position = clientMode_ ? ruleNumbers_[static_cast<size_t>(row)] - 1 : row;
    rc = apAdvScheduleEdit(Handle(), &rule, position);
  } else {
    rc = apAdvScheduleAdd(Handle(), 0, &rule);
  }
  if (!CheckResult(rc)) return;
  if (!CheckResult(apAdvScheduleSetState(Handle(), state_->currentIndex(), nullptr))) return;
  WriteToDevice(true);
}

void CSchedulePage::OnSave() {
  std::vector<AP_SCHEDULE_RULE> states(ruleNumbers_.size());
  for (size_t r = 0; r < states.size(); ++r) {
    std::memset(&states[r], 0, sizeof states[r]);
    // The rule number goes with each state, so that a list showing only
    // some of the rules switches the right ones.
    states[r].number = ruleNumbers_[r];
    states[r].enabled = list_->IsChecked(static_cast<int>(r)) ? 1 : 0;
  }
  AP_TABLE_PAIR table{static_cast<int32_t>(states.size()), states.empty() ? nullptr : states.data()};
  if (!CheckResult(apAdvScheduleSetState(Handle(), state_->currentIndex(), &table))) return;
  WriteToDevice(true);
}
