/*
 * Builds the client information page: two station panels, each with a band label, a count, a
 * Refresh button and a seven-column list, of which only the first is ever shown. OnGetDone reads
 * the current band from the wireless handle, relabels the first panel and calls RequestStations. A
 * request empties both lists and disables the first panel's Refresh, then starts an asynchronous
 * refresh on the system monitor handle. OnStations re-enables the button, reads the station table
 * through the shared pair reader and routes each entry to a panel by its band field, setting both
 * counts.
 */
#include "pages/status/client_info_page.h"

#include <QHeaderView>
#include <QLabel>
#include <QHBoxLayout>
#include <QPushButton>
#include <vector>

#include "shell/form_rows.h"
#include "shell/grid_list_ctrl.h"
#include "shell/record_fields.h"
#include "shell/table_pair.h"

namespace {

// Band value compared with the band read from the wireless handle; any other value labels the
// panel "(2.4GHz):".
constexpr int kBand5 = 2;

// One list column: its heading, the width passed to InsertColumn, and whether the header text is
// centred.
struct Column {
  const char* heading;
  int width;
  bool centred;
};
// The order here fixes the cell indices OnStations writes: 0 index, 1 SSID, 2 MAC, 3 band letter,
// 4 authentication, 5 signal, 6 power saving.
const Column kColumns[] = {
    {"Index", 0, false},           {"SSID", 100, false},   {"MAC", 100, true},
    {"Band", 80, true},            {"Authentication", 100, true},
    {"Signal", 80, true},          {"Power Saving Mode", 130, true},
};

}  // namespace

CClientInfoPage::CClientInfoPage(AP_HANDLE session, QWidget* parent) : CDevicePage(kClientInfoPageId, parent) {
  // The panels fill the page: the list grows with the window.
  QVBoxLayout* column = PageColumn(this, ScrollManager(), true);
  // Zero margins let the panels reach the page edges.
  column->setContentsMargins(0, 0, 0, 0);
  BuildPanel(panels_[0], 1);
  BuildPanel(panels_[1], 2);
  for (StationPanel& p : panels_) column->addWidget(p.widget);
  // Panel 2 is built like panel 1 and still receives band 2 entries and their count, but it is
  // hidden here and ShowBand hides it again.
  panels_[1].widget->hide();
  // The wireless handle (Handle) supplies the current band; the system monitor handle
  // (SecondHandle) supplies the station table.
  SetHandle(apWirelessOpen(session, 0));
  SetSecondHandle(apSysMonitorOpen(session, 0, 0));
}

CClientInfoPage::~CClientInfoPage() = default;

// number only sets the object name, stations1 or stations2; the child object names are the same in
// both panels.
void CClientInfoPage::BuildPanel(StationPanel& p, int number) {
  p.widget = new QWidget(this);
  p.widget->setObjectName(QStringLiteral("stations%1").arg(number));
  auto* title = new QLabel(QStringLiteral("Client Information"), p.widget);
  auto* association = new QLabel(QStringLiteral("Station association"), p.widget);
  p.band = new QLabel(p.widget);
  p.band->setObjectName(QStringLiteral("1068"));
  p.count = new QLabel(QStringLiteral("0"), p.widget);
  p.count->setObjectName(QStringLiteral("1069"));
  p.refresh = new QPushButton(QStringLiteral("Refresh"), p.widget);
  p.refresh->setObjectName(QStringLiteral("1182"));
  // Both panels' buttons call the same RequestStations, which clears and refills both lists
  // together.
  connect(p.refresh, &QPushButton::clicked, this, &CClientInfoPage::RequestStations);
  p.list = new CGridListCtrl(p.widget);
  p.list->setObjectName(QStringLiteral("1067"));
  int column = 0;
  for (const Column& c : kColumns) {
    p.list->InsertColumn(column, QString::fromLatin1(c.heading), c.width);
    if (c.centred) p.list->horizontalHeaderItem(column)->setTextAlignment(Qt::AlignCenter);
    ++column;
  }
  p.list->setColumnHidden(0, true);  // width 0: holds the entry's index
  p.list->setSelectionBehavior(QAbstractItemView::SelectRows);
  p.list->setMinimumSize(430, 40);

  auto* rows = new QVBoxLayout(p.widget);
  rows->setContentsMargins(10, 6, 10, 10);
  rows->addWidget(title);
  auto* line = new QHBoxLayout;
  line->addWidget(association);
  line->addWidget(p.band);
  line->addWidget(p.count);
  line->addSpacing(20);
  line->addWidget(p.refresh);
  line->addStretch(1);
  rows->addLayout(line);
  // Stretch factor 1 gives the list all the spare height, so it grows with the window.
  rows->addWidget(p.list, 1);
}

