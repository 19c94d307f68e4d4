// Page tests: the whole configuration window, built with the real pages,
// talking to simulated access points.
//
//   SimProcess sim(1, "...");
//   WindowFixture w(sim);          // library started, session on device 0
//   w.Show();                      // home page read
//   auto* lan = w.Open<CLanPage>(kLanPageId);   // switched to and read
//
// The fixture owns the frame (deleted with the fixture) and the session.
#pragma once

#include <QPointer>
#include <QString>
#include <ostream>

#include "KAV7420apHelp.h"
#include "platform/testing/qt_print.h"
#include "shell/kav7420_view.h"
#include "shell/main_frame.h"
#include "sim/testing/sim_process.h"

namespace kav::pages::testing {

// A frame on one simulated device.  The default time-out is long enough for
// a sanitized simulator on a loaded machine; tests of silent devices pass
// their own.
class WindowFixture {
 public:
  explicit WindowFixture(const kav::sim::testing::SimProcess& sim, size_t device = 0, int timeoutMs = 5000);
  ~WindowFixture();
  WindowFixture(const WindowFixture&) = delete;
  WindowFixture& operator=(const WindowFixture&) = delete;

  CMainFrame* frame() const { return frame_; }
  AP_HANDLE session() const { return session_; }

  // Shows the frame and waits until the home page has been read.
  void Show();
  // Switches to a page as a navigation click does and waits for its read.
  template <typename Page>
  Page* Open(int id) {
    return qobject_cast<Page*>(OpenPage(id));
  }
  CDevicePage* OpenPage(int id);
  // Runs the event loop until no page is busy and the frame is not held,
  // for up to a minute: longer than any read's time-outs and retries.
  bool WaitIdle();

 private:
  AP_HANDLE session_ = 0;
  QPointer<CMainFrame> frame_;
};

}  // namespace kav::pages::testing
