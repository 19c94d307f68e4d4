// Log family: log server, e-mail notification, sending and clearing the log.
#include <string>

#include "device/families/log.h"
#include "platform/aphelp/api/support.h"
#include "platform/aphelp/binding.h"
#include "platform/aphelp/log_records.h"

using namespace kav::aphelp;
using namespace kav::aphelp::api;
using kav::device::Feature;

extern "C" {

// The second argument is ignored.
AP_HANDLE apSysLogSettingsOpen(AP_HANDLE session, int) { return openFeature(session, Feature::Log); }

int apSysLogSettingsParaGet(AP_HANDLE handle, char* server, int32_t* systemActivity, int32_t* wirelessActivity,
                            int32_t* notice) {
  return withHandle(handle, Feature::Log, [&](FeatureHandle& f) -> int {
    const LocalCopy& v = f.values;
    // Up to 20 bytes of the caller's buffer are used for the server, so the buffer needs at least
    // that much room.
    if (server) copyField(server, 20, v.text("logServerAddress"));
    // Any nonzero stored flag comes out as 1.
    if (systemActivity) *systemActivity = v.number("logSystemActivity") ? 1 : 0;
    if (wirelessActivity) *wirelessActivity = v.number("logWirelessActivity") ? 1 : 0;
    if (notice) *notice = v.number("logNotice") ? 1 : 0;
    return AP_OK;
  });
}

int apSysLogSettingsParaSet(AP_HANDLE handle, const char* server, int systemActivity, int wirelessActivity,
                            int notice, int enabled) {
  return withHandle(handle, Feature::Log, [&](FeatureHandle& f) -> int {
    // Only a null server is refused. The flags are reduced to 0 or 1, so any nonzero value means
    // on.
    if (!server) return AP_E_ARGUMENT;
    LocalCopy& v = f.values;
    v.change("logServerAddress", 0, std::string(server));
    v.change("logSystemActivity", 0, systemActivity ? 1 : 0);
    v.change("logWirelessActivity", 0, wirelessActivity ? 1 : 0);
    v.change("logNotice", 0, notice ? 1 : 0);
    // The enable flag is stored here, but apSysLogSettingsParaGet does not report it.
    v.change("logServerEnable", 0, enabled ? 1 : 0);
    return AP_OK;
  });
}

int apSysLogSettingsEmailNtfGet(AP_HANDLE handle, int32_t* kind, AP_LOG_EMAIL* record) {
  return withHandle(handle, Feature::Log, [&](FeatureHandle& f) -> int {
    if (!record) return AP_E_ARGUMENT;
    // The kind handed back is the one fillLogEmail put into the record.
    fillLogEmail(f.values, record);
    if (kind) *kind = record->kind;
    return AP_OK;
  });
}

int apSysLogSettingsEmailNtfSet(AP_HANDLE handle, int kind, const AP_LOG_EMAIL* record) {
  return withHandle(handle, Feature::Log, [&](FeatureHandle& f) -> int {
    // Kind must be 1 to 3. It replaces the record's own kind in a copy, so the caller's record is
    // not changed.
    if (!record || kind < 1 || kind > 3) return AP_E_ARGUMENT;
    AP_LOG_EMAIL r = *record;
    r.kind = kind;
    takeLogEmail(f.values, r);
    return AP_OK;
  });
}

int apSysLogSettingsGetLog(AP_HANDLE handle, const char* address, const char* fileName) {
  return withHandle(handle, Feature::Log, [&](FeatureHandle& f) -> int {
    // Both the address and the file name must be non-null and non-empty.
    if (!address || !fileName || !*address || !*fileName) return AP_E_ARGUMENT;
    // They are joined by one space into a single text: "server" and "ap.log" become "server
    // ap.log".
    f.values.setText("logSendTo", 0, std::string(address) + " " + fileName);
    return AP_OK;
  });
}

int apSysLogSettingsClearLog(AP_HANDLE handle) {
  return withHandle(handle, Feature::Log, [&](FeatureHandle& f) -> int {
    // The clear request is a 1 at row 0 of logClear in the local copy.
    f.values.setNumber("logClear", 0, 1);
    return AP_OK;
  });
}

}  // extern "C"
