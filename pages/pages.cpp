#include "pages/pages.h"

#include "pages/network/lan_page.h"
// admin, time and ARP pages
#include "pages/network/admin_page.h"
#include "pages/network/time_page.h"
#include "pages/network/arp_page.h"
// DHCP server page
#include "pages/network/dhcp_page.h"
// VLAN page
#include "pages/network/vlan_page.h"
#include "pages/status/device_info_page.h"
#include "pages/status/home_page.h"
// wireless basic + security
#include "pages/wireless/wireless_page.h"
// status pages
#include "pages/status/stats_page.h"
#include "pages/status/client_info_page.h"
#include "pages/status/log_page.h"
#include "shell/placeholder_page.h"
// maintenance pages
#include "pages/network/config_file_page.h"
#include "pages/network/firmware_page.h"
#include "pages/network/system_page.h"
// QoS page
#include "pages/network/qos_page.h"
// performance page
#include "pages/wireless/performance_page.h"
// schedule and WDS information pages
#include "pages/status/wds_info_page.h"
#include "pages/wireless/schedule_page.h"
// intrusion and AP array pages
#include "pages/wireless/aparray_page.h"
#include "pages/wireless/intrusion_page.h"
// MAC filter and WLAN partition page
#include "pages/wireless/macfilter_page.h"
// multi-SSID page
#include "pages/wireless/multissid_page.h"

namespace kav::pages {

CDevicePage* CreatePage(const PageInfo& info, AP_HANDLE session, QWidget* parent) {
  switch (info.id) {
    case kHomePageId: return new CHomePage(session, parent);
    case kLanPageId: return new CLanPage(session, parent);
    case kDeviceInfoPageId: return new CDeviceInfoPage(session, parent);
    // admin, time and ARP pages
    case kAdminPageId: return new CAdminPage(session, parent);
    case kTimePageId: return new CTimePage(session, parent);
    case kArpPageId: return new CArpPage(session, parent);
    // DHCP server page
    case kDhcpPageId: return new CDhcpPage(session, parent);
    // VLAN page
    case kVlanPageId: return new CVlanPage(session, parent);
    // maintenance pages
    case kSystemPageId: return new CSystemPage(session, parent);
    case kConfigFilePageId: return new CConfigFilePage(session, parent);
    case kFirmwarePageId: return new CFirmwarePage(session, parent);
    // wireless basic + security
    case kWirelessPageId: return new CWirelessPage(session, parent);
    // status pages
    case kStatsPageId: return new CStatsPage(session, parent);
    case kClientInfoPageId: return new CClientInfoPage(session, parent);
    case kLogPageId: return new CLogPage(session, parent);
    // QoS page
    case kQosPageId: return new CQosPage(session, parent);
    // performance page
    case kPerformancePageId: return new CPerformancePage(session, parent);
    // schedule and WDS information pages
    case kSchedulePageId: return new CSchedulePage(session, parent);
    case kWdsInfoPageId: return new CWdsInfoPage(session, parent);
    // intrusion and AP array pages
    case kIntrusionPageId: return new CIntrusionPage(session, parent);
    case kApArrayPageId: return new CApArrayPage(session, parent);
    // MAC filter and WLAN partition page
    case kMacFilterPageId: return new CMacFilterPage(session, parent);
    // multi-SSID page
    case kMultiSsidPageId: return new CMultiSsidPage(session, parent);
    default: return new CPlaceholderPage(info, parent);
  }
}

}  // namespace kav::pages
