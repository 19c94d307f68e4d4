/*
 * Builds the intrusion page's controls and runs its read, scan and classify cycle against the
 * device. A read starts by setting a style mask on the page's handle with flag 0. When it
 * completes, OnGetDone resets the filter and FillList rebuilds the rows from the fetched table.
 * "Detect" refreshes the monitor handle asynchronously and then reads again. The set-as buttons
 * and "Save" send the checked rows' hidden indexes and set a class mask with flag 1 before
 * writing. OnSetDone then reads the table so the list shows what the device now holds.
 */
#include "pages/wireless/intrusion_page.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "shell/form_rows.h"
#include "shell/grid_list_ctrl.h"
#include "shell/message_catalogue.h"
#include "shell/page_widgets.h"
#include "shell/record_fields.h"
#include "shell/scroll_manager.h"
#include "shell/shell_ui.h"
#include "shell/table_pair.h"

namespace {

constexpr const char* kNoEntry = "No entry click !";
constexpr const char* kSetting = "Setting...";
constexpr int kShowBusyMs = 2000;
constexpr int kScanBusyMs = 12000;
constexpr int kWriteBusyMs = 5000;
constexpr int kLongWriteBusyMs = 10000;
constexpr int kListWidth = 650;
constexpr int kListHeight = 300;
constexpr int kSetAsWidth = 150;

// Class codes, their texts and masks, in the order of the class table.
struct ClassRow {
  int code;
  const char* text;
  uint32_t mask;
  uint32_t longMask;
};
// ClassOf searches this table linearly; an unknown code yields nullptr, which ClassMask turns into
// 0 and OnSetAs into a silent return.
constexpr ClassRow kClasses[] = {
    {AP_CLASS_NEW, "New", AP_MASK_INTRUSION_NEW, AP_MASK_INTRUSION_NEW_LONG},
    {AP_CLASS_VALID, "Valid", AP_MASK_INTRUSION_VALID, AP_MASK_INTRUSION_VALID_LONG},
    {AP_CLASS_NEIGHBORHOOD, "Neighborhood", AP_MASK_INTRUSION_NEIGHBORHOOD, AP_MASK_INTRUSION_NEIGHBORHOOD_LONG},
    {AP_CLASS_ROGUE, "Rogue", AP_MASK_INTRUSION_ROGUE, AP_MASK_INTRUSION_ROGUE_LONG},
};

const ClassRow* ClassOf(int code) {
  for (const ClassRow& c : kClasses)
    if (c.code == code) return &c;
  return nullptr;
}

// Column headings and their share of the list's width (the index column is hidden).
struct ColumnRow {
  const char* heading;
  int share;  // per cent
};
// Shares are per cent of kListWidth: SSID gets 650 * 18 / 100 = 117 pixels. The shares add up to
// 97, so a little width is left, and the hidden index column gets 0.
constexpr ColumnRow kColumnRows[] = {{"Type", 12}, {"Band", 9}, {"CH", 6}, {"SSID", 18}, {"BSSID", 18},
                                     {"LastSeen", 20}, {"Status", 14}, {"Index", 0}};

// Shows the text through CShellUi::Show with no icon argument, so these messages carry no
// exclamation icon.
void Plain(QWidget* parent, const char* text) { CShellUi::Show(parent, QString::fromLatin1(text)); }

// The list's image list (bitmap 250) holds 16 by 16 images; every row shows
// the first, an access point, in its first column.
QPixmap DrawAccessPoint() {
  QPixmap pix(CIntrusionPage::kImageSize, CIntrusionPage::kImageSize);
  pix.fill(Qt::transparent);
  QPainter p(&pix);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(32, 32, 32), 1));
  p.setBrush(QColor(58, 110, 165));
  // The half-pixel coordinates put the one-pixel lines on pixel centres so antialiasing keeps them
  // sharp.
  p.drawRoundedRect(QRectF(1.5, 9.5, 13, 5), 1, 1);
  p.drawLine(QPointF(4.5, 9.5), QPointF(3.5, 3.5));
  p.drawLine(QPointF(11.5, 9.5), QPointF(12.5, 3.5));
  p.setPen(QPen(QColor(70, 160, 60), 1.2));
  p.setBrush(Qt::NoBrush);
  // Qt arc angles are in sixteenths of a degree: this draws a 120 degree arc starting at 30
  // degrees.
  p.drawArc(QRectF(5, 1, 6, 6), 30 * 16, 120 * 16);
  return pix;
}

}  // namespace

