#include "module/request_wait.h"

#include <QEventLoop>

namespace kav::module {
namespace {

struct Wait {
  QEventLoop* loop = nullptr;  // null once the waiter has gone
  bool done = false;
  int status = AP_E_SEND;
};

int onDone(intptr_t, int status, const char*, void* context, const char*) {
  auto* wait = static_cast<Wait*>(context);
  if (!wait->loop) {
    delete wait;  // the waiter has gone
    return 0;
  }
  wait->done = true;
  wait->status = status;
  wait->loop->quit();
  return 0;
}

}  // namespace

int getAndWait(AP_HANDLE handle) {
  auto* wait = new Wait;
  if (const int rc = apSnmpSendGetRequest(handle, &onDone, wait, AP_MODE_ASYNC, 0); rc != AP_OK) {
    delete wait;  // never sent: no answer will come
    return rc;
  }
  QEventLoop loop;
  wait->loop = &loop;
  // Completions arrive later from the event loop, never inside the call
  // that started them: only the answer, or the application ending every
  // loop, leaves this one.
  loop.exec();
  if (!wait->done) {
    wait->loop = nullptr;
    return AP_E_SEND;
  }
  const int status = wait->status;
  delete wait;
  return status;
}

}  // namespace kav::module
