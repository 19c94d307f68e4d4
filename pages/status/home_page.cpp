#include "pages/status/home_page.h"

#include <QGridLayout>
#include <QLabel>
#include <cstring>

#include "platform/localaddr/local_address.h"
#include "shell/form_rows.h"
#include "shell/main_frame.h"
#include "shell/record_fields.h"
#include "shell/text_checks.h"

namespace {
constexpr int kLabelWidth = 190;
constexpr int kRowSpacing = 10;  // between the bottom of a label and the top of the next
}  // namespace

CHomePage::CHomePage(AP_HANDLE session, QWidget* parent)
    : CDevicePage(kHomePageId, parent), record_(std::make_unique<AP_DEVICE_INFO>()) {
  rows_ = {
      {1397, 1389, "Model Name"},
      {1398, 1373, "Firmware Version"},
      {1399, 1374, "System Name"},
      {1400, 1065, "Location"},
      {1401, 1375, "System Time"},
      {1402, 1376, "Up Time"},
      {1386, 1377, "Operation Mode(2.4GHz)"},
      {1385, 1378, "Operation Mode(5GHz)"},
      {1384, 1379, "MAC Address(2.4GHz)"},
      {1390, 1392, "SSID 1~7(2.4GHz)"},
      {1383, 1380, "MAC Address(5GHz)"},
      {1391, 1393, "SSID 1~7(5GHz)"},
      {1382, 1381, "IP Address"},
  };
  // One row per label and value, in the table's order; hidden rows close up.
  QVBoxLayout* column = PageColumn(this, ScrollManager());
  column->setContentsMargins(20, 15, 20, 15);
  auto* grid = new QGridLayout;
  grid->setVerticalSpacing(kRowSpacing);
  grid->setHorizontalSpacing(10);
  grid->setColumnMinimumWidth(0, kLabelWidth);
  column->addLayout(grid);
  int line = 0;
  for (Row& row : rows_) {
    row.label = new QLabel(QString::fromLatin1(row.text), this);
    row.label->setObjectName(QString::number(row.labelId));
    row.value = new QLabel(this);
    row.value->setObjectName(QString::number(row.valueId));
    row.value->setTextFormat(Qt::PlainText);
    row.value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(row.label, line, 0);
    grid->addWidget(row.value, line++, 1);
  }
  SetHandle(apSysDeviceInforOpen(session, 0));
}

CHomePage::~CHomePage() = default;

CHomePage::Row& CHomePage::RowOf(int labelId) {
  for (Row& row : rows_)
    if (row.labelId == labelId) return row;
  return rows_.front();  // not reached: every caller names a row of the table
}

void CHomePage::SetValue(int labelId, const QString& text) { RowOf(labelId).value->setText(text); }

void CHomePage::ShowRow(Row& row, bool show) { row.shown = show; }

// The rows as the fill decided them, changing only what differs: showing a
// control in a shown page lays the page out at once, and a label given a
// new text measures it again, so a row shown, hidden and shown again in
// one fill would cost all of that for nothing.
void CHomePage::ApplyRows() {
  for (Row& row : rows_) {
    row.label->setText(row.caption);
    if (row.label->isHidden() != row.shown) continue;
    row.label->setVisible(row.shown);
    row.value->setVisible(row.shown);
  }
  // Hiding a row only asks for a layout later; lay the rows out now, once,
  // so the page the fill leaves behind already has its rows closed up.
  if (QWidget* body = rows_.front().label->parentWidget(); body && body->layout()) body->layout()->activate();
}

bool CHomePage::ReadOnShow() {
  ShowStatus(QString::fromLatin1(kReadingText));
  BeginLongOperation(kReadBusyMs);
  return true;
}

int CHomePage::LayoutTypeOf(int bandCount, const QString& band24State, const QString& band5State) {
  if (bandCount == 1) return 1;
  if (bandCount != 2) return 0;
  const bool on24 = band24State == QLatin1String("enabled");
  const bool on5 = band5State == QLatin1String("enabled");
  const bool off24 = band24State == QLatin1String("disabled");
  const bool off5 = band5State == QLatin1String("disabled");
  if (off24 && off5) return 0;
  if (on24 && off5) return 1;
  if (off24 && on5) return 2;
  if (on24 && on5) return 3;
  return 0;
}

