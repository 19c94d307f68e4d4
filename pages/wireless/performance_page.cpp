/*
 * Shows and saves the performance settings of the band the device reports as current. ReadOnShow
 * selects the page's groups and holds the frame, and OnGetDone checks the band and hands it to
 * LoadBand. LoadBand reads the operation mode, the primary SSID's security, the performance record
 * and two rate lists, then fills the widgets and runs the three rules in order. The rules share
 * record_, listD_, noN_ and opMode_, and they switch and reset widgets after the binder has loaded
 * them. OnSave starts from record_ so that fields with no widget are written back as they were
 * read.
 */
#include "pages/wireless/performance_page.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cstring>
#include <memory>

#include "pages/wireless/value_sets.h"
#include "shell/form_rows.h"
#include "shell/page_widgets.h"
#include "shell/record_fields.h"
#include "shell/scroll_manager.h"
#include "shell/validators.h"

using namespace kav::wireless;

namespace {

// "Network Utilization ": 0% to 100% in steps of 20; the record holds
// twice the index.
const QStringList kUtilization = {"0%", "20%", "40%", "60%", "80%", "100%"};

// Refills a rate list from the device's text of blank-separated rates: with
// no "Auto" among them "Disable" first and every rate but "Disable";
// otherwise "Best(up to 54)" first and every rate, "Auto" included.  Then
// the first entry that begins with `remembered` (letter case ignored) is
// selected, else the first.
void FillRates(QComboBox* list, const QString& rates, const QString& remembered) {
  // The Auto test below runs on the whole text, so it matches "Auto" anywhere in it, not only as a
  // separate entry.
  const QStringList entries = SplitList(rates.toLatin1().constData());
  QStringList items;
  if (!rates.contains(QLatin1String(kRateAuto))) {
    items << QString::fromLatin1(kRateDisable);
    for (const QString& e : entries)
      if (e != QLatin1String(kRateDisable)) items << e;
  } else {
    items << QString::fromLatin1(kRateBest54) << entries;
  }
  // No change signal is sent while the list is rebuilt and its selection set.
  QSignalBlocker block(list);
  list->clear();
  list->addItems(items);
  int selected = 0;
  // Example: rates "6 9 54" with remembered "54" give Disable, 6, 9, 54 and select index 3; an
  // empty remembered matches the first entry.
  for (int i = 0; i < items.size(); ++i)
    if (items[i].startsWith(remembered, Qt::CaseInsensitive)) {
      selected = i;
      break;
    }
  list->setCurrentIndex(items.isEmpty() ? -1 : selected);
}

}  // namespace

