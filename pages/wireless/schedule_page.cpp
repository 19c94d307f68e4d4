/*
 * Shows and edits the device's wireless schedule: an on/off state, a rule editor (name, SSID
 * index, days, all day or a time frame) and a list of rules with check boxes and Edit and Delete
 * columns. The constructor opens a schedule-list handle, lays out the controls, registers the
 * checks Add runs through the binder, and resets the editor. OnGetDone reads the state and rules,
 * then fills the list along with three vectors that run parallel to its rows: rule numbers, SSID
 * indexes and check states. Add, edit, delete and Save each call the library and then
 * WriteToDevice. OnSetDone then re-reads, so the list always shows what the device kept.
 */
#include "pages/wireless/schedule_page.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>

#include "shell/action_icons.h"
#include "shell/data_exchange.h"
#include "shell/form_rows.h"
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

// The frame is held this long on each showing and again after each write; both go through
// BeginWait.
constexpr int kWaitMs = 500;
constexpr int kTimeBoxWidth = 32;
constexpr int kListWidth = 640;
constexpr int kListHeight = 180;
// Catalogue message numbers that the binder's checks report when Add is refused.
constexpr int kMsgNameBlank = 61755;
constexpr int kMsgInvalidChars = 61451;
constexpr int kMsgSelectDays = 61756;
constexpr int kMsgHour = 61757;
constexpr int kMsgMinute = 61758;
constexpr int kMsgTimeFrame = 61759;
// The editor's four index entries; their positions 0-3 become the rule's ssidIndex in OnAdd, and
// IndexText falls back to them.
constexpr const char* kIndexEntries = "Primary SSID,SSID 1,SSID 2,SSID 3";
// A Day(s) cell with exactly this text is loaded as "All Week" when a row is edited.
constexpr const char* kAllWeek = "All Week";
// A Time Frame cell with exactly this text is loaded as all day when a row is edited.
constexpr const char* kAllDays = "All Day(s)";
// Day boxes and the day names the device's day text uses, Sunday first.
constexpr const char* kDayBoxes[] = {"Sun ", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat "};
// Matched as substrings of the Day(s) cell, in the same Sunday-first order as the boxes and as the
// bits of OnAdd's day mask.
constexpr const char* kDayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// Allows two characters, which TimeValue also requires.
QLineEdit* TimeBox(QWidget* parent, const char* name) {
  auto* e = Named<QLineEdit>(parent, name);
  e->setMaxLength(2);
  e->setFixedWidth(kTimeBoxWidth);
  return e;
}

// A number box's value when it holds 1 or 2 characters of a number in
// [0, max], else -1.
int TimeValue(const QString& text, int max) {
  // Empty, longer than two characters, or all blank gives -1; " 5" trims to 5, "60" with max 59
  // gives -1, and "-1" fails the range test.
  if (text.isEmpty() || text.size() > 2 || IsAllBlank(text)) return -1;
  bool ok = false;
  const int v = text.trimmed().toInt(&ok);
  return ok && v >= 0 && v <= max ? v : -1;
}

// Pads to two digits: 7 gives "07", 23 stays "23".
QString TwoDigits(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

}  // namespace

CSchedulePage::CSchedulePage(AP_HANDLE session, QWidget* parent)
    : CDevicePage(kSchedulePageId, parent), binder_(this) {
  // Every library call on this page uses this handle.
  SetHandle(apAdvScheduleListOpen(session, 0));

  state_ = Named<QComboBox>(this, "scheduleState");
  state_->addItems({QStringLiteral("Disable"), QStringLiteral("Enable")});

  editor_ = Named<QGroupBox>(this, "ruleEditor");
  editor_->setTitle(QStringLiteral("Add Schedule Rule"));
  name_ = Named<QLineEdit>(editor_, "ruleName");
  name_->setMaxLength(32);
  index_ = Named<QComboBox>(editor_, "ssidIndex");
  index_->addItems(QString::fromLatin1(kIndexEntries).split(u','));
  ssid_ = Named<QLineEdit>(editor_, "ssid");
  ssid_->setReadOnly(true);
  allWeek_ = Named<QRadioButton>(editor_, "allWeek");
  allWeek_->setText(QStringLiteral("All Week "));
  selectDays_ = Named<QRadioButton>(editor_, "selectDays");
  selectDays_->setText(QStringLiteral("Select Day(s) "));
  // Grouping makes "All Week" and "Select Day(s)" exclusive, so exactly one of them drives
  // OnDaysChoice.
  auto* daysGroup = new QButtonGroup(this);
  daysGroup->addButton(allWeek_);
  daysGroup->addButton(selectDays_);
  for (int d = 0; d < 7; ++d) {
    // Named day0 to day6; box d supplies bit d of the rule's day mask.
    days_[static_cast<size_t>(d)] = Named<QCheckBox>(editor_, QStringLiteral("day%1").arg(d));
    days_[static_cast<size_t>(d)]->setText(QString::fromLatin1(kDayBoxes[d]));
  }
  allDay_ = Named<QCheckBox>(editor_, "allDay");
  startHour_ = TimeBox(editor_, "startHour");
  startMinute_ = TimeBox(editor_, "startMinute");
  endHour_ = TimeBox(editor_, "endHour");
  endMinute_ = TimeBox(editor_, "endMinute");
  add_ = Named<QPushButton>(editor_, "add");
  add_->setText(QStringLiteral("Add"));
  clear_ = Named<QPushButton>(editor_, "clear");
  clear_->setText(QStringLiteral("Clear"));

  list_ = Named<CGridListCtrl>(this, "ruleList");
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  const struct {
    const char* heading;
    int width;
  } kColumns[] = {{"Name", 80},       {"SSID Index", 80}, {"SSID", 100}, {"Day(s)", 100},
                  {"Time Frame", 80}, {"Wireless", 60},   {"Edit", 60},  {"Delete", 60}};
  for (int c = 0; c < 8; ++c) list_->InsertColumn(c, QString::fromLatin1(kColumns[c].heading), kColumns[c].width);
  // OnItemChanged reacts only to items in column 0, so only those check state changes are recorded
  // or reverted.
  list_->SetCheckBoxes(true);
  // Edit and Delete are the only columns OnListAction acts on.
  list_->SetActionColumns(kColEdit, kColDelete);
  list_->setFixedSize(kListWidth, kListHeight);

  save_ = Named<QPushButton>(this, "save");
  save_->setText(QStringLiteral("Save"));

  // "Wireless Schedule" and its state; the rule editor: name, SSID index
  // with the SSID it names, the days, all day or the time frame with Add and
  // Clear beside it; the rule list under its heading; Save at the right.
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("Wireless Schedule")));
  top->addWidget(state_);
  top->addStretch();

  auto* rules = new QGridLayout(editor_);
  enum { kLabels, kFields };
  auto text = [](const char* t) { return new QLabel(QString::fromLatin1(t)); };
  rules->addWidget(text("Name"), 0, kLabels);
  auto* nameRow = new QHBoxLayout;
  nameRow->addWidget(name_);
  nameRow->addStretch();
  rules->addLayout(nameRow, 0, kFields);
  rules->addWidget(text("Index"), 1, kLabels);
  auto* indexRow = new QHBoxLayout;
  indexRow->addWidget(index_);
  indexRow->addSpacing(20);
  indexRow->addWidget(text("SSID"));
  indexRow->addWidget(ssid_);
  indexRow->addStretch();
  rules->addLayout(indexRow, 1, kFields);
  rules->addWidget(text("Day(s)"), 2, kLabels);
  auto* choice = new QHBoxLayout;
  choice->addWidget(allWeek_);
  choice->addWidget(selectDays_);
  choice->addStretch();
  rules->addLayout(choice, 2, kFields);
  auto* dayRow = new QHBoxLayout;
  for (QCheckBox* d : days_) dayRow->addWidget(d);
  dayRow->addStretch();
  rules->addLayout(dayRow, 3, kFields);
  rules->addWidget(text("All Day(s)"), 4, kLabels);
  rules->addWidget(allDay_, 4, kFields);
  auto* times = new QGridLayout;
  const struct {
    const char* label;
    QLineEdit* hour;
    QLineEdit* minute;
  } kTimes[] = {{"Start Time", startHour_, startMinute_}, {"End Time", endHour_, endMinute_}};
  for (int i = 0; i < 2; ++i) {
    rules->addWidget(text(kTimes[i].label), 5 + i, kLabels);
    times->addWidget(kTimes[i].hour, i, 0);
    times->addWidget(text(":"), i, 1);
    times->addWidget(kTimes[i].minute, i, 2);
  }
  times->addWidget(text("(hour:minute, 24 hour time) "), 0, 3, 2, 1);
  times->addWidget(add_, 0, 4);
  times->addWidget(clear_, 0, 5);
  times->setColumnStretch(3, 1);
  rules->addLayout(times, 5, kFields, 2, 1);

  auto* page = new QVBoxLayout;
  page->setContentsMargins(20, 16, 20, 8);
  page->addLayout(top);
  page->addWidget(editor_);
  page->addWidget(HeadingBand(QStringLiteral("Schedule Rule List"), this));
  page->addWidget(list_);
  page->addWidget(save_, 0, Qt::AlignRight);
  QWidget* body = PageBody(this);
  // The content is as large as its controls need, never squeezed to the view.
  page->setSizeConstraint(QLayout::SetFixedSize);
  body->setLayout(page);
  // The fixed-size body is fitted to the page's scroll manager, so a small view scrolls instead of
  // squeezing the content.
  FitBody(body, ScrollManager());

  // What Add checks, in order: the name, the days, each time box, then the
  // time frame; a name that begins with a blank is refused last, with a
  // warning of its own.
  binder_.Text("ruleName", &AP_SCHEDULE_RULE::name)
      .NoDeviceTextCheck()
      .Check(ValidateNotBlank, kMsgNameBlank)
      .Check(ValidateSevenBit, kMsgInvalidChars);
  // The getter yields "1" when any day box is checked and is empty otherwise, so the check fails
  // with kMsgSelectDays only when no day is ticked; "All Week" ticks all seven, so it always
  // passes.
  binder_.CheckOnly(days_[0], [this] {
    bool anyDay = false;
    for (QCheckBox* d : days_) anyDay = anyDay || d->isChecked();
    return anyDay ? QStringLiteral("1") : QString();
  }).Check([](CDataExchange& dx, const QString& anyDay) {
    return ValidateTrue(dx, !anyDay.isEmpty(), kMsgSelectDays);
  });
  // The time checks run only when "All Day(s)" is unchecked; an all-day rule ignores the four
  // boxes.
  auto timed = [this] { return !allDay_->isChecked(); };
  auto inRange = [](int max, int msg) {
    return [max, msg](CDataExchange& dx, const QString& text) {
      return ValidateTrue(dx, TimeValue(text, max) >= 0, msg);
    };
  };
  // Hours must be 0-23 and minutes 0-59, with the same parse TimeValue uses when OnAdd builds the
  // time frame.
  binder_.CheckOnly("startHour").CheckWhen(timed).Check(inRange(23, kMsgHour));
  binder_.CheckOnly("startMinute").CheckWhen(timed).Check(inRange(59, kMsgMinute));
  binder_.CheckOnly("endHour").CheckWhen(timed).Check(inRange(23, kMsgHour));
  binder_.CheckOnly("endMinute").CheckWhen(timed).Check(inRange(59, kMsgMinute));
  // The end must be strictly later than the start, so 08:00 to 08:00 is refused; each box has
  // already been checked above, so both times are valid here.
  binder_.CheckOnly(endMinute_, [this] { return EndsAfterStart() ? QStringLiteral("1") : QString(); })
      .CheckWhen(timed)
      .Check([](CDataExchange& dx, const QString& ordered) {
        return ValidateTrue(dx, !ordered.isEmpty(), kMsgTimeFrame);
      });
  // Registered last, so a leading blank is reported only after every other check has passed.
  binder_.CheckOnly("ruleName").Warn([](const QString& name) { return !name.startsWith(u' '); },
                                     QStringLiteral("The first character can't be blank!"));

  connect(state_, &QComboBox::currentIndexChanged, this, &CSchedulePage::OnStateChanged);
  connect(allWeek_, &QRadioButton::toggled, this, &CSchedulePage::OnDaysChoice);
  connect(allDay_, &QCheckBox::toggled, this, &CSchedulePage::OnAllDay);
  // Changing the index shows the matching SSID name that was read from the device.
  connect(index_, &QComboBox::currentIndexChanged, this, &CSchedulePage::OnIndexChanged);
  connect(add_, &QPushButton::clicked, this, &CSchedulePage::OnAdd);
  connect(clear_, &QPushButton::clicked, this, &CSchedulePage::OnClear);
  connect(save_, &QPushButton::clicked, this, &CSchedulePage::OnSave);
  connect(list_, &CGridListCtrl::itemChanged, this, &CSchedulePage::OnItemChanged);
  // The editor starts reset and, with the state at Disable, disabled.
  OnClear();
  OnStateChanged();
}