void CClientInfoPage::ShowBand() {
  // For example, band_ 2 gives "(5GHz):", while band_ 1 or any other value gives "(2.4GHz):".
  panels_[0].band->setText(band_ == kBand5 ? QStringLiteral("(5GHz):") : QStringLiteral("(2.4GHz):"));
  panels_[0].widget->show();
  panels_[1].widget->hide();
}

bool CClientInfoPage::ReadOnShow() {
  // Sets the wireless band bit in the handle's style mask before the page's read.
  apStyleModify(Handle(), AP_MASK_WIRELESS_BAND, 0);
  return true;
}

void CClientInfoPage::OnGetDone() {
  // The band is read synchronously before the station request starts, so the label is set before
  // the lists fill.
  band_ = apWirelessGetCurBand(Handle());
  ShowBand();
  RequestStations();
}

void CClientInfoPage::RequestStations() {
  panels_[0].refresh->setEnabled(false);
  for (StationPanel& p : panels_) {
    // Clearing before the call means a request that fails leaves empty lists showing 0 rather than
    // the previous rows.
    p.list->DeleteAllRows();
    p.count->setText(QStringLiteral("0"));
  }
  const AP_HANDLE monitor = SecondHandle();
  const int rc = CallAsync(
      [monitor](AP_CALLBACK cb, void* ctx) { return apSysMonitorRefresh(monitor, 1, cb, ctx, AP_MODE_ASYNC); },
      [this](const CCompletion& c) { OnStations(c); });
  // If the asynchronous call fails to start, Refresh is enabled again here instead of waiting for
  // OnStations.
  if (rc != AP_OK) panels_[0].refresh->setEnabled(true);
}

// Matches exact, case-sensitive texts only; "dot11ac" or an empty string comes back unchanged.
QString CClientInfoPage::BandLetter(const QString& mode) {
  if (mode == QLatin1String("dot11a")) return QStringLiteral("A");
  if (mode == QLatin1String("dot11b")) return QStringLiteral("B");
  if (mode == QLatin1String("dot11g")) return QStringLiteral("G");
  if (mode == QLatin1String("dot11n")) return QStringLiteral("N");
  return mode;
}

void CClientInfoPage::OnStations(const CCompletion& c) {
  // Enabled before the status check, so every completion, failed or not, makes the button usable
  // again.
  panels_[0].refresh->setEnabled(true);
  // On a failed completion the lists stay as empty as RequestStations left them.
  if (c.status != AP_OK) return;
  // The shared table reader: a count past the cap every table read keeps
  // allocates nothing wild, and a second answer longer than the first is
  // not read past the buffer.
  std::vector<AP_STATION_ENTRY> entries;
  // The monitor query fills a table pair, from which ReadTablePair copies the entries; if
  // CheckResult rejects the read, both lists stay empty.
  if (!CheckResult(ReadTablePair(entries, [this](AP_TABLE_PAIR* pair) {
        return apSysMonitorQueryInfor(SecondHandle(), pair);
      })))
    return;
  int counts[2] = {0, 0};
  for (const AP_STATION_ENTRY& e : entries) {
    // Only bands 1 and 2 have panels; an entry with band 7, for instance, is neither listed nor
    // counted.
    if (e.band != 1 && e.band != 2) continue;
    CGridListCtrl* list = panels_[e.band - 1].list;
    // Rows are appended in table order, and column 0 gets the entry's own index, not the row
    // number.
    const int row = list->InsertRow(list->rowCount(), QString::number(e.index));
    list->SetCellText(row, 1, FieldText(e.ssid));
    list->SetCellText(row, 2, FieldText(e.mac));
    list->SetCellText(row, 3, BandLetter(FieldText(e.mode)));
    list->SetCellText(row, 4, FieldText(e.authentication));
    // For example, a signal of 87 shows as "87%".
    list->SetCellText(row, 5, QString::number(e.signal) + u'%');
    // Upper-cased, so "on" and "Off" show as ON and OFF.
    list->SetCellText(row, 6, FieldText(e.powerSave).toUpper());
    ++counts[e.band - 1];
  }
  // Counts follow the routing, so panel 2's count is set even while that panel is hidden.
  for (int i = 0; i < 2; ++i) panels_[i].count->setText(QString::number(counts[i]));
}