CPerformancePage::CPerformancePage(AP_HANDLE session, QWidget* parent)
    : CDevicePage(kPerformancePageId, parent),
      bandList_(Named<QComboBox>(this, "wirelessBand")),
      radio_(Named<QComboBox>(this, "radio")),
      wirelessMode_(Named<QComboBox>(this, "wirelessMode")),
      dataRate_(Named<QComboBox>(this, "dataRate")),
      beacon_(Named<QLineEdit>(this, "beaconInterval")),
      dtim_(Named<QLineEdit>(this, "dtimInterval")),
      txPower_(Named<QComboBox>(this, "txPower")),
      wmm_(Named<QComboBox>(this, "wmm")),
      ack_(Named<QLineEdit>(this, "ackTimeout")),
      shortGi_(Named<QComboBox>(this, "shortGi")),
      igmp_(Named<QComboBox>(this, "igmpSnooping")),
      limit_(Named<QComboBox>(this, "connectionLimit")),
      users_(Named<QLineEdit>(this, "userLimit")),
      utilization_(Named<QComboBox>(this, "utilization")),
      multicast_(Named<QComboBox>(this, "multicastRate")),
      save_(Named<QPushButton>(this, "save")),
      binder_(this) {
  kBand.Fill(bandList_);
  kRadioOnOff.Fill(radio_);
  kTxPower.Fill(txPower_);
  for (QComboBox* c : {wmm_, shortGi_, igmp_, limit_}) kDisableEnable.Fill(c);
  utilization_->addItems(kUtilization);
  save_->setText(QStringLiteral("Save"));

  // The band list stays hidden: the page works on the device's current band.
  CFormGrid rows(PageColumn(this, ScrollManager()));
  rows.Row(QStringLiteral("Wireless Band"), bandList_)->hide();
  bandList_->hide();
  rows.Row(QStringLiteral("Wireless"), radio_);
  rows.Row(QStringLiteral("Wireless Mode "), wirelessMode_);
  rows.Row(QStringLiteral("Data Rate "), dataRate_, {new QLabel(QStringLiteral("(Mbps)"))});
  rows.Row(QStringLiteral("Beacon Interval (25-500)"), beacon_);
  rows.Row(QStringLiteral("DTIM Interval (1-15)"), dtim_);
  rows.Row(QStringLiteral("Transmit Power"), txPower_);
  rows.Row(QStringLiteral("WMM (Wi-Fi Multimedia)"), wmm_);
  ackLabel_ = rows.Row(QStringLiteral("Ack Time Out (2.4GHz, 48~200)"), ack_, {new QLabel(QStringLiteral("(us)"))});
  rows.Row(QStringLiteral("Short GI"), shortGi_);
  rows.Row(QStringLiteral("IGMP Snooping"), igmp_);
  rows.Row(QStringLiteral("Connection Limit "), limit_);
  rows.Row(QStringLiteral("User Limit (0 - 64)"), users_);
  // "Network Utilization " is hidden; "Multicast Rate" takes its place.
  utilizationLabel_ = rows.Row(QStringLiteral("Network Utilization "), utilization_);
  utilizationLabel_->hide();
  utilization_->hide();
  rows.Row(QStringLiteral("Multicast Rate"), multicast_, {new QLabel(QStringLiteral("(Mbps)"))});
  rows.Skip(12);
  rows.Field(save_);

  // The rows in the order their checks run: beacon, DTIM, ACK, user limit.
  binder_.Custom({radio_}, [this](CDataExchange& dx, AP_PERFORMANCE& r, QString& text) {
    // The device reports the radio in the field's first byte; it takes 1 or 0.
    unsigned char first = 0;
    // Any first byte other than 1 counts as off, so a byte of 2 shows "off"; a save writes 1 or 0
    // into the whole field.
    std::memcpy(&first, &r.radio, 1);
    int code = first == 1 ? 1 : 0;
    dx.ComboCode(radio_, kRadioOnOff, code);
    if (dx.IsSaving()) r.radio = code == 1 ? 1 : 0;
    text = QString::number(code);
  });
  // A client's or repeater's beacon and DTIM boxes are empty and disabled:
  // what was read stays (taking the empty boxes would refuse every Save).
  auto interval = [this](QLineEdit* box, int32_t AP_PERFORMANCE::*field) {
    // One exchange is built for each box and member pointer, so beacon and DTIM share the code.
    return [this, box, field](CDataExchange& dx, AP_PERFORMANCE& r, QString& text) {
      int value = r.*field;
      if (dx.IsSaving() && IntervalsEmptied()) {
        text = QString::number(value);
        return;
      }
      dx.Int(box, value);
      // Only a value that parses replaces the field; after a failed parse the record keeps what
      // was read.
      if (dx.IsSaving() && !dx.Failed()) r.*field = value;
      text = box->text().trimmed();
    };
  };
  // The range checks are skipped when the boxes are emptied for the mode or when the radio is off.
  auto checkIntervals = [this] { return !IntervalsEmptied() && RadioOn(); };
  binder_.Custom({beacon_}, interval(beacon_, &AP_PERFORMANCE::beaconInterval))
      .CheckWhen(checkIntervals)
      .Range(25, 500);
  binder_.Custom({dtim_}, interval(dtim_, &AP_PERFORMANCE::dtimInterval)).CheckWhen(checkIntervals).Range(1, 15);
  binder_.Combo("txPower", &AP_PERFORMANCE::txPower, kTxPower);
  binder_.Combo("wmm", &AP_PERFORMANCE::wmm, kDisableEnable);
  binder_.Int("ackTimeout", &AP_PERFORMANCE::ackTimeout)
      .CheckWhen([this] { return RadioOn(); })
      .Check([this](CDataExchange& dx, const QString& text) {
        // The lower bound follows the band through AckMin: 30 passes on 5 GHz (minimum 25) and
        // fails on 2.4 GHz (minimum 48).
        return ValidateIntRange(dx, text.toLongLong(), AckMin(), 200);
      });
  binder_.Combo("shortGi", &AP_PERFORMANCE::shortGi, kDisableEnable);
  binder_.Combo("igmpSnooping", &AP_PERFORMANCE::igmpSnooping, kDisableEnable);
  binder_.Combo("connectionLimit", &AP_PERFORMANCE::connectionLimit, kDisableEnable);
  binder_.Int("userLimit", &AP_PERFORMANCE::userLimit)
      .CheckWhen([this] { return RadioOn() && limit_->currentIndex() == kDisableEnable.IndexOf(1); })
      .Range(0, 64);
  binder_.Custom({utilization_}, [this](CDataExchange& dx, AP_PERFORMANCE& r, QString& text) {
    // Example: a record value of 6 gives index 3 ("60%"), and a value of 20 is clamped to index 5;
    // a save writes twice the index, and an index of -1 is stored as 0.
    int index = std::clamp(r.utilization / 2, 0, static_cast<int>(kUtilization.size()) - 1);
    dx.ComboIndex(utilization_, index);
    if (dx.IsSaving()) r.utilization = 2 * std::max(index, 0);
    text = QString::number(index);
  });

  // The wireless mode reacts only to the user's choice, while the limit rule also runs when code
  // changes the index, as ApplyOpModeRule does.
  connect(wirelessMode_, &QComboBox::activated, this, [this] { ApplyWirelessModeRule(); });
  connect(limit_, &QComboBox::currentIndexChanged, this, [this] { ApplyLimitRule(); });
  connect(save_, &QPushButton::clicked, this, &CPerformancePage::OnSave);

  // The handle may be null, and ReadOnShow tests for that before it selects the groups.
  SetHandle(apWirelessOpen(session, 0));
}

