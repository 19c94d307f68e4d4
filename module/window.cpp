#include "module/window.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPointer>

#include "module/app.h"
#include "pages/pages.h"
#include "shell/main_frame.h"

namespace kav::module {
namespace {

// Closing the frame deletes it; the pointer then reads null.
QPointer<CMainFrame> gFrame;
// A frame that was ended while one of its dialogs waited: it goes once the
// code that opened the dialog has returned.
QPointer<CMainFrame> gEnding;

// The frame's dialogs that run a loop of their own (a message box a page
// waits on, a file dialog): the page that opened one is still on the stack
// below the caller.
QList<QDialog*> openDialogs(CMainFrame* frame) {
  QList<QDialog*> out;
  for (QDialog* d : frame->findChildren<QDialog*>())
    if (d->isVisible() && d->isModal()) out << d;
  return out;
}

}  // namespace

void createWindow() {
  destroyWindow();
  gFrame = new CMainFrame(CKAV7420App::get().windowSession, &kav::pages::CreatePage);
}

void showWindow() {
  if (!gFrame) return;
  gFrame->show();
  gFrame->update();
}

void destroyWindow() {
  CMainFrame* frame = gFrame.data();
  gFrame = nullptr;
  if (frame) {
    const QList<QDialog*> dialogs = openDialogs(frame);
    if (!dialogs.isEmpty()) {
      // Deleting the frame now would pull the page from under the dialog's
      // caller.  The dialogs close, the frame hides, and it is deleted from
      // the event loop once their callers have returned (or when the module
      // is unloaded, if the host's loop has ended first).
      frame->hide();
      for (QDialog* d : dialogs) d->reject();
      gEnding = frame;
      frame->deleteLater();
      return;
    }
    delete frame;
  }
}

void destroyEndedWindow() { delete gEnding.data(); }

CMainFrame* mainWindow() { return gFrame.data(); }

bool routeTabKey() {
  QWidget* focus = QApplication::focusWidget();
  if (!gFrame || !focus || !gFrame->isAncestorOf(focus)) return false;
  // The key goes to the control with the focus as if typed, so Qt's own Tab
  // handling picks the next control that takes the focus.
  QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
  QApplication::sendEvent(focus, &tab);
  return true;
}

}  // namespace kav::module