void CSchedulePage::BeginWait() { BeginLongOperation(kWaitMs); }

bool CSchedulePage::ReadOnShow() {
  BeginWait();
  return true;
}

// Indexes beyond the editor's four entries are named from i mod 8, with " 5G" added from 8 up: 5
// gives "SSID 5", 8 gives "Primary SSID 5G", 9 gives "SSID 1 5G".
QString CSchedulePage::IndexText(int i) const {
  if (i >= 0 && i < index_->count()) return index_->itemText(i);
  // Beyond the editor's entries: the names the SSID lists use elsewhere.
  const int n = i % 8;
  const QString name = n == 0 ? QStringLiteral("Primary SSID") : QStringLiteral("SSID %1").arg(n);
  return i < 8 ? name : name + QStringLiteral(" 5G");
}

// The first call, with no buffer, returns the state, the rule count, the SSID names and the mode
// text; the second call fills a buffer of that size.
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
    // Keeps only the rules the second call reports, clamped to [0, count]: with count 5, a reply
    // of 7 keeps 5 and a reply of -1 keeps none.
    rules.resize(static_cast<size_t>(std::clamp(full.count, 0, count)));
  }
  {
    // Blocked so that OnStateChanged does not run mid-fill; it is called once at the end instead.
    const QSignalBlocker block(state_);
    state_->setCurrentIndex(state ? 1 : 0);
  }
  ssidNames_.clear();
  // Kept in device order; OnIndexChanged looks up the editor's index position in this list.
  for (const auto& name : head.ssidName) ssidNames_ << FieldText(name);
  const QString mode = FieldText(head.modeText[0]);
  // A client or repeater cannot switch the schedule's state, and its list hides rules with an
  // index of 8 or more.
  clientMode_ = mode == QLatin1String("Wireless Client") || mode == QLatin1String("AP Repeater");
  state_->setEnabled(!clientMode_);

  // While this is set, OnItemChanged ignores the check states that filling the list produces.
  filling_ = true;
  list_->setUpdatesEnabled(false);
  list_->DeleteAllRows();
  ruleNumbers_.clear();
  ruleIndexes_.clear();
  checked_.clear();
  for (const AP_SCHEDULE_RULE& r : rules) {
    // Skipping rows here is why list rows can differ from rule positions, and why ruleNumbers_ is
    // kept.
    if (clientMode_ && r.ssidIndex >= 8) continue;
    const int row = list_->InsertRow(list_->rowCount(), FieldText(r.name));
    list_->SetCellText(row, kColSsidIndex, IndexText(r.ssidIndex));
    list_->SetCellText(row, kColSsid, FieldText(r.ssidName));
    list_->SetCellText(row, kColDays, FieldText(r.dayText));
    list_->SetCellText(row, kColTime, FieldText(r.timeFrame));
    // A wireless value of 0 shows "On"; any other value shows "Off".
    list_->SetCellText(row, kColWireless, r.wireless == 0 ? QStringLiteral("On") : QStringLiteral("Off"));
    list_->SetCellImage(row, kColEdit, ActionIcon(kIconEdit));
    list_->SetCellImage(row, kColDelete, ActionIcon(kIconDelete));
    list_->SetChecked(row, r.enabled != 0);
    // These three vectors stay parallel to the rows: OnSave, delete and client-mode edits index
    // them by row.
    ruleNumbers_.push_back(r.number);
    ruleIndexes_.push_back(r.ssidIndex);
    checked_.push_back(r.enabled != 0);
  }
  list_->setUpdatesEnabled(true);
  filling_ = false;
  // Each read ends with an empty editor and no edit row.
  OnClear();
  OnStateChanged();
}

