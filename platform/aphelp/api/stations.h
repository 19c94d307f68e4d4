// Station table of the monitor handle (kind 0), for apSysMonitorRefresh and
// apSysMonitorQueryInfor.
#pragma once

#include "platform/aphelp/handles.h"
#include "platform/aphelp/include/KAV7420apHelp.h"

namespace kav::aphelp::api {

// Makes the device rebuild its station table, then reads it.
int stationsRefresh(AP_HANDLE handle, AP_CALLBACK callback, void* context, int mode);
// {count, buffer of AP_STATION_ENTRY}: a null buffer asks for the count;
// never more entries than count.
int stationsQuery(FeatureHandle& handle, AP_TABLE_PAIR* pair);

}  // namespace kav::aphelp::api