CIntrusionPage::CIntrusionPage(AP_HANDLE session, QWidget* parent)
    : CDevicePage(kIntrusionPageId, parent),
      bandLabel_(new QLabel(QStringLiteral("Wireless Band"), this)),
      band_(Named<QComboBox>(this, "band")),
      detect_(Named<QPushButton>(this, "detect")),
      filter_(Named<QComboBox>(this, "classFilter")),
      selectAll_(Named<QCheckBox>(this, "selectAll")),
      list_(Named<CGridListCtrl>(this, "apList")),
      setValid_(Named<QPushButton>(this, "setValid")),
      setNeighborhood_(Named<QPushButton>(this, "setNeighborhood")),
      setRogue_(Named<QPushButton>(this, "setRogue")),
      setNew_(Named<QPushButton>(this, "setNew")),
      markValid_(Named<QRadioButton>(this, "markValid")),
      markRogue_(Named<QRadioButton>(this, "markRogue")),
      save_(Named<QPushButton>(this, "save")) {
  // The item order matters: FillList sets index 1 for a reported band 2, and Band() maps the
  // "5GHz" text back to 2.
  band_->addItems({QStringLiteral("2.4GHz"), QStringLiteral("5GHz")});
  // One band in this model.
  bandLabel_->hide();
  band_->hide();
  detect_->setText(QStringLiteral("Detect"));
  filter_->addItems({QStringLiteral("All"), QStringLiteral("Valid"), QStringLiteral("Neighborhood"),
                     QStringLiteral("Rogue"), QStringLiteral("New")});
  selectAll_->setText(QStringLiteral("Select All"));

  list_->SetCheckBoxes(true);
  list_->setIconSize(QSize(kImageSize, kImageSize));
  for (int c = 0; c < kColumns; ++c)
    list_->InsertColumn(c, QString::fromLatin1(kColumnRows[c].heading), kListWidth * kColumnRows[c].share / 100);
  // Only the heading is centred here; FillList centres each row's type cell as it inserts the row.
  if (QTableWidgetItem* heading = list_->horizontalHeaderItem(kType)) heading->setTextAlignment(Qt::AlignCenter);
  list_->setColumnHidden(kIndex, true);
  list_->setFixedSize(kListWidth, kListHeight);

  const struct {
    QPushButton* button;
    const char* text;
    int code;
  } kSetAs[] = {{setValid_, "Set As Valid", AP_CLASS_VALID},
                {setNeighborhood_, "Set As NeighborHood", AP_CLASS_NEIGHBORHOOD},
                {setRogue_, "Set As Rogue", AP_CLASS_ROGUE},
                {setNew_, "Set As New", AP_CLASS_NEW}};
  auto* setAsRow = new QHBoxLayout;
  for (const auto& s : kSetAs) {
    s.button->setText(QString::fromLatin1(s.text));
    s.button->setMinimumWidth(kSetAsWidth);
    setAsRow->addWidget(s.button);
    // The code is copied so each lambda captures an int by value; kSetAs is local to the
    // constructor and would be gone when a button is clicked.
    const int code = s.code;
    connect(s.button, &QPushButton::clicked, this, [this, code] { OnSetAs(code); });
  }
  setAsRow->addStretch();
  markValid_->setText(QStringLiteral("Mark All New Access Points as Valid Access Points "));
  markRogue_->setText(QStringLiteral("Mark All New Access Points as Rogue Access Points "));
  auto* marks = new QButtonGroup(this);
  marks->addButton(markValid_);
  marks->addButton(markRogue_);
  markValid_->setChecked(true);
  save_->setText(QStringLiteral("Save"));

  // Detect (the hidden band list beside it); the AP List group: the class
  // filter and Select All, the list, the set-as buttons, the two mark-all
  // choices; Save under the group.
  auto* top = new QHBoxLayout;
  top->addWidget(bandLabel_);
  top->addWidget(band_);
  top->addWidget(detect_);
  top->addStretch();
  auto* filterRow = new QHBoxLayout;
  filterRow->addWidget(filter_);
  filterRow->addSpacing(20);
  filterRow->addWidget(selectAll_);
  filterRow->addStretch();
  auto* group = new QGroupBox(QStringLiteral("AP List"), this);
  auto* inGroup = new QVBoxLayout(group);
  inGroup->addLayout(filterRow);
  inGroup->addWidget(list_);
  inGroup->addLayout(setAsRow);
  inGroup->addWidget(markValid_);
  inGroup->addWidget(markRogue_);
  auto* page = new QVBoxLayout;
  page->setContentsMargins(10, 15, 11, 11);
  page->addLayout(top);
  page->addWidget(group);
  page->addWidget(save_, 0, Qt::AlignLeft);
  QWidget* body = PageBody(this);
  // The content is as large as its controls need, never squeezed to the view.
  page->setSizeConstraint(QLayout::SetFixedSize);
  body->setLayout(page);
  FitBody(body, ScrollManager());

  connect(detect_, &QPushButton::clicked, this, &CIntrusionPage::OnDetect);
  connect(filter_, &QComboBox::currentIndexChanged, this, [this] { FillList(); });
  connect(band_, &QComboBox::currentIndexChanged, this, [this] {
    // A new band starts from the whole list.
    filter_->blockSignals(true);
    filter_->setCurrentIndex(0);
    filter_->blockSignals(false);
    FillList();
  });
  connect(selectAll_, &QCheckBox::clicked, this, [this](bool on) { SetAllChecked(on); });
  connect(markValid_, &QRadioButton::clicked, this, &CIntrusionPage::OnMarkAllChosen);
  connect(markRogue_, &QRadioButton::clicked, this, &CIntrusionPage::OnMarkAllChosen);
  connect(save_, &QPushButton::clicked, this, &CIntrusionPage::OnSave);

  // The intrusion handle does the reads and writes; the monitor is kept apart because only Detect
  // refreshes it.
  SetHandle(apAdvInstrusionOpen(session, 0));
  monitor_ = apSysMonitorOpen(session, kScanMonitorKind, 0);
  SetSecondHandle(monitor_);
}

