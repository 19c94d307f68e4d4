// CInputHold: holds one window against the operator's input, at a cost that
// does not depend on how many widgets the window has.
//
// While held, mouse, wheel, touch, tablet, key, shortcut, context-menu,
// drag-and-drop and input-method events meant for the window or any widget
// inside it (its popup menus and lists included) are dropped before they
// reach the widget.  Windows of their own that merely have the window as an
// ancestor (dialogs, message boxes, the wait dialog) keep their input.
// Nothing is repainted and no widget's enabled state changes: the controls
// keep the look their own state gives them, and a widget with the keyboard
// focus keeps it.
//
// Holding installs one filter on the application; releasing removes it, so
// nothing is in the event path while the window is not held.  Set(true)
// twice is one hold; Set(false) ends it.
#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

class CInputHold : public QObject {
 public:
  // A child of `window`: goes with it.
  explicit CInputHold(QWidget* window);
  ~CInputHold() override;

  void Set(bool held);
  bool IsHeld() const { return held_; }

  // Whether an event of this type is input the hold drops.
  static bool IsInput(int eventType);
  // Whether `receiver` is the window or lives inside it (a window of its
  // own other than a popup does not).
  bool Covers(const QObject* receiver) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> window_;
  bool held_ = false;
};
