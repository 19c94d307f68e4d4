// The VLAN port view (apSysMonitorOpen kind 7), reached through the monitor
// functions.
#pragma once

#include "platform/aphelp/include/KAV7420apHelp.h"

namespace kav::aphelp::api {

inline constexpr int kVlanPortMonitor = 7;

// apSysMonitorRefresh on a kind 7 handle: reads the port view.
int vlanPortRefresh(AP_HANDLE handle, AP_CALLBACK callback, void* context, int mode);
// apSysMonitorQueryInfor on a kind 7 handle: AP_VLAN_PORT records.
int vlanPortQuery(AP_HANDLE handle, AP_TABLE_PAIR* pair);

}  // namespace kav::aphelp::api