int CIntrusionPage::Band() const { return band_->currentText() == QLatin1String("5GHz") ? 2 : 1; }

uint32_t CIntrusionPage::ClassMask(int classCode, bool longList) {
  const ClassRow* c = ClassOf(classCode);
  return c ? (longList ? c->longMask : c->mask) : 0;
}

// ---- reading ----

bool CIntrusionPage::ReadOnShow() {
  // Without a handle no style is set, but the busy period still starts.
  if (Handle()) CheckResult(apStyleModify(Handle(), AP_MASK_INTRUSION, 0));
  BeginLongOperation(kShowBusyMs);
  return true;
}

void CIntrusionPage::OnGetDone() {
  // Signals are blocked so resetting the filter does not fill the list a second time.
  filter_->blockSignals(true);
  filter_->setCurrentIndex(0);
  filter_->blockSignals(false);
  FillList();
  selectAll_->setChecked(false);
  markValid_->setChecked(true);
  markRogue_->setChecked(false);
}

void CIntrusionPage::FillList() {
  selectAll_->setChecked(false);
  list_->DeleteAllRows();
  // The reported band starts at 1, so if the count call leaves it unset the band list stays on its
  // first entry.
  int32_t reported = 1;
  std::vector<AP_INTRUSION_AP> rows;
  const int rc = ReadTablePair(rows, [&](AP_TABLE_PAIR* pair) {
    // The band comes with the count; the second call only fills the rows.
    return apAdvInstrusionInfoGet(Handle(), pair->buffer ? nullptr : &reported, pair);
  });
  if (!CheckResult(rc)) return;
  // Blocking the band list's signals keeps its handler from resetting the filter and calling
  // FillList again from inside FillList.
  band_->blockSignals(true);
  band_->setCurrentIndex(reported == 2 ? 1 : 0);
  band_->blockSignals(false);
  const int band = Band();
  const QString filter = filter_->currentText();
  const bool all = filter_->currentIndex() == 0;
  // A table of one record without a BSSID is the device's way of saying "none".
  const bool none = rows.size() == 1 && FieldText(rows[0].bssid).isEmpty();
  // The "none" record is dropped only when the filter is "All"; under another filter it still goes
  // through the band and class tests below.
  if (!(all && none)) {
    for (const AP_INTRUSION_AP& ap : rows) {
      // Rows of the other band are skipped: on a device with five band-1 rows and one band-2 row,
      // five rows are listed.
      if (ap.band != band) continue;
      const QString cls = FieldText(ap.className);
      if (!all && cls.compare(filter, Qt::CaseInsensitive) != 0) continue;
      const int row = list_->InsertRowWithImage(list_->rowCount(), cls, RowImage());
      if (QTableWidgetItem* item = list_->item(row, kType)) item->setTextAlignment(Qt::AlignCenter);
      list_->SetCellText(row, kBand, FieldText(ap.bandText));
      list_->SetCellText(row, kChannel, FieldText(ap.channel));
      list_->SetCellText(row, kSsid, FieldText(ap.ssid));
      list_->SetCellText(row, kBssid, FieldText(ap.bssid));
      list_->SetCellText(row, kLastSeen, FieldText(ap.lastSeen));
      list_->SetCellText(row, kStatus, FieldText(ap.status));
      // The device's own index is kept in the hidden column; OnSetAs sends these values, not row
      // positions.
      list_->SetCellText(row, kIndex, QString::asprintf("%d", ap.index));
    }
  }
  // The mark-all choices only make sense where New rows can show. Under any other filter they are
  // disabled and reset to Valid.
  const bool marks = all || filter == QLatin1String("New");
  markValid_->setEnabled(marks);
  markRogue_->setEnabled(marks);
  if (!marks) markValid_->setChecked(true);
}