bool CPerformancePage::ReadOnShow() {
  if (Handle()) CheckResult(apStyleModify(Handle(), AP_MASK_WIRELESS_PERFORMANCE, 0));
  BeginLongOperation(kReadHoldMs);
  return true;
}

bool CPerformancePage::RadioOn() const { return radio_->currentIndex() == kRadioOnOff.IndexOf(1); }

bool CPerformancePage::IntervalsEmptied() const { return opMode_ == kModeClient || opMode_ == kModeRepeater; }

int CPerformancePage::AckMin() const { return band_ == kBand5 ? 25 : 48; }

void CPerformancePage::OnGetDone() {
  const int b = apWirelessGetCurBand(Handle());
  // A negative band is passed on as the error code, any other band outside 2.4 GHz and 5 GHz as
  // AP_E_ARGUMENT, and in either case nothing is loaded.
  if (b != kBand24 && b != kBand5) {
    CheckResult(b < 0 ? b : AP_E_ARGUMENT);
    return;
  }
  LoadBand(b);
}

void CPerformancePage::LoadBand(int b) {
  AP_HANDLE h = Handle();
  band_ = b;
  bandList_->setCurrentIndex(kBand.IndexOf(b));
  // Any count other than 2 is treated as a single band.
  bandCount_ = apWirelessGetBandCount(h) == 2 ? 2 : 1;
  int32_t mode = 0;
  CheckResult(apWirelessGetApMode(h, b, 0, &mode, nullptr));
  opMode_ = mode;

  // The primary SSID's security decides whether 802.11n is allowed.
  int32_t auth = 0;
  apWirelessGetSecurity(h, b, 0, &auth, nullptr);
  // The detail is owned here and the request points into it; the authentication is then taken from
  // the request, replacing the first reading.
  auto detail = std::make_unique<AP_SECURITY_DETAIL>();
  AP_SECURITY_REQUEST request{};
  request.detail = detail.get();
  apWirelessGetSecurity(h, b, 0, &auth, &request);
  auth = request.authentication;
  // The cipher comes from the WPA-Personal detail for WPA-Personal and from the RADIUS detail
  // otherwise.
  noN_ = ::SecurityForbidsN(auth, detail->wep.encryption != 0,
                            auth == kAuthWpaPersonal ? detail->wpaPersonal.cipher : detail->radius.cipher);

  // The record keeps the fields this page does not show as they were read.
  if (!CheckResult(apWirelessGetPerformance(h, b, 0, &record_))) return;
  // Band count and mode are stored in the record so that a Save writes them back as read here.
  record_.bandCount = bandCount_;
  record_.opMode = opMode_;
  char c[kListBufferSize] = {}, d[kListBufferSize] = {};
  // List C holds the data rates and list D the multicast rates, both kept for the rate lists and
  // the rules.
  CheckResult(apWirelessGetList(h, b, nullptr, nullptr, c, d, 0, 0));
  listC_ = FieldText(c, sizeof c);
  listD_ = FieldText(d, sizeof d);

  {
    // The previous index is kept before the list is cleared, because clearing loses it.
    const int previous = wirelessMode_->currentIndex();
    QSignalBlocker block(wirelessMode_);
    wirelessMode_->clear();
    wirelessMode_->addItems(WirelessModeTexts(b, !noN_));
    // A code the band's list does not show leaves the selection as it was.
    int index = WirelessModeIndex(bandCount_, record_.wirelessMode);
    if (index < 0) index = previous;
    wirelessMode_->setCurrentIndex(index >= 0 && index < wirelessMode_->count() ? index : 0);
  }
  ackLabel_->setText(b == kBand5 ? QStringLiteral("Ack Time Out (5GHz, 25~200)")
                                 : QStringLiteral("Ack Time Out (2.4GHz, 48~200)"));
  // The binder loads first; the rate lists and the rules come after it because they override what
  // it set.
  binder_.Load(record_);
  FillRates(dataRate_, listC_, FieldText(record_.dataRate));
  FillRates(multicast_, listD_, FieldText(record_.multicastRate));
  ApplyOpModeRule();
  ApplyWirelessModeRule();
  ApplyLimitRule();
}

