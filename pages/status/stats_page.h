// The statistics page ("Status \ Stats"): the Ethernet and wireless traffic
// counters in two tabs, fetched again on request and cleared on the device.
//
//   - Tabs "Ethernet Traffic Statistics" (panel 246) and "WLAN Traffic
//     Statistics" (panel 247); only the selected tab's panel shows, and
//     every showing, tab change or "Refresh" fetches that tab alone (style
//     mask 1 Ethernet, 4 WLAN) with the wait dialog on screen.
//   - A fill writes every value of the panel in decimal; right after
//     "Clear" (masks 2 and 8, no confirmation) the fill shows "0" in every
//     value whatever the device returns, and the next fetch shows the
//     device's numbers again.
//   - The Ethernet panel's multicast, broadcast and packet-length rows and
//     the WLAN panel's 5 GHz column and its two headings never show.
//   - While a fetch or clear runs, the tab control and the panel's buttons
//     are disabled.  A request that fails leaves the values as they were,
//     shows the library's text in the status line, closes the wait dialog
//     and makes the window, tabs and buttons usable again; a failed clear
//     also drops the cleared mark, so the next fetch shows the device's
//     numbers (which were not cleared).
#pragma once

#include <QMap>
#include <memory>

#include "shell/device_page.h"

class QGridLayout;
class QVBoxLayout;
class QLabel;
class QPushButton;
class QTabBar;

class CStatsPage : public CDevicePage {
  Q_OBJECT
 public:
  enum Tab { kEthernetTab = 0, kWlanTab = 1 };

  CStatsPage(AP_HANDLE session, QWidget* parent);
  ~CStatsPage() override;

  bool ReadOnShow() override;
  void OnGetDone() override;
  void OnSetDone(intptr_t lParam) override;
  void OnTimer(int id) override;

  // Controls by their dialog numbers: value labels (1305...1346), row
  // labels (the value's number + 10000), headings 1322 and 1323, buttons
  // 1263 (Clear of the selected panel), 1321 and 1324.
  QLabel* ValueLabel(int id) const { return values_.value(id); }
  QLabel* RowLabel(int id) const { return labels_.value(id); }
  QTabBar* Tabs() const { return tabs_; }
  QWidget* Panel(Tab tab) const { return panels_[tab].widget; }
  QPushButton* RefreshButton(Tab tab) const { return panels_[tab].refresh; }
  QPushButton* ClearButton(Tab tab) const { return panels_[tab].clear; }
  Tab Selected() const;

  void SelectTab(Tab tab);
  void Refresh() override;
  void Clear();

 protected:

 private:
  struct PanelControls {
    QWidget* widget = nullptr;
    QPushButton* refresh = nullptr;
    QPushButton* clear = nullptr;
  };

  void BuildEthernet();
  void BuildWlan();
  // A value in `column` of the grid's row, with its label when `text` is given.
  QLabel* AddRow(QGridLayout* grid, int id, const char* text, int column, int row);
  void AddHeading(QGridLayout* grid, const char* text, int row);
  // The grid of a tab's panel, in the page's column.
  QGridLayout* AddPanel(PanelControls& p, const char* name);
  // The tab's Clear and Refresh below its rows.
  void AddButtons(PanelControls& p, QGridLayout* grid, int row, const char* clearId, const char* refreshId);
  void SetBusyControls(Tab tab, bool busy);
  void Fetch(Tab tab);
  void Recover(Tab tab);
  void FillEthernet();
  void FillWlan();
  void SetValue(int id, uint32_t value);

  QTabBar* tabs_ = nullptr;
  QVBoxLayout* column_ = nullptr;
  PanelControls panels_[2];
  QMap<int, QLabel*> values_;
  QMap<int, QLabel*> labels_;
  std::unique_ptr<AP_ETH_STATISTICS> eth_;
  std::unique_ptr<AP_WLAN_STATISTICS> wlan_;
  int cleared_ = 0;
  int shownTab_ = kEthernetTab;
};
