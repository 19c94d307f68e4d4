/*
 * Builds the read-only device information page as a column of eight panels and fills them from one
 * AP_DEVICE_INFO record. BuildPanels creates every panel up front and keys each value label by its
 * row text, so SetValue and Value find rows only by that exact text, trailing spaces included.
 * OnGetDone reads the record through the device-information handle and passes it to Fill. Fill
 * writes every row, computes the layout type from the band count and radio states, and calls
 * Arrange to show the matching panels. Before the first Fill only the identity panel is visible.
 */
#include "pages/status/device_info_page.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

#include "shell/record_fields.h"
#include "shell/form_rows.h"
#include "shell/text_checks.h"

namespace {

constexpr int kPanelWidth = 600;
constexpr int kRowHeight = 20;
constexpr int kLabelWidth = 200;
// Placed in both MAC panels' SSID3 rows at build time; Fill later overwrites the 2.4 GHz row but
// never the 5 GHz one.
constexpr const char* kZeroMac = "00:00:00:00:00:00 ";
// Map key for the MAC panels' heading label; no row label is spelled "heading", so it cannot clash
// with one.
const QString kHeading = QStringLiteral("heading");

}  // namespace

CDeviceInfoPage::CDeviceInfoPage(AP_HANDLE session, QWidget* parent)
    : CDevicePage(kDeviceInfoPageId, parent),
      record_(std::make_unique<AP_DEVICE_INFO>()) {
  BuildPanels();
  SetHandle(apSysDeviceInforOpen(session, 0));
}

CDeviceInfoPage::~CDeviceInfoPage() = default;

// Each panel is a borderless child; the group panels draw a titled frame.
void CDeviceInfoPage::BuildPanels() {
  // Each row text is both the label shown and the lookup key, so the strings Fill passes to
  // SetValue must match them character for character, for example "IP Address " with its trailing
  // space.
  struct Spec {
    PanelId id;
    const char* name;
    const char* group;  // caption of the frame, null for a plain panel
    // A heading spans the panel's first row; only the two MAC panels have one.
    const char* heading;
    std::vector<const char*> rows;
  };
  const Spec specs[] = {
      {kIdentity, "identity", nullptr, nullptr, {"Firmware Version:", "Ethernet MAC Address:"}},
      {kMac24, "wirelessMac24", nullptr, "Wireless MAC Address(2.4GHz): ",
       {"Primary: ", "SSID1: ", "SSID2: ", "SSID3: "}},
      {kMac5, "wirelessMac5", nullptr, "Wireless MAC Address(5GHz): ", {"Primary: ", "SSID1: ", "SSID2: ", "SSID3: "}},
      {kEthernet, "ethernet", "Ethernet", nullptr, {"IP Address ", "Subnet Mask ", "Gateway"}},
      {kWireless24, "wireless24", "Wireless (2.4GHz) ", nullptr,
       {"Network Name (SSID)", "Channel", "Data Rate ", "Security "}},
      {kWireless5, "wireless5", "Wireless (5GHz) ", nullptr, {"Network Name (SSID)", "Channel", "Data Rate ", "Security "}},
      {kApArray, "apArray", "AP Arrary ", nullptr, {"AP Arrary ", "Role", "Location"}},
      {kDeviceStatus, "deviceStatus", "Device Status", nullptr, {"CPU Utilization ", "Memory Utilization "}},
  };
  // The panels one under the other from the top left, 10 free below the last.
  QVBoxLayout* column = PageColumn(this, ScrollManager());
  column->setContentsMargins(0, 0, 0, 10);
  column->setSpacing(0);
  for (const Spec& s : specs) {
    // panels_ is indexed by PanelId, and the specs name each of the eight ids once, so every slot
    // gets a widget.
    PanelWidgets& p = panels_[s.id];
    QWidget* panel;
    if (s.group) panel = new QGroupBox(QString::fromLatin1(s.group), this);
    else panel = new QWidget(this);
    panel->setObjectName(QString::fromLatin1(s.name));
    panel->setMinimumWidth(kPanelWidth);
    p.widget = panel;
    auto* rows = new QGridLayout(panel);
    rows->setContentsMargins(10, 6, 10, 8);
    rows->setSpacing(0);
    rows->setHorizontalSpacing(10);
    // The label column is at least 200 wide, and the value column takes the spare width.
    rows->setColumnMinimumWidth(0, kLabelWidth);
    rows->setColumnStretch(1, 1);
    int row = 0;
    // Captures row by reference, so each widget lands on the current row; row advances only after
    // the whole line has been placed.
    auto add = [&](QLabel* label, int column, int span = 1) {
      label->setMinimumHeight(kRowHeight);
      rows->addWidget(label, row, column, 1, span);
    };
    if (s.heading) {
      auto* heading = new QLabel(QString::fromLatin1(s.heading), panel);
      // A span of 3 covers the label, value and percent columns.
      add(heading, 0, 3);
      p.values.insert(kHeading, heading);
      ++row;
    }
    for (const char* text : s.rows) {
      auto* label = new QLabel(QString::fromLatin1(text), panel);
      label->setIndent(10);
      add(label, 0);
      auto* value = new QLabel(panel);
      // Plain text, so device-supplied strings are shown as they are and not read as rich text.
      value->setTextFormat(Qt::PlainText);
      value->setTextInteractionFlags(Qt::TextSelectableByMouse);
      add(value, 1);
      p.values.insert(QString::fromLatin1(text), value);
      // Only the device status rows get a third column, holding a % sign after the value.
      if (s.id == kDeviceStatus) add(new QLabel(QStringLiteral("%"), panel), 2);
      ++row;
    }
    column->addWidget(panel);
    panel->setVisible(s.id == kIdentity);  // the rest appear after the first read
  }
  SetValue(kMac24, "SSID3: ", QString::fromLatin1(kZeroMac));
  SetValue(kMac5, "SSID3: ", QString::fromLatin1(kZeroMac));
}

