// The AP array scan (apSysMonitorOpen kind 6), reached through the monitor
// functions.
#pragma once

#include "platform/aphelp/include/KAV7420apHelp.h"

namespace kav::aphelp::api {

inline constexpr int kArrayScanMonitor = 6;

// apSysMonitorRefresh on a kind 6 handle: reads the arrays and members.
int arrayScanRefresh(AP_HANDLE handle, AP_CALLBACK callback, void* context, int mode);
// apSysMonitorQueryInfor on a kind 6 handle (an AP_ARRAY_SCAN_QUERY).
int arrayScanQuery(AP_HANDLE handle, AP_ARRAY_SCAN_QUERY* query);

}  // namespace kav::aphelp::api
