#include "shell/input_hold.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

CInputHold::CInputHold(QWidget* window) : QObject(window), window_(window) {}

CInputHold::~CInputHold() { Set(false); }

void CInputHold::Set(bool held) {
  if (held == held_) return;
  held_ = held;
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return;
  if (held) app->installEventFilter(this);
  else app->removeEventFilter(this);
}

bool CInputHold::IsInput(int eventType) {
  switch (eventType) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
    case QEvent::HoverLeave:
      return true;
    default:
      return false;
  }
}

bool CInputHold::Covers(const QObject* receiver) const {
  const QWidget* window = window_.data();
  if (!window) return false;
  // A shortcut goes to the action or shortcut object, not to a widget: its
  // owner decides.
  for (const QObject* o = receiver; o; o = o->parent()) {
    if (o == window) return true;
    if (!o->isWidgetType()) continue;
    const auto* w = static_cast<const QWidget*>(o);
    if (w->isWindow() && w->windowType() != Qt::Popup) return false;
  }
  return false;
}

bool CInputHold::eventFilter(QObject* watched, QEvent* event) {
  if (!IsInput(event->type()) || !Covers(watched)) return false;
  // Accepted: a mouse event does not climb to the parent, and an accepted
  // shortcut override turns a key that would trigger a shortcut into a
  // plain key press, which is then dropped like any other.
  event->accept();
  return true;
}
