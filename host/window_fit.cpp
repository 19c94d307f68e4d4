#include "host/window_fit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace kav::host {
namespace {

// The frame around a window the window system adds, while it is not known
// (before the window is shown): a title bar and thin borders.
constexpr int kFrameWidth = 8, kFrameHeight = 38;

}  // namespace

void fitWindowToScreen(QWidget* w, const QRect& available) {
  if (!w || available.isEmpty()) return;
  QSize frame(w->frameGeometry().width() - w->geometry().width(),
              w->frameGeometry().height() - w->geometry().height());
  if (!w->isVisible() || frame.width() <= 0 || frame.height() <= 0) frame = QSize(kFrameWidth, kFrameHeight);
  const QSize room(std::max(available.width() - frame.width(), 200), std::max(available.height() - frame.height(), 150));
  const bool fixed = w->minimumSize() == w->maximumSize();
  const QSize wanted = w->size().boundedTo(room);
  if (wanted != w->size()) {
    if (fixed)
      w->setFixedSize(wanted);
    else
      w->resize(wanted);
  }
  // Moved in so that the whole window, frame included, lies on the screen.
  QPoint at = w->pos();
  at.setX(std::clamp(at.x(), available.left(), std::max(available.left(), available.right() + 1 - wanted.width() - frame.width())));
  at.setY(std::clamp(at.y(), available.top(), std::max(available.top(), available.bottom() + 1 - wanted.height() - frame.height())));
  if (at != w->pos()) w->move(at);
}

void fitWindowToScreen(QWidget* w) {
  if (!w) return;
  QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
  if (screen) fitWindowToScreen(w, screen->availableGeometry());
}

}  // namespace kav::host
