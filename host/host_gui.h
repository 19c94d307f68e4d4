// The host's windows as `orvane gui` runs them: the message window the
// module talks to, the main window below it, the FTP server following the
// module's folder messages and serving the files of its pages' transfers,
// and the program's life cycle: the program ends
// when its main window closes (or on SIGTERM and SIGINT, which close it),
// never when another window (the module's configuration window) does.
#pragma once

#include <QStringList>
#include <memory>

#include "host/host_window.h"
#include "host/main_window.h"
#include "host/page_transfer.h"

namespace kav::host {

// `orvane [gui] [options]`: the window's options, read before anything
// needs a display.
struct GuiOptions {
  QString module;     // empty: beside the program
  int port = 0;       // 0: the saved default
  int timeoutMs = 0;  // 0: the saved default
  int retries = -1;   // -1: the saved default
  QString devices;    // listed at start, besides the saved list
};
enum class GuiStart { kRun, kHelp, kError };
// kHelp and kError come with the text to print (standard output for help,
// standard error otherwise).
GuiStart parseGuiOptions(const QStringList& arguments, GuiOptions* options, QString* text);
// Whether a window can be shown: a display, or a Qt platform that needs
// none (offscreen).
bool displayAvailable();

struct ModuleApi;

class HostGui {
 public:
  HostGui(ModuleApi& api, int port, int timeoutMs);
  ~HostGui();
  HostGui(const HostGui&) = delete;
  HostGui& operator=(const HostGui&) = delete;

  MainWindow& window() { return *window_; }
  HostMessageWindow& host() { return *host_; }

  // SIGTERM and SIGINT close the main window, from the event loop.
  void closeOnSignals();

 private:
  std::unique_ptr<HostMessageWindow> host_;
  MainWindow* window_ = nullptr;  // owned by host_
  std::unique_ptr<PageTransfers> pageTransfers_;  // goes before host_
};

}  // namespace kav::host
