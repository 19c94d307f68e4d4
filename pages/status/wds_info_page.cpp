/*
 * Shows the WDS peers of the device in one panel per band, filled from the system monitor's peer
 * table. The constructor builds both panels, hides band 2's, and opens a wireless handle and a
 * monitor handle. After each read, OnGetDone calls RefreshPeers, which empties band 1's list and
 * starts an asynchronous monitor refresh for band 1. Its completion, OnPeers, reads the table
 * through ReadPeers, sets both panels' channel and frequency, and routes each peer row to its
 * band's list.
 */
#include "pages/status/wds_info_page.h"

#include <QLabel>
#include <QHBoxLayout>
#include <QPushButton>
#include <algorithm>
#include <cstring>
#include <vector>

#include "shell/form_rows.h"
#include "shell/grid_list_ctrl.h"
#include "shell/page_widgets.h"
#include "shell/record_fields.h"
#include "shell/table_pair.h"

namespace {

// Band passed to the monitor refresh; RefreshPeers asks for no other band.
constexpr int kBand1 = 1;

struct Column {
  const char* heading;
  int width;
};
const Column kColumns[] = {{"Index", 0},          {"Name", 100},  {"MAC", 120},
                           {"Authentication", 150}, {"Signal", 100}, {"Status", 100}};

// The peer table: the head block with each band's channel, then the
// records (count first, then count records and one zeroed byte).  A wild
// count is cut to kMaxTableRows; never more is read than was allocated.
int ReadPeers(AP_HANDLE monitor, AP_WDS_PEER_QUERY& head, std::vector<AP_WDS_PEER>& rows) {
  rows.clear();
  std::memset(&head, 0, sizeof head);
  // The first call, with a zeroed head and no buffer, only learns the count and fills the head
  // block.
  int rc = apSysMonitorQueryInfor(monitor, reinterpret_cast<AP_TABLE_PAIR*>(&head));
  // On failure or a count of zero or less, rows stay empty and head keeps what the first call
  // gave. A zero count still returns AP_OK, so the channels are shown.
  if (rc != AP_OK || head.count <= 0) return rc;
  const int count = std::min(head.count, kMaxTableRows);
  // Example: a count of 3 gives 3 * sizeof(AP_WDS_PEER) + 1 bytes, all zeroed, which leaves room
  // for the trailing byte.
  std::vector<char> buffer(static_cast<size_t>(count) * sizeof(AP_WDS_PEER) + 1, 0);
  head.count = count;
  head.buffer = buffer.data();
  rc = apSysMonitorQueryInfor(monitor, reinterpret_cast<AP_TABLE_PAIR*>(&head));
  // The buffer dies with this function, so the head must not keep pointing at it.
  head.buffer = nullptr;
  if (rc != AP_OK) return rc;
  // The second call may report another count, so it is clamped to what was allocated. A reply of 5
  // after allocating 3 copies 3 rows, and a negative reply copies none.
  rows.resize(static_cast<size_t>(std::clamp(head.count, 0, count)));
  if (!rows.empty()) std::memcpy(static_cast<void*>(rows.data()), buffer.data(), rows.size() * sizeof(AP_WDS_PEER));
  return AP_OK;
}

}  // namespace

CWdsInfoPage::CWdsInfoPage(AP_HANDLE session, QWidget* parent) : CDevicePage(kWdsInfoPageId, parent) {
  QVBoxLayout* column = PageColumn(this, ScrollManager());
  column->setContentsMargins(0, 0, 0, 0);
  BuildPanel(panels_[0], 1);
  BuildPanel(panels_[1], 2);
  // This model shows band 1 alone; band 2's panel would sit below it
  // without a "Refresh" of its own.
  panels_[1].refresh->hide();
  panels_[1].widget->hide();
  for (BandPanel& p : panels_) column->addWidget(p.widget);
  SetHandle(apWirelessOpen(session, 0));
  SetSecondHandle(apSysMonitorOpen(session, 1, 0));
}

