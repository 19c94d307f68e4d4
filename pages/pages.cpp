/*
 * Maps page identifiers to page constructors. CreatePage scans a constexpr table of identifier and
 * maker-function pairs and builds the matching page on the given session and parent. For an
 * identifier the table lacks, it builds a placeholder page instead. A compile-time check keeps the
 * table strictly ascending.
 */
#include "pages/pages.h"

#include <iterator>

#include "pages/network/admin_page.h"
#include "pages/network/arp_page.h"
#include "pages/network/config_file_page.h"
#include "pages/network/dhcp_page.h"
#include "pages/network/firmware_page.h"
#include "pages/network/lan_page.h"
#include "pages/network/qos_page.h"
#include "pages/network/system_page.h"
#include "pages/network/time_page.h"
#include "pages/network/vlan_page.h"
#include "pages/status/client_info_page.h"
#include "pages/status/device_info_page.h"
#include "pages/status/home_page.h"
#include "pages/status/log_page.h"
#include "pages/status/stats_page.h"
#include "pages/status/wds_info_page.h"
#include "pages/wireless/aparray_page.h"
#include "pages/wireless/intrusion_page.h"
#include "pages/wireless/macfilter_page.h"
#include "pages/wireless/multissid_page.h"
#include "pages/wireless/performance_page.h"
#include "pages/wireless/schedule_page.h"
#include "pages/wireless/wireless_page.h"
#include "shell/placeholder_page.h"

namespace kav::pages {
namespace {

// Each instantiation is a plain function that builds one page class, so the table below can be
// constexpr.
template <typename Page>
CDevicePage* Make(AP_HANDLE session, QWidget* parent) {
  return new Page(session, parent);
}

struct PageMaker {
  int id;
  CDevicePage* (*make)(AP_HANDLE session, QWidget* parent);
};

// One row per page, in the page table's order.
constexpr PageMaker kMakers[] = {
    {kHomePageId, &Make<CHomePage>},
    {kWirelessPageId, &Make<CWirelessPage>},
    {kLanPageId, &Make<CLanPage>},
    {kPerformancePageId, &Make<CPerformancePage>},
    {kMultiSsidPageId, &Make<CMultiSsidPage>},
    {kVlanPageId, &Make<CVlanPage>},
    {kIntrusionPageId, &Make<CIntrusionPage>},
    {kSchedulePageId, &Make<CSchedulePage>},
    {kDhcpPageId, &Make<CDhcpPage>},
    {kApArrayPageId, &Make<CApArrayPage>},
    {kMacFilterPageId, &Make<CMacFilterPage>},
    {kQosPageId, &Make<CQosPage>},
    {kArpPageId, &Make<CArpPage>},
    {kAdminPageId, &Make<CAdminPage>},
    {kFirmwarePageId, &Make<CFirmwarePage>},
    {kConfigFilePageId, &Make<CConfigFilePage>},
    {kTimePageId, &Make<CTimePage>},
    {kDeviceInfoPageId, &Make<CDeviceInfoPage>},
    {kClientInfoPageId, &Make<CClientInfoPage>},
    {kWdsInfoPageId, &Make<CWdsInfoPage>},
    {kStatsPageId, &Make<CStatsPage>},
    {kLogPageId, &Make<CLogPage>},
    {kSystemPageId, &Make<CSystemPage>},
};

// Each identifier must exceed the one before it, which also rejects duplicates, so a row added out
// of order or twice stops the build at the static_assert.
constexpr bool InPageTableOrder() {
  for (std::size_t i = 1; i < std::size(kMakers); ++i)
    if (kMakers[i - 1].id >= kMakers[i].id) return false;
  return true;
}
static_assert(InPageTableOrder(), "one row per page, ordered by identifier");

}  // namespace

// Scans the table for info.id and builds that page. An identifier with no row gets a
// CPlaceholderPage made from info.
CDevicePage* CreatePage(const PageInfo& info, AP_HANDLE session, QWidget* parent) {
  for (const PageMaker& m : kMakers)
    if (m.id == info.id) return m.make(session, parent);
  return new CPlaceholderPage(info, parent);
}

}  // namespace kav::pages