// After a write: hold the frame, call apStyleModify with the schedule mask, then read again so the
// list shows what the device kept.
void CSchedulePage::OnSetDone(intptr_t) {
  BeginWait();
  apStyleModify(Handle(), AP_MASK_SCHEDULE, 0);
  ReadFromDevice(true);
}

// Rules can be added or edited only while the state is Enable (index 1).
void CSchedulePage::OnStateChanged() { editor_->setEnabled(state_->currentIndex() == 1); }

// While the schedule is off the user cannot switch rules on or off.
void CSchedulePage::OnItemChanged(QTableWidgetItem* item) {
  if (filling_ || !item || item->column() != 0) return;
  const int row = item->row();
  if (row < 0 || static_cast<size_t>(row) >= checked_.size()) return;
  // With the schedule on, the new check state is recorded; with it off, the box is put back to its
  // recorded state below.
  if (state_->currentIndex() == 1) {
    checked_[static_cast<size_t>(row)] = list_->IsChecked(row);
    return;
  }
  const bool was = checked_[static_cast<size_t>(row)];
  if (list_->IsChecked(row) == was) return;
  // Blocked so that putting the box back does not re-enter this handler.
  const QSignalBlocker block(list_);
  list_->SetChecked(row, was);
}

// "All Week" ticks and locks all seven boxes; "Select Day(s)" unlocks them and leaves their checks
// as they are.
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
  // Falls back to an empty name when the position has no name that was read.
  ssid_->setText(i >= 0 && i < ssidNames_.size() ? ssidNames_[i] : QString());
}

