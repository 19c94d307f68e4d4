// The performance page ("Advanced \ Performance"): the radio parameters of
// the band the device reports as current - radio on or off, 802.11 mode,
// data rate, beacon and DTIM intervals, transmit power, WMM, ACK time-out,
// short guard interval, IGMP snooping, client limit and multicast rate.
//
//   - Opens a wireless handle.  Every showing selects the page's groups
//     (3105) and holds the frame for 300 ms.
//   - After the read, for the current band: band count, operation mode, the
//     primary SSID's security, the performance record, rate lists C and D.
//     The record is kept for the page's life; Save changes only its own
//     fields and writes back the others as read.
//   - The security flag (WEP on, TKIP with WPA, or 802.1x) drops "802.11n
//     Only" from the mode list and the 802.11n rates from the data rates.
//   - Rules, after a load in this order: operation mode, 802.11 mode,
//     connection limit; the 802.11 mode and connection-limit rules run again
//     when their lists change.
//   - Save: with the radio on, beacon (25-500) and DTIM (1-15) unless the
//     mode is "Wireless Client", the ACK time-out in the band's range and,
//     with the limit on, the user limit (0-64); with the radio off nothing
//     is range-checked.  Then one apWirelessSetPerformance and one write.
//     The beacon and DTIM boxes a client or repeater empties leave the
//     values as read.
//   - The band list and "Network Utilization " are hidden in this model.
#pragma once

#include <QStringList>

#include "shell/binder.h"
#include "shell/device_page.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CPerformancePage : public CDevicePage {
  Q_OBJECT
 public:
  static constexpr int kReadHoldMs = 300;

  CPerformancePage(AP_HANDLE session, QWidget* parent);

  bool ReadOnShow() override;
  void OnGetDone() override;

  // The "Save" button.
  void OnSave();
  // Whether the primary SSID's security forbids 802.11n (as last read).
  bool SecurityForbidsN() const { return noN_; }
  // The record as last read or written.
  const AP_PERFORMANCE& Record() const { return record_; }
  // Names of bound controls the page lacks (empty unless misspelt).
  QStringList UnboundNames() const { return binder_.Missing(); }

 private:
  void LoadBand(int band);
  void ApplyOpModeRule();
  void ApplyWirelessModeRule();
  void ApplyLimitRule();
  bool RadioOn() const;
  bool IntervalsEmptied() const;
  int AckMin() const;

  int band_ = 1;
  int bandCount_ = 1;
  int opMode_ = 0;
  bool noN_ = false;
  QString listC_, listD_;
  AP_PERFORMANCE record_{};

  QComboBox* bandList_;
  QComboBox* radio_;
  QComboBox* wirelessMode_;
  QComboBox* dataRate_;
  QLineEdit* beacon_;
  QLineEdit* dtim_;
  QComboBox* txPower_;
  QComboBox* wmm_;
  QLineEdit* ack_;
  QComboBox* shortGi_;
  QComboBox* igmp_;
  QComboBox* limit_;
  QLineEdit* users_;
  QComboBox* utilization_;
  QComboBox* multicast_;
  QLabel* ackLabel_ = nullptr;
  QLabel* utilizationLabel_ = nullptr;
  QPushButton* save_;
  CRecordBinder<AP_PERFORMANCE> binder_;
};
