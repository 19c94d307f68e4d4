#include "host/host_window.h"

#include <QSettings>

#include "platform/win/messages.h"

namespace kav::host {

HostMessageWindow::HostMessageWindow() {
  setObjectName("OrvaneMessageWindow");
  setWindowTitle("Orvane");
}

bool HostMessageWindow::event(QEvent* e) {
  if (e->type() == win::CopyDataEvent::eventType()) {
    auto* cd = static_cast<win::CopyDataEvent*>(e);
    if (cd->word() == win::kCopyDataProgress && onProgressText)
      onProgressText(QString::fromLocal8Bit(cd->data()));
    return true;
  }
  if (e->type() == win::messageType(win::kMsgGetHomeFolder)) {
    QSettings s("Vorna", "Orvane");
    s.beginGroup("AdvanceSystem");
    // Rewritten only when it changes: a fleet's jobs ask again and again.
    if (homeFolder && s.value("homedir").toString() != homeFolder()) {
      s.setValue("homedir", homeFolder());
      s.sync();
    }
    static_cast<win::MessageEvent*>(e)->result = 1;
    return true;
  }
  if (e->type() == win::messageType(win::kMsgSetHomeFolder)) {
    QSettings s("Vorna", "Orvane");
    s.beginGroup("AdvanceSystem");
    if (moveHomeFolder) moveHomeFolder(s.value("homedir").toString());
    static_cast<win::MessageEvent*>(e)->result = 1;
    return true;
  }
  if (e->type() == win::messageType(win::kMsgServeFile) ||
      e->type() == win::messageType(win::kMsgFileTransferEnded)) {
    // These two always travel as a FileTransferEvent (the module's copy of
    // the class: its type is known by the message number, not by RTTI).
    if (onFileTransfer) onFileTransfer(*static_cast<win::FileTransferEvent*>(e));
    return true;
  }
  return QWidget::event(e);
}

HostMessageWindow* createHostWindows(QWidget* mainWindow) {
  auto* messages = new HostMessageWindow;
  if (!mainWindow) mainWindow = new QWidget;
  // A child with the window flag is still a top-level window of its own,
  // with the message window as its parent.
  mainWindow->setParent(messages, Qt::Window);
  mainWindow->setWindowTitle("Orvane2");
  return messages;
}

}  // namespace kav::host