QIcon CIntrusionPage::RowImage() {
  // The icon is built once, on the first call, and every row shares it, so all rows report the
  // same cache key.
  static const QIcon image(DrawAccessPoint());
  return image;
}

// ---- scanning ----

void CIntrusionPage::OnDetect() {
  // The list is emptied at once; rows come back only when the completion's read finishes.
  list_->DeleteAllRows();
  ShowStatus(QStringLiteral("Detect... ..."));
  const int rc = CallAsync(
      [this](AP_CALLBACK cb, void* ctx) { return apSysMonitorRefresh(monitor_, Band(), cb, ctx, AP_MODE_ASYNC); },
      [this](const CCompletion&) {
        CheckResult(apStyleModify(Handle(), AP_MASK_INTRUSION, 0));
        ReadFromDevice(true);
      });
  // If the refresh could not be started, CheckResult inside CallAsync is left to report it and no
  // busy period begins.
  if (rc != AP_OK) return;
  BeginLongOperation(kScanBusyMs);
}

// ---- classifying ----

void CIntrusionPage::SetAllChecked(bool checked) {
  for (int r = 0; r < list_->rowCount(); ++r) list_->SetChecked(r, checked);
}

void CIntrusionPage::OnMarkAllChosen() {
  // Every row is unchecked first, so choosing either button leaves exactly the New rows checked;
  // the class text is compared in upper case.
  SetAllChecked(false);
  for (int r = 0; r < list_->rowCount(); ++r)
    if (list_->CellText(r, kType).toUpper() == QLatin1String("NEW")) list_->SetChecked(r, true);
}

void CIntrusionPage::OnSetAs(int classCode) {
  const ClassRow* target = ClassOf(classCode);
  if (!target) return;
  // An empty list and a list with nothing checked give the same message.
  if (list_->rowCount() == 0) {
    Plain(this, kNoEntry);
    return;
  }
  // Every checked row's index, however many rows are checked.
  std::vector<int32_t> indexes;
  int changing = 0;
  for (int r = 0; r < list_->rowCount(); ++r) {
    if (!list_->IsChecked(r)) continue;
    indexes.push_back(list_->CellText(r, kIndex).toInt());
    // This comparison is case-sensitive, unlike the filter. Example: checking Valid, New and Rogue
    // rows for Rogue sends all three indexes with changing = 2. Checking only the Rogue row gives
    // changing = 0, so nothing is written.
    if (list_->CellText(r, kType) != QLatin1String(target->text)) ++changing;
  }
  if (indexes.empty()) {
    Plain(this, kNoEntry);
    return;
  }
  if (changing == 0) return;
  // 49 or more checked rows take the class's long mask and the longer busy period; exactly 48 do
  // not.
  const bool longList = static_cast<int>(indexes.size()) > kLongList;
  // The pair points into indexes, which outlives the synchronous add call below.
  AP_TABLE_PAIR pair{static_cast<int32_t>(indexes.size()), indexes.data()};
  // If the add call fails, no status, mask or write follows.
  if (!CheckResult(apAdvInstrusionInfoAdd(Handle(), Band(), &pair, classCode))) return;
  ShowStatus(QString::fromLatin1(kSetting));
  CheckResult(apStyleModify(Handle(), longList ? target->longMask : target->mask, 1));
  BeginLongOperation(longList ? kLongWriteBusyMs : kWriteBusyMs);
  // When the write completes, OnSetDone reads the table again and the list shows the device's
  // classes.
  WriteToDevice(true);
}

void CIntrusionPage::OnSave() {
  bool anyChecked = false;
  for (int r = 0; r < list_->rowCount() && !anyChecked; ++r) anyChecked = list_->IsChecked(r);
  // With nothing checked, "Save" marks the band's New access points Valid and writes. It still
  // shows "No entry click !" afterwards.
  if (!anyChecked) {
    if (!CheckResult(apAdvInstrusionInfoMarlAll(Handle(), Band(), 0, AP_CLASS_VALID))) return;
    CheckResult(apStyleModify(Handle(), AP_MASK_INTRUSION_MARK_ALL, 1));
    ShowStatus(QString::fromLatin1(kSetting));
    WriteToDevice(true);
    Plain(this, kNoEntry);
    return;
  }
  // With rows checked, "Save" goes through OnSetAs, so rows already of the chosen class count for
  // nothing there as well.
  if (markValid_->isChecked())
    OnSetAs(AP_CLASS_VALID);
  else if (markRogue_->isChecked())
    OnSetAs(AP_CLASS_ROGUE);
}

void CIntrusionPage::OnSetDone(intptr_t) {
  // The lParam of the write is not used; every completed write is followed by a read of the whole
  // table.
  CheckResult(apStyleModify(Handle(), AP_MASK_INTRUSION_TABLE, 0));
  ReadFromDevice(true);
}
