// The basic wireless page ("Basic \ Wireless"): for the band shown, the
// operation mode, primary SSID and its visibility, channel and width, the
// primary SSID's security (CSecurityPanel), and by mode the WDS peers, a
// site survey and the MAC clone of a wireless client; on "JP" devices the
// regulatory application.
//
//   - Opens a wireless handle (the page's), and monitor handles of kinds 3
//     (client survey), 4 (WDS survey) and 8 (MAC scan), closed with the page.
//   - Every showing selects the page's groups (52223) and holds the frame
//     for 1600 ms; after the read the band shown is loaded and the mode rules
//     run (their warnings may appear then).
//   - Panels, top to bottom: application row ("JP" only), general settings,
//     then mode 0: security; 1, 2: WDS peers, site survey, security; 3: site
//     survey, security, MAC clone; 4: site survey, security.  Save sits
//     under the last one.
//   - Save: SSID checks (61446, 61451, 61452), the frame's mode texts, the
//     security panel's collect, WDS peers (modes 1, 2) or MAC clone (mode 3)
//     checks; then application, band, SSID, mode, channel, security, peers
//     or clone in that order, and one asynchronous write.  A failing check
//     writes nothing.
//   - Mode changes warn about the features the device switches off with the
//     mode and refuse mode pairs of a dual-band device it cannot run (also a
//     pair found after a read or a band change: told, and shown as read).
//   - The band list holds both band texts (index = band - 1); a one-radio
//     device, on 2.4 or 5 GHz, shows its band and cannot choose another.
//   - The control rules may show a value other than the device's (channel
//     width, channel selection, visibility); the status line names each
//     before Save writes what is shown.
#pragma once

#include <QStringList>
#include <array>
#include <memory>

#include "shell/binder.h"
#include "shell/device_page.h"

class CMacEdit;
class CSecurityPanel;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class CWirelessPage : public CDevicePage {
  Q_OBJECT
 public:
  static constexpr int kSurveyTimer = 1;
  static constexpr int kSurveyWaitMs = 9000;
  static constexpr int kReadHoldMs = 1600;

  CWirelessPage(AP_HANDLE session, QWidget* parent);
  ~CWirelessPage() override;

  bool ReadOnShow() override;
  void OnGetDone() override;
  void OnSetDone(intptr_t lParam) override;
  void OnTimer(int id) override;

  // The "Save" button.
  void OnSave();
  // The panels shown now, top to bottom, by object name.
  QStringList ShownPanels() const;
  CSecurityPanel* SecurityPanel() const { return security_; }
  // The mode selected in the mode list.
  int SelectedMode() const;

 private:
  // What Save takes of the general settings, the WDS peers and the MAC
  // clone.
  struct GeneralSettings {
    char ssid[256];
    int32_t visible;    // kSsidBroadcast
    int32_t automatic;  // kAutoChannel
    int32_t channel;
    int32_t width;  // kChannelWidth
  };
  struct WdsPeers {
    char list[64];  // four compact addresses, blank-separated, zeros for none
  };
  struct CloneSettings {
    int32_t enable;
    int32_t source;  // 1 automatic, 2 manual
    char mac[13];
  };

  void DeclareRows();
  void LoadBand(int band);
  void FillModeList(int keepMode);
  void FillApplicationRow();
  void FillChannels(int mode);
  void OnModeChosen(bool fromRead);
  void ApplyControlRules();
  void Restack();
  void ShowPeers(const QStringList& peers);
  void StartScan(AP_HANDLE monitor, int kind);
  void FillSurvey(AP_HANDLE monitor, int kind);
  void FillMacScan();
  void OnSurveyClicked(QTreeWidgetItem* item);
  void ApplyCloneRules();
  // Tells the operator which of the device's values the control rules
  // replaced (status line).
  void NoteRuleChanges();
  // Warns about the features mode m switches off.
  void WarnSwitchedOff(int m);
  int CurrentBand() const;
  int FilterBand() const;
  void Warn(const QString& text, bool caption = false);

  AP_HANDLE clientSurvey_ = 0;
  AP_HANDLE wdsSurvey_ = 0;
  AP_HANDLE macScan_ = 0;

  // Values of the last read.
  int bandCount_ = 1;
  std::array<int, 3> modeOfBand_{};  // by band 1, 2
  int second_ = 0;
  bool multiSsid_ = false;
  bool vlan_ = false, apArray_ = false, webRedirect_ = false;
  bool noN_ = false;
  QString country_;
  int application_ = 0;
  QStringList listA_, listB_;
  QStringList peers_;
  int lastMode_ = 0;  // the mode the lists were last built for
  QString readVisibility_, readAutoChannel_, readWidth_;  // as read, before the rules

  // Application row.
  QLabel* appLabel_;
  QComboBox* app_;
  // General settings.
  QGroupBox* general_;
  QComboBox* band_;
  QComboBox* mode_;
  QLineEdit* ssid_;
  QComboBox* visibility_;
  QComboBox* autoChannel_;
  QComboBox* channel_;
  QComboBox* width_;
  // WDS peers.
  QGroupBox* wds_;
  std::array<CMacEdit*, 8> peerBoxes_{};
  // Site survey.
  QGroupBox* survey_;
  QTreeWidget* surveyList_;
  QPushButton* surveyScan_;
  // Security.
  CSecurityPanel* security_;
  // MAC clone.
  QGroupBox* clone_;
  QCheckBox* cloneEnable_;
  QComboBox* cloneSource_;
  QLineEdit* cloneMac_;
  QPushButton* cloneScan_;
  QTreeWidget* cloneList_;
  QPushButton* save_;
  QWidget* content_ = nullptr;  // what the scroll manager moves
  std::unique_ptr<CRecordBinder<GeneralSettings>> generalRows_;
  std::unique_ptr<CRecordBinder<WdsPeers>> peerRows_;
  std::unique_ptr<CRecordBinder<CloneSettings>> cloneRows_;
  int scanning_ = 0;  // the monitor kind a scan is waiting for, 0 none
  int builtMode_ = -1;     // the mode and multiple-SSID state the
  bool builtMulti_ = false;  // security lists were last built for
  bool filling_ = false;  // a read is filling the controls: rules and stacking run once at its end

  // 802.11 mode of the band and NAP of the other band.
  void ReadWirelessMode(int band);
  void WarnOtherBandNap(int band);
  // ---- multiple SSIDs: the band's shared WEP keys and the WDS with AP rule ----
  // Keeps the WEP key index (0: none) and key text of each SSID of band b
  // that has its own security.
  void ReadSsidKeys(int b);
  // Save: warns (once) when a changed WEP key is one another SSID uses.
  void WarnSharedKey(int auth);
  // Mode m chosen: with multiple SSIDs on and m "WDS with AP", reads the
  // SSIDs' summary codes and warns when enterprise ones will be opened.
  void CheckMultiSsidAuthRule(int m);
  // Save of band b in mode m: writes the SSIDs to open when the rule applied.
  bool WriteMultiSsidAuthRule(int b, int m);
  std::array<int, 8> ssidKeyIndex_{};
  std::array<QString, 8> ssidKeyText_{};
  std::array<int32_t, 8> ssidAuthCodes_{};
  bool multiSsidAuthRule_ = false;
};
