/*
 * Carries window messages as Qt events. A message number n becomes event type QEvent::User + n,
 * shared by MessageEvent and FileTransferEvent, and copy-data uses the number 0x004A the same way.
 * sendMessage delivers a stack event synchronously and reads back the result the receiver stored
 * in it, while postMessage queues a heap event. The host window is found by its title among
 * top-level widgets, and progress text goes to that window's parent, or to the window itself.
 */
#include "messages.h"

#include <QApplication>
#include <QCoreApplication>
#include <QWidget>

namespace kav::win {

// For example kMsgServeFile (1233) becomes type 1000 + 1233 = 2233, since QEvent::User is 1000.
QEvent::Type messageType(int msg) { return static_cast<QEvent::Type>(QEvent::User + msg); }

MessageEvent::MessageEvent(int msg, intptr_t wParam, intptr_t lParam)
    : QEvent(messageType(msg)), msg_(msg), wParam_(wParam), lParam_(lParam) {}

CopyDataEvent::CopyDataEvent(uint32_t word, QByteArray data)
    : QEvent(eventType()), word_(word), data_(std::move(data)) {}

FileTransferEvent::FileTransferEvent(int msg) : QEvent(messageType(msg)), msg_(msg) {}

QEvent::Type CopyDataEvent::eventType() { return messageType(kMsgCopyData); }

intptr_t sendMessage(QObject* receiver, int msg, intptr_t wParam, intptr_t lParam) {
  if (!receiver) return 0;
  MessageEvent ev(msg, wParam, lParam);
  QCoreApplication::sendEvent(receiver, &ev);
  // Stays 0 when the receiver does not set it, the same as for a null receiver.
  return ev.result;
}

void postMessage(QObject* receiver, int msg, intptr_t wParam, intptr_t lParam) {
  if (!receiver) return;
  // Qt owns the posted event and deletes it after delivery.
  QCoreApplication::postEvent(receiver, new MessageEvent(msg, wParam, lParam));
}

QWidget* findHostWindow() {
  // Only a QApplication has widgets to search, so a process with just a QCoreApplication, or none,
  // finds no host.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->windowTitle() == QLatin1String("Orvane2")) return w;
  return nullptr;
}

QWidget* hostMessageWindow() {
  QWidget* host = findHostWindow();
  if (!host) return nullptr;
  return host->parentWidget() ? host->parentWidget() : host;
}

bool sendProgressText(const QByteArray& text) {
  QWidget* target = hostMessageWindow();
  if (!target) return false;
  // A stack event is enough because sendEvent returns only after the receiver has handled it.
  CopyDataEvent ev(kCopyDataProgress, text);
  QCoreApplication::sendEvent(target, &ev);
  return true;
}

}  // namespace kav::win
