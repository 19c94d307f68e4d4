// System command family: commands, firmware version, file transfers.
#include "device/families/commands.h"
#include "platform/aphelp/api/support.h"
#include "platform/aphelp/binding.h"

using namespace kav::aphelp;
using namespace kav::aphelp::api;
using kav::device::Feature;

extern "C" {

AP_HANDLE apSysCommandObjOpen(AP_HANDLE session, int) { return openFeature(session, Feature::SysCommand); }

int apSysCommandObjClose(AP_HANDLE handle) { return apHandleClose(handle); }

int apSysCommand(AP_HANDLE handle, int code, int timeMs) {
  return withHandle(handle, Feature::SysCommand, [&](FeatureHandle& f) -> int {
    if (code < 0 || code > 4) return AP_E_ARGUMENT;
    f.command = PendingCommand{code, timeMs};
    return AP_OK;
  });
}

int apSysGetFWversion(AP_HANDLE handle, char* buffer, int size) {
  return withHandle(handle, Feature::SysCommand, [&](FeatureHandle& f) -> int {
    if (!buffer || size <= 0) return AP_E_ARGUMENT;
    copyField(buffer, static_cast<size_t>(size), f.values.text("devFirmwareVersion"));
    return AP_OK;
  });
}

int apPlugGetFWVervion(AP_HANDLE handle, AP_CALLBACK callback, void* context, int mode) {
  if (!handleOf(handle, Feature::SysCommand)) return AP_E_HANDLE;
  auto version = [](const LocalCopy& values) -> std::shared_ptr<void> {
    auto text = std::make_shared<std::string>(values.text("devFirmwareVersion"));
    return std::shared_ptr<void>(text, const_cast<char*>(text->c_str()));
  };
  return request(handle, Transfer::Kind::Get, kav::device::command::kFirmware, callback, context, mode, version);
}

int apPlugSysUpGradeFTPEx(AP_HANDLE handle, int kind, const char* server, const char* user, const char* password,
                          const char* fileName, int timeoutMs, AP_CALLBACK callback, void* context, int mode) {
  if (!handleOf(handle, Feature::SysCommand)) return AP_E_HANDLE;
  // The device numbers its transfers its own way.
  int deviceKind = kind == 3    ? 5
                   : kind == 7  ? 10
                   : kind == 8  ? 11
                   : kind == 9  ? 12
                   : kind == 10 ? 13
                   : kind == 11 ? 14
                   : kind == 12 ? 15
                                : 0;
  if (!deviceKind) return AP_E_ARGUMENT;
  Transfer::FileTransfer f;
  f.kind = deviceKind;
  f.server = server ? server : "";
  f.user = user ? user : "";
  f.password = password ? password : "";
  f.fileName = fileName ? fileName : "";
  f.timeoutMs = timeoutMs;
  f.wait = kind != 9;  // a restart answers and then the device is gone for a while
  // Nothing of the handle's own groups travels with it.
  return request(handle, Transfer::Kind::Set, 0, callback, context, mode, {},
                 [&f](Transfer& t) { t.runFileTransfer(f); });
}

// The settings window's transfers, in the device's own numbering.
int apSysUpGradeFTP(AP_HANDLE handle, int kind, const char* server, const char* user, const char* password,
                    const char* fileName, int timeoutMs, AP_CALLBACK callback, void* context, int mode) {
  if (!handleOf(handle, Feature::SysCommand)) return AP_E_HANDLE;
  int deviceKind = 0;
  switch (kind) {
    case 0: deviceKind = 1; break;   // firmware image, checked, written, restart
    case 1: deviceKind = 2; break;   // SSL certificate
    case 2: deviceKind = 3; break;   // SSL key
    case 3: deviceKind = 4; break;   // configuration file to the device
    case 4: deviceKind = 5; break;   // configuration file from the device
    case 5: deviceKind = 6; break;   // ACL file to the device
    case 6: deviceKind = 7; break;   // ACL file from the device
    case 13: deviceKind = 8; break;  // language pack
    default: return AP_E_ARGUMENT;
  }
  Transfer::FileTransfer f;
  f.kind = deviceKind;
  f.server = server ? server : "";
  f.user = user ? user : "";
  f.password = password ? password : "";
  f.fileName = fileName ? fileName : "";
  f.timeoutMs = timeoutMs;
  f.wait = true;
  return request(handle, Transfer::Kind::Set, 0, callback, context, mode, {},
                 [&f](Transfer& t) { t.runFileTransfer(f); });
}

}  // extern "C"
