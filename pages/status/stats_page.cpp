/*
 * Builds and runs a two-tab traffic statistics page: an Ethernet panel and a WLAN panel of value
 * labels in grids, each with Clear and Refresh buttons. The constructor builds both panels and
 * keys every value label by its number in values_ and its row label in labels_; the fill and hide
 * code finds controls only through these maps. A fetch marks the tab with a style mask, sends an
 * asynchronous get, and on success posts the read-done message, which OnGetDone answers by filling
 * the current tab and starting a timer that closes the wait dialog. Clear sets cleared_, clears on
 * the device, sends an asynchronous set and then fetches, so that one fill shows zeros. Recover is
 * the shared failure path.
 */
#include "pages/status/stats_page.h"

#include <QLabel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabBar>
#include <cstring>
#include <span>

#include "platform/win/messages.h"
#include "shell/form_rows.h"
#include "shell/page_widgets.h"

namespace {

// Timer id checked in OnTimer, so timers started with other ids are ignored there.
constexpr int kFetchTimer = 1;
constexpr const char* kWaitText = "Refresh gettings, Please wait...";
constexpr int kRowHeight = 20;
constexpr int kLabelWidth = 250;
constexpr int kValueWidth = 110;
constexpr int kSectionGap = 8;
constexpr int kLabelOffset = 10000;  // row label of value n: n + 10000

// Both mask tables are indexed by Tab, so their order must match kEthernetTab = 0 and kWlanTab =
// 1.
constexpr uint32_t kFetchMask[2] = {AP_MASK_STATS_ETH, AP_MASK_STATS_WLAN};
constexpr uint32_t kClearMask[2] = {AP_MASK_STATS_ETH_CLEAR, AP_MASK_STATS_WLAN_CLEAR};

struct RowSpec {
  int id;
  const char* text;
};

const RowSpec kEthTx[] = {
    {1305, "Transmitted Packet Count "}, {1306, "Transmitted Bytes Count "}, {1307, "Dropped Packet Count "}};
const RowSpec kEthRx[] = {
    {1308, "Received Packet Count "},
    {1309, "Received Bytes Count "},
    {1310, "Dropped Packet Count "},
    {1311, "Received Multicast Packet Count "},
    {1312, "Received Broadcast Packet Count "},
    {1313, "Length 64 Packet Count "},
    {1314, "Length 65~127 Packet Count "},
    {1315, "Length 128~255 Packet Count "},
    {1316, "Length 256~511 Packet Count "},
    {1317, "Length 512~1023 Packet Count "},
    {1318, "Length 1024~1518 Packet Count "},
    {1319, "Length 1519~MAX Packet Count "},
};
// The range the constructor hides: 1311 through 1319 covers multicast, broadcast and all seven
// length rows of kEthRx.
constexpr int kFirstHiddenEthRow = 1311;
constexpr int kLastEthRow = 1319;

// WLAN rows: the 2.4 GHz value's number; the 5 GHz value is 11 on.
const RowSpec kWlanTx[] = {{1325, "Transmitted Packet Count "},
                           {1326, "Transmitted Bytes Count "},
                           {1327, "Dropped Packet Count "},
                           {1328, "Transmitted Retry Count "}};
const RowSpec kWlanRx[] = {{1329, "Received Packet Count "},       {1330, "Received Bytes Count "},
                           {1331, "Dropped Packet Count "},        {1332, "Received CRC Count "},
                           {1333, "Received Decryption Error Count "}, {1334, "Received MIC Error Count "},
                           {1335, "Received PHY Error Count "}};
// The 5 GHz value sits this many ids past its 2.4 GHz value, e.g. 1325 pairs with 1336, so
// 1325..1335 map to 1336..1346.
constexpr int kWlan5Offset = 11;

}  // namespace