void CPerformancePage::ApplyOpModeRule() {
  const int m = opMode_;
  // Everything is enabled first, so a change to a lighter mode does not leave widgets disabled
  // from an earlier load.
  for (QWidget* w : std::initializer_list<QWidget*>{wirelessMode_, shortGi_, igmp_, limit_, multicast_, beacon_, dtim_})
    w->setEnabled(true);
  // Each test uses >=, so a mode code collects every restriction whose threshold it reaches.
  if (m >= kModeWdsWithAp) {
    limit_->setCurrentIndex(kDisableEnable.IndexOf(0));
    limit_->setEnabled(false);
  }
  if (m >= kModeWds) {
    igmp_->setEnabled(false);
    if (multicast_->count()) multicast_->setCurrentIndex(0);
  }
  if (m >= kModeClient) {
    if (m == kModeClient) {
      wirelessMode_->setCurrentIndex(wirelessMode_->count() ? 0 : -1);
      shortGi_->setCurrentIndex(kDisableEnable.IndexOf(1));
      igmp_->setCurrentIndex(kDisableEnable.IndexOf(0));
    }
    beacon_->clear();
    dtim_->clear();
    for (QWidget* w : std::initializer_list<QWidget*>{wirelessMode_, shortGi_, multicast_, beacon_, dtim_})
      w->setEnabled(false);
  }
}