void CSchedulePage::OnClear() {
  // The boxes are unlocked first and then unchecked, so a reset never leaves every day ticked.
  selectDays_->setChecked(true);
  OnDaysChoice();
  for (QCheckBox* d : days_) d->setChecked(false);
  name_->clear();
  for (QLineEdit* e : {startHour_, startMinute_, endHour_, endMinute_}) e->clear();
  index_->setCurrentIndex(0);
  OnIndexChanged();
  allDay_->setChecked(false);
  OnAllDay();
  // With no edit row, OnAdd's duplicate check compares against every row.
  editRow_ = kNoRow;
  list_->clearSelection();
}

void CSchedulePage::OnListAction(CGridListCtrl* list, int column, int row) {
  if (list != list_ || row < 0 || row >= list_->rowCount()) return;
  if (column == kColEdit) {
    editRow_ = row;
    name_->setText(list_->CellText(row, kColName));
    // A cell text the editor lacks, such as "SSID 1 5G", leaves the index unchanged; the SSID box
    // is still set from the row's cell below.
    const int i = index_->findText(list_->CellText(row, kColSsidIndex));
    if (i >= 0) index_->setCurrentIndex(i);
    OnIndexChanged();
    ssid_->setText(list_->CellText(row, kColSsid));
    const QString days = list_->CellText(row, kColDays);
    if (days == QLatin1String(kAllWeek)) {
      allWeek_->setChecked(true);
    } else {
      selectDays_->setChecked(true);
      // A substring match: a Day(s) cell of "Mon,Wed" ticks only Mon and Wed.
      for (int d = 0; d < 7; ++d) days_[static_cast<size_t>(d)]->setChecked(days.contains(QLatin1String(kDayNames[d])));
    }
    OnDaysChoice();
    const QString time = list_->CellText(row, kColTime);
    if (time == QLatin1String(kAllDays)) {
      allDay_->setChecked(true);
      for (QLineEdit* e : {startHour_, startMinute_, endHour_, endMinute_}) e->clear();
    } else {
      allDay_->setChecked(false);
      // Read by position as "HH:MM-HH:MM": "08:30-17:45" gives 08, 30, 17 and 45.
      startHour_->setText(time.mid(0, 2));
      startMinute_->setText(time.mid(3, 2));
      endHour_->setText(time.mid(6, 2));
      endMinute_->setText(time.mid(9, 2));
    }
    OnAllDay();
    return;
  }
  if (column != kColDelete) return;
  // Only Ok deletes; Cancel or closing the prompt leaves the rule in place.
  if (CShellUi::Current().Message(this, QStringLiteral("Are you sure that you want to delete this entry ?"),
                                  QString::fromLatin1(kModuleTitle), QMessageBox::Warning, 0,
                                  QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
    return;
  // The row's SSID index identifies the rule, then the current state is set without a table and
  // written.
  if (!CheckResult(apAdvScheduleDelete(Handle(), ruleIndexes_[static_cast<size_t>(row)]))) return;
  if (!CheckResult(apAdvScheduleSetState(Handle(), state_->currentIndex(), nullptr))) return;
  WriteToDevice(true);
}

void CSchedulePage::OnAdd() {
  // One rule per SSID: the chosen SSID must not be another row's.
  const QString indexText = index_->currentText();
  // Skips the row being edited, so saving a rule back under its own index is allowed.
  for (int r = 0; r < list_->rowCount(); ++r) {
    if (r == editRow_) continue;
    if (list_->CellText(r, kColSsidIndex) == indexText) {
      CShellUi::Current().Message(this, QStringLiteral("The SSID has existed already !"), QStringLiteral("Warning"),
                                  QMessageBox::Warning, 0, QMessageBox::Ok);
      return;
    }
  }

  AP_SCHEDULE_RULE rule{};
  // Runs the checks registered in the constructor in their order and fills the rule's name; any
  // failure stops Add.
  if (!binder_.Save(rule)) return;
  int mask = 0;
  // "All Week" sends a mask of 0; otherwise day d sets bit d, so Sunday and Wednesday give 1 | 8 =
  // 9.
  if (!allWeek_->isChecked())
    for (int d = 0; d < 7; ++d)
      if (days_[static_cast<size_t>(d)]->isChecked()) mask |= 1 << d;
  rule.dayMask = mask;
  if (allDay_->isChecked()) {
    SetField(rule.timeFrame, QStringLiteral("allday"));
    rule.allDay = 1;
  } else {
    auto time = [](QLineEdit* hour, QLineEdit* minute) {
      // Boxes holding "8" and "5" give "08:05"; with an end of 17:30 the frame is "08:05-17:30".
      return TwoDigits(TimeValue(hour->text(), 23)) + u':' + TwoDigits(TimeValue(minute->text(), 59));
    };
    const QString start = time(startHour_, startMinute_);
    const QString end = time(endHour_, endMinute_);
    SetField(rule.timeFrame, start + u'-' + end);
    SetField(rule.start, start);
    SetField(rule.end, end);
  }
  // Always the editor's position 0-3; higher indexes cannot be chosen here.
  rule.ssidIndex = index_->currentIndex();

  int rc = AP_OK;
  const QModelIndexList selected = list_->selectionModel()->selectedRows();
  // Edits only when EditMode() holds and exactly one row is selected; otherwise a new rule is
  // added.
  if (EditMode() && selected.size() == 1) {
    const int row = selected.front().row();
    // While only band 1's rules are listed, list rows are not rule positions.
    const int position = clientMode_ ? ruleNumbers_[static_cast<size_t>(row)] - 1 : row;
    rc = apAdvScheduleEdit(Handle(), &rule, position);
  } else {
    rc = apAdvScheduleAdd(Handle(), 0, &rule);
  }
  if (!CheckResult(rc)) return;
  // The state is applied along with the change before the write.
  if (!CheckResult(apAdvScheduleSetState(Handle(), state_->currentIndex(), nullptr))) return;
  WriteToDevice(true);
}

// Compares minutes since midnight: 08:30 is 510, and the end must be greater.
bool CSchedulePage::EndsAfterStart() const {
  const int start = TimeValue(startHour_->text(), 23) * 60 + TimeValue(startMinute_->text(), 59);
  const int end = TimeValue(endHour_->text(), 23) * 60 + TimeValue(endMinute_->text(), 59);
  return end > start;
}

void CSchedulePage::OnSave() {
  // One entry per listed row, carrying only the rule number and its check state.
  std::vector<AP_SCHEDULE_RULE> states(ruleNumbers_.size());
  for (size_t r = 0; r < states.size(); ++r) {
    std::memset(&states[r], 0, sizeof states[r]);
    // The rule number goes with each state, so that a list showing only
    // some of the rules switches the right ones.
    states[r].number = ruleNumbers_[r];
    states[r].enabled = list_->IsChecked(static_cast<int>(r)) ? 1 : 0;
  }
  // An empty list sends a count of 0 with a null pointer.
  AP_TABLE_PAIR table{static_cast<int32_t>(states.size()), states.empty() ? nullptr : states.data()};
  if (!CheckResult(apAdvScheduleSetState(Handle(), state_->currentIndex(), &table))) return;
  WriteToDevice(true);
}
