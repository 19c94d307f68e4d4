// Windows that fit the screen they open on: a window larger than the
// screen's free area (a laptop at 150 % scaling shows 1600x1000 pixels as
// about 1066x666) is made smaller, and one that sticks out is moved in, so
// that its title bar and its buttons stay reachable.
#pragma once

#include <QRect>

class QWidget;

namespace kav::host {

// Fits w, frame included, into available (the screen's free area in the
// window's own coordinates).  A window of a fixed size keeps it when it
// fits, else becomes as large as fits.
void fitWindowToScreen(QWidget* w, const QRect& available);
// The same for the screen the window is on.
void fitWindowToScreen(QWidget* w);

}  // namespace kav::host
