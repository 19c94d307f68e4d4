// Device values as the pages take them after a read: the fuzz input picks
// a page (every page but home, device information and LAN, whose record
// page_record_fuzz feeds; the basic wireless page's security panel also has
// a target of its own) and becomes the values of the page's feature
// handles, for every object of their features: numbers of any value, texts
// of any bytes and length, rows of tables of any count and numbering,
// values the device left out.
// Then the page reads as it does when shown: its read is completed, and
// every request it starts from there (the monitors' tables, the second
// reads) is completed in turn, so each handler loads the page's controls
// from the library's getters.
//
// The library is linked into the target itself (not loaded), so that the
// target can reach the handles' local copies; its requests go to a socket
// of the target's own that never answers, and are completed by hand
// (their own completions cancelled).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <QApplication>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "device/model.h"
#include "pages/pages.h"
#include "platform/aphelp/handles.h"
#include "platform/aphelp/jobs.h"
#include "shell/device_page.h"
#include "shell/page_table.h"
#include "shell/shell_ui_recorder.h"
#include "work_dir.h"

namespace {

using kav::aphelp::FeatureHandle;
using kav::aphelp::Registry;
using kav::aphelp::Value;
using kav::device::ObjectDef;

struct Input {
  const uint8_t* p;
  size_t n;
  uint8_t byte() {
    if (!n) return 0;
    --n;
    return *p++;
  }
  uint32_t word() {
    uint32_t w = 0;
    for (int i = 0; i < 4; ++i) w |= static_cast<uint32_t>(byte()) << (8 * i);
    return w;
  }
  std::string text(size_t length) {
    const size_t k = std::min(length, n);
    std::string t(reinterpret_cast<const char*>(p), k);
    p += k;
    n -= k;
    return t;
  }
};

struct Page {
  CDevicePage* page;
  std::vector<AP_HANDLE> handles;  // every feature handle it opened
};

// A UDP socket of 127.0.0.1 that is never read: requests sent there wait
// for an answer that never comes, and no "port unreachable" ends them.
int SilentPort() {
  const int s = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof a;
  if (s < 0 || bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      getsockname(s, reinterpret_cast<sockaddr*>(&a), &length) != 0)
    std::abort();
  return ntohs(a.sin_port);
}

struct Window {
  Window() {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("MIBS", "", 1);
    // Settings of the run's own: the log page's TFTP server on a port the
    // system picks, not on port 69.
    const std::string home = kav::fuzz::MakeWorkDir("page_values_fuzz");
    setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", home.c_str(), 1);
    mkdir((home + "/Vorna").c_str(), 0700);
    std::ofstream(home + "/Vorna/Orvane.conf") << "[AdvanceSystem]\nTftpPort=0\n";
    static int argc = 1;
    static char name[] = "page_values_fuzz";
    static char* argv[] = {name, nullptr};
    app = new QApplication(argc, argv);
    ui = new CShellUiRecorder;  // messages are recorded, never shown
    if (apInitSnmpLibrary() != AP_OK) std::abort();
    const AP_HANDLE session = apSnmpOpenSession(0, "page_values_fuzz");
    // A time-out of 1 ms: the requests an input left behind end by the next.
    apSnmpSetSession(session, SilentPort(), "public", "private", 1, "127.0.0.1", 0);
    holder = new QWidget;
    for (const PageInfo& info : PageTable()) {
      if (info.id == kHomePageId || info.id == kLanPageId || info.id == kDeviceInfoPageId) continue;
      // Handles are numbered in the order they open: the page's own lie
      // between the marks before and after it.
      const AP_HANDLE before = apSnmpOpenSession(0, "mark");
      CDevicePage* page = kav::pages::CreatePage(info, session, holder);
      const AP_HANDLE after = apSnmpOpenSession(0, "mark");
      Page p{page, {}};
      for (AP_HANDLE h = before + 1; h < after; ++h)
        if (Registry::get().feature(h)) p.handles.push_back(h);
      if (!p.handles.empty()) pages.push_back(p);
    }
    if (pages.empty()) std::abort();
  }
  QApplication* app;
  CShellUiRecorder* ui;
  QWidget* holder;
  std::vector<Page> pages;
};

// The values of one handle as a read of every group of its feature could
// have left them.
void FillValues(FeatureHandle& f, Input& in) {
  f.values = {};
  for (const ObjectDef* def : kav::device::objectsOf(f.feature, ~0u)) {
    std::vector<uint32_t> rows{0};
    if (def->table) {
      const kav::device::TableDef* table = kav::device::findTable(def->table);
      rows.clear();
      if (table && table->fixedRows > 0) {
        for (uint32_t r = 1; r <= table->fixedRows; ++r) rows.push_back(r);
      } else {
        // Up to 15 rows, numbered from 1 with gaps the input picks.
        const uint8_t shape = in.byte();
        uint32_t row = 0;
        for (int i = 0; i < shape % 16; ++i) rows.push_back(row += 1 + (in.byte() % 4 == 0 ? in.byte() : 0));
      }
    }
    for (uint32_t row : rows) {
      const uint8_t tag = in.byte();
      if (tag % 8 == 0) continue;  // not in the answer
      Value v;
      switch (def->syntax) {
        case kav::device::Syntax::Integer:
          v.isNumber = true;
          v.number = static_cast<int32_t>(in.word());
          break;
        case kav::device::Syntax::Counter32:
        case kav::device::Syntax::Gauge32:
        case kav::device::Syntax::TimeTicks:
          v.isNumber = true;
          v.number = in.word();
          break;
        case kav::device::Syntax::IpAddress: {
          char text[16];
          const uint32_t a = in.word();
          std::snprintf(text, sizeof text, "%u.%u.%u.%u", a & 255, (a >> 8) & 255, (a >> 16) & 255, a >> 24);
          v.text = text;
          break;
        }
        case kav::device::Syntax::DisplayString:
        case kav::device::Syntax::OctetString:
          // Up to 1023 bytes: longer than every field a page gives it.
          v.text = in.text(in.byte() | static_cast<size_t>((tag >> 3) & 3) << 8);
          break;
      }
      f.values.store(def, row, std::move(v));
    }
  }
}

}  // namespace

// Font lookup keeps its caches for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\nleak:libfreetype\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Window w;
  // The library lets go of the requests the last input left behind (their
  // completions were cancelled) when their time-outs run.
  QCoreApplication::processEvents();
  Input in{data, size};
  const Page& p = w.pages[in.byte() % w.pages.size()];
  for (AP_HANDLE h : p.handles) FillValues(*Registry::get().feature(h), in);
  // The read the page sends when shown, then whatever its handlers send,
  // each completed as the library completes a read that succeeded.
  p.page->ReadFromDevice(true);
  for (int i = 0; i < 32; ++i) {
    void* context = p.page->PendingContext();
    if (!context) break;
    CDevicePage::Completion(p.page->Handle(), AP_OK, "", context, "127.0.0.1");
  }
  // A page still asking after that is told its requests timed out.
  for (int i = 0; i < 32; ++i) {
    void* context = p.page->PendingContext();
    if (!context) break;
    CDevicePage::Completion(p.page->Handle(), AP_E_TIMEOUT, "", context, "127.0.0.1");
  }
  // The requests the completions stood in for are still on their way.
  kav::aphelp::cancelAllJobs();
  w.ui->ClearCalls();
  return 0;
}