CStatsPage::CStatsPage(AP_HANDLE session, QWidget* parent)
    : CDevicePage(kStatsPageId, parent),
      eth_(std::make_unique<AP_ETH_STATISTICS>()),
      wlan_(std::make_unique<AP_WLAN_STATISTICS>()) {
  // Zeroes the library structs so their fields start at zero before the first read fills them.
  std::memset(eth_.get(), 0, sizeof *eth_);
  std::memset(wlan_.get(), 0, sizeof *wlan_);
  // The tab bar over the panels, which fill the page.
  column_ = PageColumn(this, ScrollManager(), true);
  column_->setContentsMargins(3, 0, 2, 15);
  column_->setSpacing(0);
  tabs_ = new QTabBar(this);
  tabs_->setObjectName(QStringLiteral("1289"));
  tabs_->addTab(QStringLiteral("Ethernet Traffic Statistics"));
  tabs_->addTab(QStringLiteral("WLAN Traffic Statistics"));
  column_->addWidget(tabs_);
  BuildEthernet();
  BuildWlan();
  // Only the Ethernet panel starts visible, matching the tab bar's initial index 0 and shownTab_.
  panels_[kWlanTab].widget->hide();
  // Connected only after the tabs are added, so selecting the first tab during addTab starts no
  // fetch before SetHandle gives the page its handle.
  connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
    // An index of -1 means the bar has no current tab; panels_ must not be indexed with it.
    if (index < 0) return;
    // currentChanged carries only the new index, so shownTab_ remembers which panel to hide.
    panels_[shownTab_].widget->hide();
    shownTab_ = index;
    panels_[index].widget->show();
    Fetch(Tab(index));
  });
  SetHandle(apStatisticOpen(session, 0));
}

CStatsPage::~CStatsPage() = default;

void CStatsPage::AddHeading(QGridLayout* grid, const char* text, int row) {
  QLabel* heading = HeadingBand(QString::fromLatin1(text));
  heading->setMinimumHeight(kRowHeight);
  grid->addWidget(heading, row, 0, 1, 3);
}

// The row label's object name is the value id plus kLabelOffset (1305 gives "11305"), but labels_
// is keyed by the plain id, the same key as values_. A null text adds only the value label, which
// the WLAN 5 GHz column uses.
QLabel* CStatsPage::AddRow(QGridLayout* grid, int id, const char* text, int column, int row) {
  if (text) {
    auto* label = new QLabel(QString::fromLatin1(text));
    label->setObjectName(QString::number(id + kLabelOffset));
    label->setIndent(10);
    label->setMinimumHeight(kRowHeight);
    grid->addWidget(label, row, 0);
    labels_.insert(id, label);
  }
  auto* value = new QLabel;
  value->setObjectName(QString::number(id));
  value->setTextFormat(Qt::PlainText);
  value->setMinimumHeight(kRowHeight);
  grid->addWidget(value, row, column);
  values_.insert(id, value);
  return value;
}

QGridLayout* CStatsPage::AddPanel(PanelControls& p, const char* name) {
  p.widget = new QWidget(this);
  p.widget->setObjectName(QString::fromLatin1(name));
  column_->addWidget(p.widget, 1);
  auto* grid = new QGridLayout(p.widget);
  grid->setContentsMargins(10, 28, 10, 0);
  grid->setVerticalSpacing(0);
  grid->setHorizontalSpacing(10);
  grid->setColumnMinimumWidth(0, kLabelWidth);
  grid->setColumnMinimumWidth(1, kValueWidth);
  grid->setColumnMinimumWidth(2, kValueWidth);
  grid->setColumnStretch(3, 1);
  return grid;
}

void CStatsPage::AddButtons(PanelControls& p, QGridLayout* grid, int row, const char* clearId, const char* refreshId) {
  p.clear = new QPushButton(QStringLiteral("Clear"));
  p.clear->setObjectName(QString::fromLatin1(clearId));
  p.refresh = new QPushButton(QStringLiteral("Refresh"));
  p.refresh->setObjectName(QString::fromLatin1(refreshId));
  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(10, 0, 0, 0);
  buttons->setSpacing(10);
  buttons->addWidget(p.clear);
  buttons->addWidget(p.refresh);
  buttons->addStretch(1);
  // An empty 16-pixel row separates the buttons from the last counter row. With the Ethernet grid
  // this is row 18, buttons on 19 and stretch on 20.
  grid->setRowMinimumHeight(row, 16);
  grid->addLayout(buttons, row + 1, 0, 1, 3);
  // Rows and buttons at the top; the rest of the page stays free.
  grid->setRowStretch(row + 2, 1);
  // Both panels' Clear buttons call the same slot, which acts on the selected tab rather than on
  // the button's panel.
  connect(p.clear, &QPushButton::clicked, this, &CStatsPage::Clear);
}

void CStatsPage::BuildEthernet() {
  PanelControls& p = panels_[kEthernetTab];
  QGridLayout* grid = AddPanel(p, "246");
  int row = 0;
  AddHeading(grid, "Transmitted Count", row++);
  for (const RowSpec& r : kEthTx) AddRow(grid, r.id, r.text, 1, row++);
  grid->setRowMinimumHeight(row++, kSectionGap);
  AddHeading(grid, "Received Count", row++);
  for (const RowSpec& r : kEthRx) AddRow(grid, r.id, r.text, 1, row++);
  // The multicast, broadcast and length rows are kept but never shown.
  for (int id = kFirstHiddenEthRow; id <= kLastEthRow; ++id) {
    // Relies on AddRow having inserted each of these ids into both maps. A null from value() would
    // be dereferenced here.
    labels_.value(id)->hide();
    values_.value(id)->hide();
  }
  AddButtons(p, grid, row, "1263", "1321");
  connect(p.refresh, &QPushButton::clicked, this, [this] { Fetch(kEthernetTab); });
}