void CPerformancePage::ApplyWirelessModeRule() {
  const QString text = wirelessMode_->currentText();
  const bool hasN = text.contains(QLatin1String("11n"));
  const QString best300 = QString::fromLatin1(kRateBest300);
  if (!hasN || noN_) {
    // Removing the selected entry leaves nothing selected (a combo box would
    // move on to a neighbour).
    for (const char* drop : {kRateBest300, kRateAuto}) {
      const int i = dataRate_->findText(QString::fromLatin1(drop));
      if (i < 0) continue;
      const bool selected = i == dataRate_->currentIndex();
      dataRate_->removeItem(i);
      if (selected) dataRate_->setCurrentIndex(-1);
    }
    if (dataRate_->currentIndex() < 0) {
      const int best54 = dataRate_->findText(QString::fromLatin1(kRateBest54));
      dataRate_->setCurrentIndex(best54 >= 0 ? best54 : (dataRate_->count() ? 0 : -1));
    }
    shortGi_->setEnabled(false);
  } else {
    // Best 300 is put first when it is missing and is always selected for an 802.11n mode.
    if (dataRate_->findText(best300) < 0) dataRate_->insertItem(0, best300);
    dataRate_->setCurrentIndex(dataRate_->findText(best300));
  }
  // Without 802.11n the data rate can be chosen and Short GI is forced off; with it the rate is
  // fixed and Short GI follows noN_.
  if (!hasN) {
    dataRate_->setEnabled(true);
    shortGi_->setCurrentIndex(kDisableEnable.IndexOf(0));
    shortGi_->setEnabled(false);
  } else {
    dataRate_->setEnabled(false);
    shortGi_->setEnabled(!noN_);
  }
  if (opMode_ == kModeClient || opMode_ == kModeRepeater) shortGi_->setEnabled(false);

  // The multicast rates follow the 802.11 mode when the device's list D
  // has the legacy rates up to "54" before the 802.11n ones.
  const int at = listD_.indexOf(QLatin1String("54"));
  if (at < 0) return;
  QString rates;
  if (text.contains(QLatin1String("Mixed 802.11n")))
    rates = listD_;
  else if (text.contains(QLatin1String("Mixed 802.11g")))
    rates = listD_.left(at + 2) + QStringLiteral(" Disable");
  else if (text.contains(QLatin1String("802.11n Only")))
    rates = listD_.mid(at + 2) + QStringLiteral(" Disable");
  else
    return;
  // The position is kept by index, not by text, and falls back to the first entry when the new
  // list is shorter.
  const int position = multicast_->currentIndex();
  FillRates(multicast_, rates, FieldText(record_.multicastRate));
  multicast_->setCurrentIndex(position >= 0 && position < multicast_->count() ? position
                                                                              : (multicast_->count() ? 0 : -1));
}

void CPerformancePage::ApplyLimitRule() {
  const bool on = limit_->currentIndex() == kDisableEnable.IndexOf(1);
  users_->setEnabled(on);
  utilization_->setEnabled(on);
}

void CPerformancePage::OnSave() {
  // The copy keeps the read values of fields with no widget, and record_ itself is left alone if a
  // check fails.
  AP_PERFORMANCE record = record_;
  if (!binder_.Save(record)) return;
  // A negative code leaves the record's wireless mode as read.
  const int code = WirelessModeCode(band_, wirelessMode_->currentIndex());
  if (code >= 0) record.wirelessMode = code;
  // Index 0, which is "Disable" or "Best(up to 54)", and no selection are both written as Auto.
  SetField(record.dataRate, sizeof record.dataRate,
           dataRate_->currentIndex() <= 0 ? QString::fromLatin1(kRateAuto) : dataRate_->currentText());
  SetField(record.multicastRate, sizeof record.multicastRate, multicast_->currentText());
  if (!CheckResult(apWirelessSetPerformance(Handle(), band_, 0, &record))) return;
  // record_ changes only after the device accepted the write, so a failed write leaves the read
  // record for the next Save.
  record_ = record;
  MarkChanged(AP_MASK_WIRELESS_PERFORMANCE);
  WriteToDevice(true);
}
