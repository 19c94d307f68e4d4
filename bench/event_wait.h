// Waiting on the event loop in the benchmarks without burning a core.
//
// processEvents(WaitForMoreEvents, ms) does not wait: with a time limit Qt
// handles what is there and returns at once, so a loop around it spins and
// takes a core from the library's engine thread and the simulator on a
// small machine, which shows up as time of the code under measure.  Here
// the loop sleeps in the dispatcher until an event arrives; a coarse tick
// wakes it to look at the clock.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace kav::bench {

// The wait itself, for a caller that keeps a tick running (a QTimer started
// with 20 ms): a timed wait starts its tick before the clock, since setting
// up a timer is no part of the work under measure.
template <typename Pred>
bool pumpWhileTicking(Pred pred, int ms) {
  QElapsedTimer t;
  t.start();
  while (!pred()) {
    if (t.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return true;
}

template <typename Pred>
bool pumpUntil(Pred pred, int ms) {
  QTimer tick;
  tick.start(20);
  return pumpWhileTicking(pred, ms);
}

}  // namespace kav::bench