void CDeviceInfoPage::SetValue(PanelId id, const QString& label, const QString& text) {
  // QMap::value returns null for an unknown label, so a misspelled label writes nothing.
  if (QLabel* value = panels_[id].values.value(label)) value->setText(text);
}

QString CDeviceInfoPage::Value(PanelId id, const QString& label) const {
  QLabel* value = panels_[id].values.value(label);
  return value ? value->text() : QString();
}

// Returns a bit set that Arrange reads: 1 for 2.4 GHz and 2 for 5 GHz. With one band,
// "band2dot4gHz" gives 1 and any other text gives 2. With two bands, radio24 "on" and radio5 "off"
// join to "on/off" and give 1, while "on/on" gives 3.
int CDeviceInfoPage::LayoutTypeOf(int bandCount, const QString& currentBand, const QString& radio24,
                                  const QString& radio5) {
  if (bandCount == 1) return currentBand == QLatin1String("band2dot4gHz") ? 1 : 2;
  // A band count other than 1 or 2, including 0, shows neither band's panels.
  if (bandCount != 2) return 0;
  const QString pair = radio24 + u'/' + radio5;
  if (pair == QLatin1String("on/off")) return 1;
  if (pair == QLatin1String("off/on")) return 2;
  if (pair == QLatin1String("on/on")) return 3;
  return 0;  // "off/off" and anything unexpected
}

void CDeviceInfoPage::OnGetDone() {
  AP_DEVICE_INFO& r = *record_;
  r.selector = 0;
  // Only these two fields are set before the call; every other field goes in holding what the
  // previous read left.
  r.bandCount = 1;
  // A failed read leaves the panels as the last Fill left them.
  if (!CheckResult(apSysDeviceGetInfor(Handle(), &r))) return;
  Fill(r);
}