void CStatsPage::BuildWlan() {
  PanelControls& p = panels_[kWlanTab];
  QGridLayout* grid = AddPanel(p, "247");
  int row = 0;
  auto* h24 = new QLabel(QStringLiteral("2.4GHz"));
  h24->setObjectName(QStringLiteral("1322"));
  h24->setMinimumHeight(kRowHeight);
  grid->addWidget(h24, row, 1);
  auto* h5 = new QLabel(QStringLiteral("5GHz"));
  h5->setObjectName(QStringLiteral("1323"));
  grid->addWidget(h5, row++, 2);
  labels_.insert(1322, h24);
  labels_.insert(1323, h5);
  // row is captured by reference, so each pair advances the shared row counter and both columns of
  // a pair land on the same grid row.
  auto addRows = [&](std::span<const RowSpec> rows) {
    for (const RowSpec& r : rows) {
      AddRow(grid, r.id, r.text, 1, row);
      AddRow(grid, r.id + kWlan5Offset, nullptr, 2, row++);
    }
  };
  AddHeading(grid, "Transmitted Count", row++);
  addRows(kWlanTx);
  grid->setRowMinimumHeight(row++, kSectionGap);
  AddHeading(grid, "Received Count", row++);
  addRows(kWlanRx);
  AddButtons(p, grid, row, "1263", "1324");
  connect(p.refresh, &QPushButton::clicked, this, [this] { Fetch(kWlanTab); });
}

// Any index other than 1, including -1 from an empty bar, counts as Ethernet.
CStatsPage::Tab CStatsPage::Selected() const { return tabs_->currentIndex() == 1 ? kWlanTab : kEthernetTab; }

void CStatsPage::SelectTab(Tab tab) { tabs_->setCurrentIndex(tab); }

// Disabling the tab bar stops a tab change from starting a second fetch while one runs.
void CStatsPage::SetBusyControls(Tab tab, bool busy) {
  tabs_->setEnabled(!busy);
  panels_[tab].refresh->setEnabled(!busy);
  panels_[tab].clear->setEnabled(!busy);
}

// The page reads through its own fetch rather than the base's read, so that
// a failed read reaches the page and it can make itself usable again.
bool CStatsPage::ReadOnShow() {
  Fetch(Selected());
  return false;
}

void CStatsPage::Refresh() { Fetch(Selected()); }

// The request goes out first and the wait dialog is built while the
// device answers (an answer is never handled inside the call that sent it).
// A successful read reaches the page as every page's does, as the read-done
// message.
void CStatsPage::Fetch(Tab tab) {
  SetBusyControls(tab, true);
  // The mask is set before the get is sent, so the request covers only this tab's counters.
  apStyleModify(Handle(), kFetchMask[tab], 0);
  ShowStatus(QString::fromLatin1(kReadingText));
  const AP_HANDLE h = Handle();
  const int rc = CallAsync(
      [h](AP_CALLBACK cb, void* ctx) { return apSnmpSendGetRequest(h, cb, ctx, AP_MODE_ASYNC, 0); },
      [this, tab](const CCompletion& c) {
        SetStatusText(c.message);
        ShowStatus(c.message);
        // On a failed answer the read-done message is never sent, so OnGetDone does not run and
        // values stay as they were.
        if (c.status != AP_OK) return Recover(tab);
        kav::win::sendMessage(this, kMsgReadDone, c.handle, 0);
      });
  // A failure to send also skips the wait dialog, since no answer will arrive to close it.
  if (rc != AP_OK) return Recover(tab);
  ShowWaitDialog(QString::fromLatin1(kWaitText));
}

void CStatsPage::Recover(Tab tab) {
  // Dropping the cleared mark here means that, after a failed clear or fetch, the next fill shows
  // the device's numbers rather than zeros.
  cleared_ = 0;
  SetBusyControls(tab, false);
  EndWaitDialog();
}

