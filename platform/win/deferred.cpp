#include "platform/win/deferred.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>

namespace kav::win {
namespace {

QObject* gAnchor = nullptr;

}  // namespace

void Defer(std::function<void()> call) {
  if (!gAnchor) gAnchor = new QObject;
  QMetaObject::invokeMethod(gAnchor, std::move(call), Qt::QueuedConnection);
}

void DropDeferredCalls() {
  // Destroying the receiver removes its posted events with their calls.
  delete gAnchor;
  gAnchor = nullptr;
}

}  // namespace kav::win
