// The WDS peer table (apSysMonitorOpen kind 1), reached through the monitor
// functions.
#pragma once

#include "platform/aphelp/include/KAV7420apHelp.h"

namespace kav::aphelp::api {

inline constexpr int kWdsPeerMonitor = 1;

// apSysMonitorRefresh on a kind 1 handle: reads the peer table of band 1 or 2
// (the device keeps it up to date; the table holds the links of both bands).
int wdsPeerRefresh(AP_HANDLE handle, int band, AP_CALLBACK callback, void* context, int mode);
// apSysMonitorQueryInfor on a kind 1 handle: see AP_WDS_PEER_QUERY.
int wdsPeerQuery(AP_HANDLE handle, AP_WDS_PEER_QUERY* query);

}  // namespace kav::aphelp::api
