// The WDS information page ("Status \ WDS Information"): per band the
// channel in use and the WDS peers the device sees.  It only reads.
//
//   - Two band panels; this model shows band 1's and refreshes band 1 only
//     (band 2's panel is built hidden, its list still takes band 2's rows).
//   - Every showing reads the wireless handle (style mask 1) and then asks
//     the WDS peer table (monitor kind 1) to refresh; "Refresh" asks again.
//     A refresh empties the list first; a failed one leaves it empty.
//   - Rows: an "empty" link is not listed; MAC "000000000000",
//     authentication "0" and signal 0 show as empty cells.
#pragma once

#include "shell/device_page.h"

class CGridListCtrl;
class QLabel;
class QPushButton;

class CWdsInfoPage : public CDevicePage {
  Q_OBJECT
 public:
  static constexpr int kColIndex = 0, kColName = 1, kColMac = 2, kColAuth = 3, kColSignal = 4, kColStatus = 5;

  CWdsInfoPage(AP_HANDLE session, QWidget* parent);

  bool ReadOnShow() override;
  void OnGetDone() override;

  struct BandPanel {
    QWidget* widget = nullptr;
    QLabel* channel = nullptr;
    QLabel* frequency = nullptr;
    QPushButton* refresh = nullptr;
    CGridListCtrl* list = nullptr;
  };
  const BandPanel& Panel(int i) const { return panels_[i]; }

  void RefreshPeers();

 private:
  void BuildPanel(BandPanel& p, int band);
  void OnPeers(const CCompletion& c);

  BandPanel panels_[2];
};
