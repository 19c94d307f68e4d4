// The security settings panel of one SSID: the authentication method and,
// under it in a group box named after it, the sub-panel of that method:
//
//   "Open System", "Shared key"   "Key Settings"            WEP keys
//   "WPA-Personal"                "PassPhrase Settings"     WPA parameters,
//                                                           periodic key change,
//                                                           pass phrase
//   "WPA-Enterprise"              "Radius Server Settings"  RADIUS server, WPA
//                                                           parameters, NAP
//   "802.1x"                      "Radius Server Settings"  key update interval,
//                                                           RADIUS server
//
// Two hosts embed it:
//   - kBasicWireless (the primary SSID): the panel shows its own
//     Authentication list, rebuilt per operation mode, and calls the host's
//     channel-width rule whenever the authentication, cipher or WEP
//     encryption changes;
//   - kMultiSsid: the host's own "Security " list drives the panel
//     (ShowFor); the Authentication row and the NAP sub-panel are hidden and
//     the host's channel-width rule is never called.
//
// Cycle: the host sets the operation mode and the multiple-SSID flag,
// rebuilds the list, Load()s the detail record the library filled, and on
// Save asks AuthCode() and Collect()s into a zeroed detail record and the
// request record.  A Collect that fails has shown its message (exclamation
// icon) and put the focus on the control at fault; nothing is taken then.
// Whenever the group box changes size the host's re-stack callback runs.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include <QWidget>

#include "KAV7420apHelp.h"
#include "shell/binder.h"

class CDataExchange;
class CIpAddressCtrl;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

class CSecurityPanel : public QWidget {
  Q_OBJECT
 public:
  enum class Host { kBasicWireless, kMultiSsid };

  CSecurityPanel(Host host, QWidget* parent);

  Host HostKind() const { return host_; }
  // The host page's callbacks: re-stack its panels after the panel's height
  // changed; re-apply its channel-width rule (basic wireless page only).
  void SetRestack(std::function<void()> fn) { restack_ = std::move(fn); }
  void SetWidthRule(std::function<void()> fn) { widthRule_ = std::move(fn); }

  // 1. The operation mode (0 access point .. 4 repeater).
  void SetOpMode(int mode);
  int OpMode() const { return mode_; }
  // Multiple SSIDs enabled on the host's band: "Shared key" is left out.
  void SetMultiSsid(bool enabled) { multiSsid_ = enabled; }
  // The device's band count and the SSIDs a band supports, as the host read
  // them.
  void SetCounts(int bands, int ssids) {
    bandCount_ = bands;
    ssidCount_ = ssids;
  }
  int BandCount() const { return bandCount_; }
  int SsidCount() const { return ssidCount_; }
  // 2. Rebuilds the Authentication list (and, for the basic wireless page,
  // the WPA mode and cipher lists) for the mode; selections are kept by text.
  void RebuildAuthList(int mode);
  // 3. Fills every sub-panel from a detail record the library filled and
  // selects the authentication (first entry for a code the list lacks).
  void Load(int authentication, const AP_SECURITY_DETAIL& detail);
  // 4. The code of the Authentication list's text (0 for none).
  int AuthCode() const;
  QString AuthText() const;
  // 5. Validates the visible sub-panel and fills its block of `detail`
  // (which the caller zeroed); request gets the authentication and the
  // block's address (null for a code without a block).  False: a message
  // was shown, nothing is to be written.
  bool Collect(AP_SECURITY_DETAIL& detail, AP_SECURITY_REQUEST& request);
  // Multi-SSID host: shows the sub-panel of the host list's text.
  void ShowFor(const QString& securityText);

  // What the host page's own rules look at.
  bool WepEncryptionOn() const;
  int WepKeyIndex() const;  // 1 to 4
  int CipherCode() const;   // of the sub-panel shown (WPA-Personal or -Enterprise)
  bool PeriodicalKeyChange() const;
  int Nap() const;
  // The key text differs from the one last loaded (known after a Collect).
  bool KeyChanged() const { return keyChanged_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowSubPanel();
  void ApplyWepRules();
  void ApplyRenewalRules();
  void LimitKeyLength();
  void DeclareRows();
  // An access point whose WPA key the device changes periodically.
  bool PeriodicRenewal() const;
  void NotifyWidth();
  QWidget* Password(QWidget* parent, const char* name);

  Host host_;
  int mode_ = 0;
  bool multiSsid_ = false;
  int bandCount_ = 1, ssidCount_ = 0;
  bool keyChanged_ = false;
  QString loadedKey_;
  QString currentKey_;  // the WPA-Personal key in force, as read
  QString passphrase_;  // the pass phrase as read, for the boxes
  std::function<void()> restack_;
  std::function<void()> widthRule_;

  QLabel* authLabel_;
  QComboBox* auth_;
  QGroupBox* group_;
  // WEP keys
  QWidget* wep_;
  QRadioButton* wepOff_;
  QRadioButton* wepOn_;
  QComboBox* keyType_;
  QComboBox* keySize_;
  QComboBox* keyIndex_;
  QLineEdit* key_;
  QLineEdit* confirmKey_;
  // WPA-Personal
  QWidget* personal_;
  QComboBox* wpaMode_;
  QComboBox* cipher_;
  QLineEdit* groupInterval_;
  QWidget* renewal_;
  QRadioButton* manual_;
  QRadioButton* periodical_;
  QComboBox* day_;
  QComboBox* hour_;
  QComboBox* minute_;
  QLineEdit* renewHours_;
  QLineEdit* passphraseBox_;
  QLabel* confirmLabel_;
  QLineEdit* confirmPassphrase_;
  // WPA-Enterprise
  QWidget* enterprise_;
  CIpAddressCtrl* radiusServer_;
  QLineEdit* radiusPort_;
  QLineEdit* radiusSecret_;
  QComboBox* entWpaMode_;
  QComboBox* entCipher_;
  QLineEdit* entInterval_;
  QWidget* nap_;
  QRadioButton* napOff_;
  QRadioButton* napOn_;
  // 802.1x
  QWidget* dot1x_;
  QLineEdit* keyUpdate_;
  CIpAddressCtrl* dotServer_;
  QLineEdit* dotPort_;
  QLineEdit* dotSecret_;

  // Each sub-panel's rows, on its block of the detail record.
  std::unique_ptr<CRecordBinder<AP_WEP_SETTINGS>> wepRows_;
  std::unique_ptr<CRecordBinder<AP_WPA_PERSONAL_SETTINGS>> personalRows_;
  std::unique_ptr<CRecordBinder<AP_RADIUS_SETTINGS>> enterpriseRows_;
  std::unique_ptr<CRecordBinder<AP_RADIUS_SETTINGS>> dot1xRows_;
};
