// The client information page ("Status \ Client Information"): the
// stations associated with the access point, from the station table of the
// monitor handle (kind 0).
//
//   - Two station panels: panel 1 shows, panel 2 is built hidden and stays
//     hidden.  Every showing reads the wireless handle (style mask 1), lays
//     out (panel 1's band label "(2.4GHz):", or "(5GHz):" when the current
//     band is 2) and then requests the station table; "Refresh" requests
//     the table alone.
//   - A request empties both lists, sets both counts to "0" and disables
//     "Refresh" until its completion, which enables it again in every case.
//   - Entries are routed by their band field: 1 to panel 1, 2 to panel 2,
//     anything else is skipped.  Columns: index, SSID, MAC as sent, band
//     letter of the mode ("dot11a" A, "dot11b" B, "dot11g" G, "dot11n" N,
//     any other text unchanged), authentication, signal "N%", power-saving
//     text in upper case.
#pragma once

#include "shell/device_page.h"

class CGridListCtrl;
class QLabel;
class QPushButton;

class CClientInfoPage : public CDevicePage {
  Q_OBJECT
 public:
  CClientInfoPage(AP_HANDLE session, QWidget* parent);
  ~CClientInfoPage() override;

  bool ReadOnShow() override;
  void OnGetDone() override;

  struct StationPanel {
    QWidget* widget = nullptr;
    QLabel* band = nullptr;   // 1068
    QLabel* count = nullptr;  // 1069
    QPushButton* refresh = nullptr;  // 1182
    CGridListCtrl* list = nullptr;   // 1067
  };
  const StationPanel& Panel(int i) const { return panels_[i]; }

  // The band letter shown for a mode text.
  static QString BandLetter(const QString& mode);

  void RequestStations();

 protected:

 private:
  void BuildPanel(StationPanel& p, int number);
  // Shows panel 1 with the band read last.
  void ShowBand();
  void OnStations(const CCompletion& c);

  StationPanel panels_[2];
  int band_ = 1;
};