void CHomePage::OnGetDone() {
  AP_DEVICE_INFO& r = *record_;
  r.selector = 0;
  r.bandCount = 1;
  std::memset(r.opMode, 0, sizeof r.opMode);
  if (!CheckResult(apSysDeviceGetInfor(Handle(), &r))) return;
  Fill(r);
}

void CHomePage::Fill(const AP_DEVICE_INFO& r) {
  const QString mode24 = FieldText(r.opMode[0]);
  const QString mode5 = FieldText(r.opMode[1]);
  if (!mode24.isEmpty() && !mode5.isEmpty()) {
    if (CMainFrame* frame = Frame()) frame->SetModeTexts(mode24, mode5);
  }
  kav::localaddr::RememberCurrentDevice(FieldText(r.ipAddress).toStdString(), FieldText(r.subnetMask).toStdString());

  SetValue(1397, FieldText(r.modelName));
  SetValue(1398, FieldText(r.firmwareVersion));
  SetValue(1399, FieldText(r.systemName));
  SetValue(1400, FieldText(r.location));
  SetValue(1401, FieldText(r.systemTime));
  SetValue(1402, FieldText(r.upTime));
  SetValue(1386, mode24);
  SetValue(1385, mode5);
  SetValue(1384, FieldText(r.wlanMac[0]));
  // The rows of the SSID ranges (1390, 1391) and of the 5 GHz MAC address
  // (1383) end up holding the additional SSIDs' addresses (SetSsidRows):
  // a value given to them first would only be laid out to be replaced.
  SetValue(1382, FieldText(r.ipAddress));

  layout_ = LayoutTypeOf(r.bandCount, FieldText(r.bandState[0]), FieldText(r.bandState[1]));
  Arrange(r.bandCount);
  SetSsidRows(r);
  ApplyRows();
}

// Every read starts from the rows as the dialog has them, so the result
// does not depend on what an earlier read did.
void CHomePage::Arrange(int bandCount) {
  for (Row& row : rows_) {
    row.caption = QString::fromLatin1(row.text);
    ShowRow(row, true);
  }
  if (bandCount == 1) {
    RowOf(1386).caption = QStringLiteral("Operation Mode");
    RowOf(1384).caption = QStringLiteral("MAC Address");
    RowOf(1390).caption = QStringLiteral("SSID 1~7");
    ShowRow(RowOf(1385), false);
    ShowRow(RowOf(1383), false);
  } else if (bandCount == 2) {
    ShowRow(RowOf(1390), layout_ == 1 || layout_ == 3);
    ShowRow(RowOf(1391), layout_ == 2 || layout_ == 3);
  }
}

// Under the MAC address: SSID1 to SSID3 of the 2.4 GHz band, then the IP
// address, whatever the arrangement hid.
void CHomePage::SetSsidRows(const AP_DEVICE_INFO& r) {
  QString mac[3];
  for (int i = 0; i < 3; ++i) mac[i] = MacOrNotAvailable(FieldText(r.ssidMac[i][0]));
  Row& ssid1 = RowOf(1390);
  Row& ssid2 = RowOf(1383);
  Row& ssid3 = RowOf(1391);
  ssid1.caption = QStringLiteral("SSID1");
  ssid1.value->setText(mac[0]);
  ssid2.caption = QStringLiteral("SSID2");
  ssid2.value->setText(mac[1]);
  ssid3.caption = QStringLiteral("SSID3");
  ssid3.value->setText(mac[2]);
  // The MAC address row is never hidden; the three rows and the IP
  // address follow it in the grid, each one row height and the spacing
  // further down.
  for (Row* row : {&ssid1, &ssid2, &ssid3, &RowOf(1382)}) ShowRow(*row, true);
}