void CWdsInfoPage::BuildPanel(BandPanel& p, int band) {
  p.widget = Named<QWidget>(this, QStringLiteral("wdsBand%1").arg(band));
  auto* label = new QLabel(QStringLiteral("WDS Information  Channel : "), p.widget);
  p.channel = Named<QLabel>(p.widget, "channel");
  p.frequency = Named<QLabel>(p.widget, "frequency");
  p.frequency->setText(QStringLiteral("(2.407GHz)"));
  p.refresh = Named<QPushButton>(p.widget, "refresh");
  p.refresh->setText(QStringLiteral("Refresh"));
  connect(p.refresh, &QPushButton::clicked, this, &CWdsInfoPage::RefreshPeers);
  p.list = Named<CGridListCtrl>(p.widget, "peerList");
  for (int c = 0; c < 6; ++c) p.list->InsertColumn(c, QString::fromLatin1(kColumns[c].heading), kColumns[c].width);
  p.list->setColumnHidden(kColIndex, true);  // width 0: holds the link's index
  p.list->setSelectionBehavior(QAbstractItemView::SelectRows);
  p.list->setMinimumSize(580, 150);

  auto* rows = new QVBoxLayout(p.widget);
  rows->setContentsMargins(10, 6, 10, 10);
  auto* line = new QHBoxLayout;
  line->addWidget(label);
  line->addWidget(p.channel);
  line->addWidget(p.frequency);
  line->addStretch(1);
  line->addWidget(p.refresh);
  rows->addLayout(line);
  rows->addWidget(p.list);
}

bool CWdsInfoPage::ReadOnShow() {
  apStyleModify(Handle(), AP_MASK_WIRELESS_BAND, 0);
  return true;
}

void CWdsInfoPage::OnGetDone() {
  // The arrangement of models that show both bands; this one shows band 1.
  apWirelessGetCurBand(Handle());
  RefreshPeers();
}

void CWdsInfoPage::RefreshPeers() {
  // Only band 1's list is emptied here, before the reply comes, so a failed refresh or read leaves
  // it empty. Band 2's list is emptied only in OnPeers.
  panels_[0].list->DeleteAllRows();
  const AP_HANDLE monitor = SecondHandle();
  CallAsync([monitor](AP_CALLBACK cb, void* ctx) { return apSysMonitorRefresh(monitor, kBand1, cb, ctx, AP_MODE_ASYNC); },
            [this](const CCompletion& c) { OnPeers(c); });
}

void CWdsInfoPage::OnPeers(const CCompletion& c) {
  // A failed refresh returns before either list or label is touched.
  if (c.status != AP_OK) return;
  AP_WDS_PEER_QUERY head;
  std::vector<AP_WDS_PEER> rows;
  if (!CheckResult(ReadPeers(SecondHandle(), head, rows))) return;
  const struct {
    int channel;
    QString frequency;
  } bands[2] = {{head.channel, FieldText(head.frequency)}, {head.channel2, FieldText(head.frequency2)}};
  for (int b = 0; b < 2; ++b) {
    panels_[b].channel->setText(QString::number(bands[b].channel));
    panels_[b].frequency->setText(QStringLiteral("(") + bands[b].frequency + QStringLiteral("GHz)"));
    panels_[b].list->DeleteAllRows();
  }
  // Repaints are held off while rows are inserted and turned back on after the last one.
  for (BandPanel& p : panels_) p.list->setUpdatesEnabled(false);
  for (const AP_WDS_PEER& e : rows) {
    const QString status = FieldText(e.status);
    if (status == QLatin1String("empty")) continue;
    // Band 1 goes to panel 0; any other band value, not only 2, goes to panel 1.
    CGridListCtrl* list = panels_[e.band == 1 ? 0 : 1].list;
    const int row = list->InsertRow(list->rowCount(), QString::number(e.index));
    const QString mac = FieldText(e.mac), auth = FieldText(e.authentication);
    list->SetCellText(row, kColName, FieldText(e.name));
    // A zero MAC, authentication "0" and signal 0 mean no value and leave their cells empty; a
    // signal of 87 shows as "87%".
    list->SetCellText(row, kColMac, mac == QLatin1String("000000000000") ? QString() : mac);
    list->SetCellText(row, kColAuth, auth == QLatin1String("0") ? QString() : auth);
    list->SetCellText(row, kColSignal, e.signal == 0 ? QString() : QString::number(e.signal) + u'%');
    list->SetCellText(row, kColStatus, status);
  }
  for (BandPanel& p : panels_) p.list->setUpdatesEnabled(true);
}