void CDeviceInfoPage::Fill(const AP_DEVICE_INFO& r) {
  SetValue(kIdentity, "Firmware Version:", FieldText(r.firmwareVersion));
  SetValue(kIdentity, "Ethernet MAC Address:", MacToDisplay(FieldText(r.ethernetMac)));
  panels_[kIdentity].widget->update();

  // With one band, the 2.4 GHz MAC heading drops its band suffix; the 5 GHz heading is never
  // changed.
  const QString heading24 = r.bandCount == 1 ? QStringLiteral("Wireless MAC Address: ")
                                             : QStringLiteral("Wireless MAC Address(2.4GHz): ");
  SetValue(kMac24, kHeading, heading24);
  const PanelId macPanels[2] = {kMac24, kMac5};
  const PanelId wirelessPanels[2] = {kWireless24, kWireless5};
  // Index 0 of each per-band field is 2.4 GHz and index 1 is 5 GHz, matching macPanels and
  // wirelessPanels.
  for (int b = 0; b < 2; ++b) {
    SetValue(macPanels[b], "Primary: ", MacToDisplay(FieldText(r.wlanMac[b])));
    SetValue(macPanels[b], "SSID1: ", MacToDisplay(FieldText(r.firstSsidMac[b])));
    SetValue(macPanels[b], "SSID2: ", MacToDisplay(FieldText(r.lastSsidMac[b])));
    panels_[macPanels[b]].widget->update();
    SetValue(wirelessPanels[b], "Network Name (SSID)", FieldText(r.ssid[b]));
    SetValue(wirelessPanels[b], "Channel", FieldText(r.channel[b]));
    SetValue(wirelessPanels[b], "Data Rate ", FieldText(r.dataRate[b]));
    SetValue(wirelessPanels[b], "Security ", FieldText(r.security[b]));
    panels_[wirelessPanels[b]].widget->update();
  }
  SetValue(kEthernet, "IP Address ", FieldText(r.ipAddress));
  SetValue(kEthernet, "Subnet Mask ", FieldText(r.subnetMask));
  SetValue(kEthernet, "Gateway", FieldText(r.gateway));
  panels_[kEthernet].widget->update();
  SetValue(kApArray, "AP Arrary ", FieldText(r.apArrayName));
  SetValue(kApArray, "Role", FieldText(r.apArrayRole));
  SetValue(kApArray, "Location", FieldText(r.apArrayLocation));
  panels_[kApArray].widget->update();
  SetValue(kDeviceStatus, "CPU Utilization ", QString::number(r.cpuUtilization));
  SetValue(kDeviceStatus, "Memory Utilization ", QString::number(r.memUtilization));
  panels_[kDeviceStatus].widget->update();

  layout_ = LayoutTypeOf(r.bandCount, FieldText(r.currentBand), FieldText(r.radioState[0]),
                         FieldText(r.radioState[1]));
  Arrange();

  // The 2.4 GHz panel's SSID rows show additional SSIDs 1 to 3.
  const char* rows[3] = {"SSID1: ", "SSID2: ", "SSID3: "};
  // Runs after the per-band loop, so these values replace the SSID1 and SSID2 addresses written
  // there for 2.4 GHz, and they also fill SSID3.
  for (int i = 0; i < 3; ++i) {
    SetValue(kMac24, rows[i], MacOrNotAvailable(MacToDisplay(FieldText(r.ssidMac[i][0]))));
  }
}

// Shows the panels of the layout type under the identity panel; the column
// closes up over the hidden ones and the scrollable area follows.
void CDeviceInfoPage::Arrange() {
  // Layout 3 shows both bands' panels, while 0 shows neither and leaves only Ethernet and AP array
  // below the identity panel.
  const bool band24 = layout_ & 1;
  const bool band5 = layout_ & 2;
  const std::pair<PanelId, bool> shown[] = {
      {kMac24, band24}, {kMac5, band5}, {kEthernet, true}, {kWireless24, band24}, {kWireless5, band5}, {kApArray, true},
  };
  for (const auto& [id, show] : shown) panels_[id].widget->setVisible(show);
  // The device status panel is filled by Fill but always hidden here.
  panels_[kDeviceStatus].widget->hide();
}