void CStatsPage::OnGetDone() {
  // Fills by the tab bar's current index, not by the tab that was fetched. Any other index leaves
  // controls and cleared_ untouched but still starts the timer.
  const int tab = tabs_->currentIndex();
  if (tab == kEthernetTab) FillEthernet();
  else if (tab == kWlanTab) FillWlan();
  if (tab == kEthernetTab || tab == kWlanTab) {
    SetBusyControls(Tab(tab), false);
    panels_[tab].widget->update();
    // Resetting after the fill limits the zeros from a clear to exactly one fill.
    cleared_ = 0;
  }
  // The wait dialog is closed from OnTimer, not here.
  StartTimer(kFetchTimer, 100);
}

void CStatsPage::SetValue(int id, uint32_t value) {
  // Ids with no value label are skipped. While cleared_ is set every value shows "0" whatever the
  // device returned.
  if (QLabel* label = values_.value(id)) label->setText(cleared_ ? QStringLiteral("0") : QString::number(value));
}

void CStatsPage::FillEthernet() {
  AP_ETH_STATISTICS& r = *eth_;
  // The cleared mark goes to the library with the request, before the read.
  r.cleared = cleared_;
  // A failed read returns before any SetValue, leaving the previous values on screen.
  if (!CheckResult(apStatisticInfor(Handle(), nullptr, &r))) return;
  SetValue(1305, r.txPackets);
  SetValue(1306, r.txBytes);
  SetValue(1307, r.txDropped);
  SetValue(1308, r.rxPackets);
  SetValue(1309, r.rxBytes);
  SetValue(1310, r.rxDropped);
  SetValue(1311, r.rxMulticast);
  SetValue(1312, r.rxBroadcast);
  // The seven length counters fill ids 1313 through 1319 in order, e.g. lengths[6] goes to 1319.
  for (int i = 0; i < 7; ++i) SetValue(1313 + i, r.lengths[i]);
}

void CStatsPage::FillWlan() {
  AP_WLAN_STATISTICS& r = *wlan_;
  r.cleared = cleared_;
  if (CheckResult(apStatisticInfor(Handle(), &r, nullptr))) {
    for (int band = 0; band < 2; ++band) {
      // Band 0 writes 1325..1335 and band 1 writes 1336..1346, the hidden 5 GHz column.
      const int o = band * kWlan5Offset;
      SetValue(1325 + o, r.txPackets[band]);
      SetValue(1326 + o, r.txBytes[band]);
      SetValue(1327 + o, r.txDropped[band]);
      SetValue(1328 + o, r.txRetries[band]);
      SetValue(1329 + o, r.rxPackets[band]);
      SetValue(1330 + o, r.rxBytes[band]);
      SetValue(1331 + o, r.rxDropped[band]);
      SetValue(1332 + o, r.crcErrors[band]);
      SetValue(1333 + o, r.decryptErrors[band]);
      SetValue(1334 + o, r.micErrors[band]);
      SetValue(1335 + o, r.phyErrors[band]);
    }
  }
  // Only the 2.4 GHz column shows.
  labels_.value(1322)->hide();
  labels_.value(1323)->hide();
  for (int id = 1336; id <= 1346; ++id) values_.value(id)->hide();
}

void CStatsPage::OnTimer(int id) {
  // Restores the status text saved by the last completion after the wait dialog closes.
  if (id != kFetchTimer) return;
  EndWaitDialog();
  ShowStatus(StatusText());
}

void CStatsPage::Clear() {
  const Tab tab = Selected();
  // Set before the device call so the fetch that follows a successful clear fills zeros. Reset on
  // failure so no later fetch does.
  cleared_ = 1;
  // The library call takes 0 for Ethernet and 1 for WLAN.
  if (!CheckResult(apStatisticInforClear(Handle(), tab == kEthernetTab ? 0 : 1))) {
    cleared_ = 0;
    return;
  }
  // Unlike Fetch, the clear mask is set with 1 as the last argument.
  apStyleModify(Handle(), kClearMask[tab], 1);
  SetBusyControls(tab, true);
  const AP_HANDLE h = Handle();
  const int rc = CallAsync(
      [h](AP_CALLBACK cb, void* ctx) { return apSnmpSendSetRequest(h, cb, ctx, AP_MODE_ASYNC, 0); },
      [this, tab](const CCompletion& c) {
        SetStatusText(c.message);
        ShowStatus(c.message);
        if (c.status != AP_OK) return Recover(tab);
        // Goes straight to OnSetDone, which fetches the selected tab so the zeros appear through
        // the normal read-done path.
        OnSetDone(0);
      });
  if (rc != AP_OK) Recover(tab);
}

// Re-reads whichever tab is selected now, which is the tab being cleared while the tab bar stays
// disabled.
void CStatsPage::OnSetDone(intptr_t) { Fetch(Selected()); }
