// Security records as the wireless pages take them: any bytes as the
// detail record a device read filled (texts without terminators, codes
// outside every set), under any authentication code and operation mode,
// through the security panel's load and collect.  The panel must never
// read past a field nor fail to come back.
#include <QApplication>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "pages/shared/security_panel.h"
#include "shell/shell_ui_recorder.h"

namespace {

struct Panel {
  Panel() {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "wireless_security_fuzz";
    static char* argv[] = {name, nullptr};
    app = new QApplication(argc, argv);
    holder = new QWidget;
    panel = new CSecurityPanel(CSecurityPanel::Host::kBasicWireless, holder);
    ui = new CShellUiRecorder;  // messages are recorded, never shown
  }
  QApplication* app;
  QWidget* holder;
  CSecurityPanel* panel;
  CShellUiRecorder* ui;
};

}  // namespace

// Font lookup keeps its caches for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\nleak:libfreetype\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Panel p;
  if (size < 2) return 0;
  const int auth = static_cast<int8_t>(data[0]);
  const int mode = data[1] % 6;  // one past the modes too
  auto detail = std::make_unique<AP_SECURITY_DETAIL>();
  std::memcpy(detail.get(), data + 2, std::min(size - 2, sizeof(AP_SECURITY_DETAIL)));
  p.panel->SetMultiSsid(data[1] & 0x80);
  p.panel->RebuildAuthList(mode);
  p.panel->Load(auth, *detail);
  auto out = std::make_unique<AP_SECURITY_DETAIL>();
  AP_SECURITY_REQUEST request{};
  p.panel->Collect(*out, request);
  p.ui->ClearCalls();
  return 0;
}
