// The library, sessions and the requests every feature handle shares.
#include "platform/aphelp/api/support.h"
#include "platform/aphelp/binding.h"
#include "platform/aphelp/engine.h"
#include "platform/aphelp/errors.h"

using namespace kav::aphelp;
using namespace kav::aphelp::api;

extern "C" {

// The initialised flag records whether the engine started, and the engine's code is returned
// unchanged.
int apInitSnmpLibrary(void) {
  int rc = SnmpEngine::start();
  setInitialised(rc == AP_OK);
  return rc;
}

// Every registered handle is cleared before the engine stops. The call always returns AP_OK.
int apUninitSnmpLibrary(void) {
  Registry::get().clear();
  SnmpEngine::stop();
  setInitialised(false);
  return AP_OK;
}

// Both parameters are ignored, and each call registers a new session.
AP_HANDLE apSnmpOpenSession(int /*number*/, const char* /*ident*/) { return Registry::get().addSession(); }

// A null community or address is stored as empty text; port and timeout are stored without checks.
int apSnmpSetSession(AP_HANDLE session, int port, const char* readCommunity, const char* writeCommunity,
                     int timeoutMs, const char* address, int /*flag*/) {
  Session* s = Registry::get().session(session);
  if (!s) return AP_E_HANDLE;
  s->target.port = port;
  s->target.readCommunity = readCommunity ? readCommunity : "";
  s->target.writeCommunity = writeCommunity ? writeCommunity : "";
  s->target.timeoutMs = timeoutMs;
  s->target.address = address ? address : "";
  return AP_OK;
}

// Counts outside 0..kMaxRetries are refused and leave the earlier value in place.
int apSnmpSetRetries(AP_HANDLE session, int retries) {
  Session* s = Registry::get().session(session);
  if (!s) return AP_E_HANDLE;
  if (retries < 0 || retries > SnmpEngine::kMaxRetries) return AP_E_ARGUMENT;
  s->target.retries = retries;
  return AP_OK;
}

int apHandleClose(AP_HANDLE handle) { return Registry::get().close(handle) ? AP_OK : AP_E_HANDLE; }

// The mask replaces the old one rather than being merged with it; the next get or set request on
// this handle transfers the groups it selects.
int apStyleModify(AP_HANDLE handle, uint32_t mask, int /*flag*/) {
  FeatureHandle* f = Registry::get().feature(handle);
  if (!f) return AP_E_HANDLE;
  f->mask = mask;
  return AP_OK;
}

// A handle that is not a feature handle passes mask 0 on to request.
int apSnmpSendGetRequest(AP_HANDLE handle, AP_CALLBACK callback, void* context, int mode, int) {
  FeatureHandle* f = Registry::get().feature(handle);
  return request(handle, Transfer::Kind::Get, f ? f->mask : 0, callback, context, mode);
}

int apSnmpSendSetRequest(AP_HANDLE handle, AP_CALLBACK callback, void* context, int mode, int) {
  FeatureHandle* f = Registry::get().feature(handle);
  return request(handle, Transfer::Kind::Set, f ? f->mask : 0, callback, context, mode);
}

// buffer is taken to hold 256 bytes.
int apSnmpGetErrorMsg(int code, char* buffer) {
  if (!buffer) return AP_E_ARGUMENT;
  copyField(buffer, 256, errorText(code));
  return AP_OK;
}

}  // extern "C"
