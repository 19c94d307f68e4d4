// Every page that saves, on every kind of device the simulator ships
// (sim/scenarios/profiles): the page is shown and read, Save is pressed
// without a change, and the device's configuration must stay as it was,
// byte for byte, unless a rule below says what that Save legitimately
// writes.  A Save the page refuses in a device's state must show its
// message and write nothing.  Then each page changes one field and exactly
// that field's elements change.
//
// One simulator runs every profile; one window per profile shows its pages
// one after the other.  Save is pressed as soon as the page's read has been
// handled (the frame may still be held for the read's busy time, which
// does not matter to what a Save writes).
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "pages/testing/page_fixture.h"
#include "platform/testing/qt_wait.h"
#include "shell/device_page.h"
#include "shell/grid_list_ctrl.h"
#include "shell/kav7420_view.h"
#include "shell/main_frame.h"
#include "shell/page_table.h"
#include "shell/shell_ui_recorder.h"
#include "shell/wait_dlg.h"

namespace {

using kav::pages::testing::WindowFixture;
using kav::sim::testing::SimOptions;
using kav::sim::testing::SimProcess;

// ---- the configuration as element paths ----

// Every element of a configuration document by path below the root,
// "wlan/inf[id=1]/ssid" (an element with an id attribute names it), with
// its own text.
using Elements = std::map<std::string, std::string>;

void Flatten(const TiXmlElement* parent, const std::string& path, Elements& out) {
  for (const TiXmlElement* e = parent->FirstChildElement(); e; e = e->NextSiblingElement()) {
    std::string p = (path.empty() ? "" : path + "/") + e->ValueStr();
    if (const char* id = e->Attribute("id")) p += std::string("[id=") + id + "]";
    const char* text = e->GetText();
    out[p] = text ? text : "";
    Flatten(e, p, out);
  }
}

Elements ElementsOf(const std::string& xml) {
  TiXmlDocument doc;
  doc.Parse(xml.c_str());
  Elements out;
  if (doc.RootElement()) Flatten(doc.RootElement(), "", out);
  return out;
}

// Paths whose text differs, or that one of the two lacks.
std::set<std::string> ChangedPaths(const std::string& before, const std::string& after) {
  const Elements a = ElementsOf(before), b = ElementsOf(after);
  std::set<std::string> out;
  for (const auto& [path, text] : a) {
    auto it = b.find(path);
    if (it == b.end() || it->second != text) out.insert(path);
  }
  for (const auto& [path, text] : b)
    if (!a.count(path)) out.insert(path);
  return out;
}

std::string Join(const std::set<std::string>& items) {
  std::string out;
  for (const std::string& s : items) out += (out.empty() ? "" : ", ") + s;
  return out.empty() ? "(nothing)" : out;
}

// ---- what is pressed ----

struct Action {
  const char* name;
  int page;
  const char* button;  // object name of the button inside the page
  // Operator steps before the Save that change nothing on the device (a
  // band shown); false when the device does not allow them.
  bool (*prepare)(CDevicePage* page) = nullptr;
};

// The basic wireless page showing the second band, where the device has one.
bool ShowSecondBand(CDevicePage* page) {
  auto* band = page->findChild<QComboBox*>(QStringLiteral("wirelessBand"));
  if (!band || !band->isEnabledTo(page)) return false;
  band->setCurrentIndex(1);
  emit band->activated(1);
  return true;
}

// Every Save of every page that writes settings (Add buttons only where
// the Part lets an unchanged form save the entry it shows: the multi-SSID
// page's primary SSID).
const Action kActions[] = {
    {"Wireless", kWirelessPageId, "save"},
    {"Wireless 5 GHz band", kWirelessPageId, "save", ShowSecondBand},
    {"LAN", kLanPageId, "save"},
    {"Performance", kPerformancePageId, "save"},
    {"Multi-SSID", kMultiSsidPageId, "save"},
    {"Multi-SSID primary Add", kMultiSsidPageId, "add"},
    {"VLAN", kVlanPageId, "save"},
    {"VLAN PVID", kVlanPageId, "pvidSave"},
    {"Intrusion", kIntrusionPageId, "save"},
    {"Schedule", kSchedulePageId, "save"},
    {"DHCP dynamic", kDhcpPageId, "dynSave"},
    {"DHCP static", kDhcpPageId, "stSave"},
    {"AP Array", kApArrayPageId, "save"},
    {"Filter ACL", kMacFilterPageId, "aclSave"},
    {"Filter partition", kMacFilterPageId, "partitionSave"},
    {"QoS", kQosPageId, "save"},
    {"ARP", kArpPageId, "save"},
    {"Admin", kAdminPageId, "save"},
    {"Date and Time", kTimePageId, "save"},
    {"Log", kLogPageId, "save"},
};

// A rule for some cells of the matrix: "*" matches every action or profile.
struct Rule {
  const char* action;
  const char* profile;
  const char* why;
};

bool Matches(const char* pattern, const std::string& value) { return std::string(pattern) == "*" || value == pattern; }

// Cells where the page cannot be saved at all.
const Rule kNotSaveable[] = {
    // The navigation item and its menu command are not offered while the
    // device is a client or a repeater.
    {"ARP", "client", "ARP spoofing prevention is not offered in client mode"},
    {"ARP", "repeater", "ARP spoofing prevention is not offered in repeater mode"},
};

// Buttons the page offers only in some states: the profiles whose state
// enables them.  Every other button must be enabled after the read.
struct OfferedOn {
  const char* action;
  std::set<std::string> profiles;
  const char* why;
};
const OfferedOn kOfferedOnly[] = {
    {"Multi-SSID primary Add", {"enterprise-ssids", "periodic-key"}, "Add needs multiple SSIDs on"},
    {"VLAN PVID", {"tables-full"}, "PVIDs are written while VLANs are on"},
};

// Cells where the page refuses the Save in the device's state, with the
// message kMessages names, and writes nothing.
const Rule kRefused[] = {
    // The simulator gives a device the loopback address it answers on as its
    // LAN address unless the profile sets one; the page refuses to write such
    // an address.
    {"LAN", "tables-empty", "a loopback address is not a host address"},
};

// What a Save without a change legitimately writes: the element paths, by
// cell.  Everything else must stay byte for byte.
struct Write {
  const char* action;
  const char* profile;
  std::set<std::string> paths;
  const char* why;
};
const Write kLegitimate[] = {
    // The Date and Time page always sends the manual time its boxes hold
    // (the computer's time when the page was read).
    {"Date and Time", "*", {"time/manual"}, "the manual time is sent on every Save"},
    // WEP (shared key, encryption on) allows only 20 MHz channels: the page
    // shows "20MHz" for the device's "Auto 20/40MHz" and says so in the
    // status line; Save writes what is shown.
    {"Wireless", "shared-wep-off", {"wlan/inf[id=1]/cwmmode"}, "WEP allows only 20 MHz"},
};

// Messages a cell shows, in order; every other cell shows none.
struct Messages {
  const char* action;
  const char* profile;
  std::vector<QString> texts;
};
const Messages kMessages[] = {
    // Non-stopping notes of a WPA-Personal periodical key change.
    {"Wireless",
     "periodic-key",
     {"Two bands will share the same time range of Periodical Key Change!",
      "Please check the Log or E-mail for new security key."}},
    {"Multi-SSID", "periodic-key", {"Please check the Log or E-mail for new security key."}},
    {"Multi-SSID primary Add", "periodic-key", {"Please check the Log or E-mail for new security key."}},
    // The intrusion page's Save with no row checked marks the new access
    // points and then says no row was clicked.
    {"Intrusion", "*", {"No entry click !"}},
    {"LAN", "tables-empty", {"Invalid IP Address!"}},
};

// ---- the set requests the pages send ----

// How every set request of the pages ended.  This executable's own
// apSnmpSendSetRequest comes before the library's (the pages are linked
// into it): it counts each request, synchronous ones by their result,
// asynchronous ones by their completion, and hands it on.
struct SetRequests {
  int ok = 0, failed = 0;
};
SetRequests gSetRequests;

}  // namespace

extern "C" int apSnmpSendSetRequest(AP_HANDLE handle, AP_CALLBACK callback, void* context, int mode, int reserved) {
  using Send = int (*)(AP_HANDLE, AP_CALLBACK, void*, int, int);
  static const auto real = reinterpret_cast<Send>(dlsym(RTLD_NEXT, "apSnmpSendSetRequest"));
  if (mode != AP_MODE_ASYNC || !callback) {
    const int rc = real(handle, callback, context, mode, reserved);
    ++(rc == AP_OK ? gSetRequests.ok : gSetRequests.failed);
    return rc;
  }
  struct Pending {
    AP_CALLBACK callback;
    void* context;
  };
  auto* pending = new Pending{callback, context};
  const AP_CALLBACK counted = [](intptr_t h, int status, const char* message, void* ctx, const char* address) {
    auto* p = static_cast<Pending*>(ctx);
    ++(status == AP_OK ? gSetRequests.ok : gSetRequests.failed);
    const int r = p->callback(h, status, message, p->context, address);
    delete p;
    return r;
  };
  const int rc = real(handle, counted, pending, mode, reserved);
  if (rc != AP_OK) {
    delete pending;
    ++gSetRequests.failed;
  }
  return rc;
}

namespace {

// ---- running a window ----

CDevicePage* PageOf(WindowFixture& w, int id) { return w.frame()->View()->Page(id); }

// Until the page has no request in flight (its read and what the read
// started, or its write and the read after it) and no wait dialog of its
// own open (which holds the page, as the operator sees it).
bool Settled(CDevicePage* page) {
  return kav::testing::waitUntil(
      [page] {
        if (page->IsBusy() || page->PendingContext() != nullptr) return false;
        for (const CWaitDlg* dialog : page->findChildren<CWaitDlg*>())
          if (dialog->isVisible()) return false;
        return true;
      },
      std::chrono::seconds(20));
}

// Shows the page and waits for its read; a page on show is left for the
// home page first, so that every action starts from a fresh read.
CDevicePage* ShowRead(WindowFixture& w, int id) {
  CMainFrame* frame = w.frame();
  auto show = [&](int pageId) {
    const PageInfo* info = FindPage(pageId);
    frame->ShowPage(info->folder, info->item, QString::fromLatin1(info->itemText));
  };
  if (frame->View()->CurrentPageId() == id) {
    show(0);
    EXPECT_TRUE(Settled(PageOf(w, 0)));
  }
  show(id);
  CDevicePage* page = PageOf(w, id);
  EXPECT_TRUE(Settled(page)) << "read of page " << std::hex << id;
  return page;
}

// Presses the button as the operator would, whatever the frame's hold
// does meanwhile.  The writes it made: how many set requests ended well
// and how many not; offered false when the page itself does not offer the
// button now.
struct Pressed {
  bool offered = false;
  int written = 0, failed = 0;
};
Pressed Press(WindowFixture& w, CDevicePage* page, const char* button) {
  auto* b = page->findChild<QAbstractButton*>(QString::fromLatin1(button));
  if (!b) {
    ADD_FAILURE() << "no button " << button;
    return {};
  }
  if (!b->isEnabledTo(w.frame())) return {};
  const SetRequests before = gSetRequests;
  emit b->clicked(false);
  EXPECT_TRUE(Settled(page)) << "write of " << button;
  return {true, gSetRequests.ok - before.ok, gSetRequests.failed - before.failed};
}

std::vector<QString> Texts(const CShellUiRecorder& ui) {
  std::vector<QString> out;
  for (const auto& call : ui.Calls()) out.push_back(call.text);
  return out;
}

class SaveMatrix : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    kav::testing::ensureApp();
    SimOptions o;
    o.profiles = kav::sim::testing::profileNames();
    sim_ = new SimProcess(o);
  }
  static void TearDownTestSuite() {
    delete sim_;
    sim_ = nullptr;
  }
  static SimProcess* sim_;
};
SimProcess* SaveMatrix::sim_ = nullptr;

TEST_F(SaveMatrix, SavesWithoutAChangeWriteNothingElse) {
  CShellUiRecorder ui;
  int cells = 0, unchanged = 0, legitimate = 0, refused = 0, notOffered = 0;
  for (const std::string& profile : kav::sim::testing::profileNames()) {
    SCOPED_TRACE(profile);
    const size_t device = sim_->device(profile);
    WindowFixture w(*sim_, device);
    w.Show();
    for (const Action& action : kActions) {
      SCOPED_TRACE(action.name);
      bool skip = false;
      for (const Rule& r : kNotSaveable) skip = skip || (Matches(r.action, action.name) && Matches(r.profile, profile));
      if (skip) continue;
      CDevicePage* page = ShowRead(w, action.page);
      ui.ClearCalls();
      if (action.prepare && !action.prepare(page)) continue;
      ++cells;
      const std::string before = sim_->configXml(device);
      const Pressed pressed = Press(w, page, action.button);
      bool offered = true;
      for (const OfferedOn& o : kOfferedOnly)
        if (Matches(o.action, action.name)) offered = o.profiles.count(profile) != 0;
      EXPECT_EQ(pressed.offered, offered);
      if (!pressed.offered) {
        ++notOffered;
        continue;
      }
      const std::string after = sim_->configXml(device);
      std::set<std::string> allowed;
      for (const Write& l : kLegitimate)
        if (Matches(l.action, action.name) && Matches(l.profile, profile)) allowed = l.paths;
      std::vector<QString> messages;
      for (const Messages& m : kMessages)
        if (Matches(m.action, action.name) && Matches(m.profile, profile)) messages = m.texts;
      EXPECT_EQ(Texts(ui), messages);
      // A Save the page does not refuse sends its write, and the device
      // takes it.
      bool refusal = false;
      for (const Rule& r : kRefused) refusal = refusal || (Matches(r.action, action.name) && Matches(r.profile, profile));
      EXPECT_EQ(pressed.failed, 0) << "status line: " << w.frame()->StatusText().toStdString();
      if (refusal)
        EXPECT_EQ(pressed.written, 0);
      else
        EXPECT_GE(pressed.written, 1) << "status line: " << w.frame()->StatusText().toStdString();
      if (allowed.empty()) {
        EXPECT_TRUE(before == after) << "changed: " << Join(ChangedPaths(before, after));
      } else {
        const std::set<std::string> changed = ChangedPaths(before, after);
        for (const std::string& path : changed)
          EXPECT_TRUE(allowed.count(path)) << "changed: " << path << " (allowed: " << Join(allowed) << ")";
      }
      if (before == after) ++unchanged;
      else ++legitimate;
      if (refusal) ++refused;
    }
  }
  std::cout << "[ matrix   ] " << kav::sim::testing::profileNames().size() << " profiles x "
            << std::size(kActions) << " saves: " << cells << " cells, " << unchanged << " unchanged, " << legitimate
            << " with listed writes, " << notOffered << " not offered by the page, " << refused
            << " with a message and nothing written\n";
}

// ---- one change per page ----

template <typename T>
T* Child(QWidget* page, const char* name) {
  T* w = page->findChild<T*>(QString::fromLatin1(name));
  EXPECT_TRUE(w) << name;
  return w;
}

// Operator input: a choice, a tick, a text.
void Choose(QWidget* page, const char* name, int index) {
  auto* c = Child<QComboBox>(page, name);
  c->setCurrentIndex(index);
  emit c->activated(index);
}
void Tick(QWidget* page, const char* name, bool on) {
  auto* c = Child<QAbstractButton>(page, name);
  c->setChecked(on);
  emit c->clicked(on);
}
void Type(QWidget* page, const char* name, const QString& text) { Child<QLineEdit>(page, name)->setText(text); }

struct Change {
  const char* name;
  const char* profile;
  int page;
  const char* button;
  std::function<void(CDevicePage*)> edit;
  std::set<std::string> paths;  // what the Save changes, no more
};

TEST_F(SaveMatrix, OneChangeWritesExactlyItsElements) {
  CShellUiRecorder ui;
  const Change kChanges[] = {
      {"SSID", "band24", kWirelessPageId, "save", [](CDevicePage* p) { Type(p, "ssid", "Corridor-2"); },
       {"wlan/inf[id=1]/ssid"}},
      // The 5 GHz radio of a one-radio device is its first radio.
      {"SSID on a 5 GHz device", "band5", kWirelessPageId, "save",
       [](CDevicePage* p) { Type(p, "ssid", "Scanners-2"); },
       {"wlan/inf[id=1]/ssid"}},
      {"SSID of the second band", "dual-band", kWirelessPageId, "save",
       [](CDevicePage* p) {
         Choose(p, "wirelessBand", 1);
         Type(p, "ssid", "Office-5G-2");
       },
       {"wlan/inf[id=2]/ssid"}},
      {"gateway", "band24", kLanPageId, "save", [](CDevicePage* p) { Type(p, "gateway", "192.168.10.254"); },
       {"wan/rg/inf[id=1]/static/gateway"}},
      {"beacon interval", "band24", kPerformancePageId, "save",
       [](CDevicePage* p) { Type(p, "beaconInterval", "200"); },
       {"wlan/inf[id=1]/beaconinterval"}},
      {"priority switch", "enterprise-ssids", kMultiSsidPageId, "save",
       [](CDevicePage* p) { Tick(p, "enablePriority", true); },
       {"wlan/inf[id=1]/multi/priority"}},
      {"schedule rule switch", "tables-full", kSchedulePageId, "save",
       [](CDevicePage* p) {
         auto* list = Child<CGridListCtrl>(p, "ruleList");
         list->SetChecked(0, !list->IsChecked(0));
       },
       {"schedule/rule[id=1]/enable"}},
      // Switching the server on also makes the device its owner.
      {"DHCP server", "band24", kDhcpPageId, "dynSave", [](CDevicePage* p) { Choose(p, "dynEnable", 1); },
       {"dhcp/server/enable", "dhcp/server/domain_owner"}},
      // The array settings of a device whose one radio is on 5 GHz.
      {"synchronised parameter", "band5", kApArrayPageId, "save", [](CDevicePage* p) { Tick(p, "syncParam10", true); },
       {"aparray/sync"}},
      {"link integrity", "band24", kMacFilterPageId, "partitionSave",
       [](CDevicePage* p) { Tick(p, "linkIntegrity", true); },
       {"wlan/inf[id=1]/partition/link_integrity"}},
      {"HTTP classifier", "band24", kQosPageId, "save", [](CDevicePage* p) { Tick(p, "http", true); },
       {"qos/classifier/http"}},
      {"ARP spoofing prevention", "band24", kArpPageId, "save", [](CDevicePage* p) { Choose(p, "arpStatus", 1); },
       {"arp/enable"}},
      {"ping control", "band24", kAdminPageId, "save", [](CDevicePage* p) { Tick(p, "pingStatus", false); },
       {"sys/pingctl/enable"}},
      {"time zone", "band24", kTimePageId, "save", [](CDevicePage* p) { Choose(p, "timeZone", 5); },
       {"time/zone", "time/manual"}},
      {"notice log", "band24", kLogPageId, "save", [](CDevicePage* p) { Tick(p, "notice", false); },
       {"sys/log/notice"}},
      // The periodical key change keeps its schedule: one value of it.
      {"key change interval", "periodic-key", kWirelessPageId, "save",
       [](CDevicePage* p) { Type(p, "renewInterval", "48"); },
       {"wlan/inf[id=1]/autorekey/ssid/interval"}},
      {"key change time of SSID 1", "periodic-key", kMultiSsidPageId, "add",
       [](CDevicePage* p) {
         Choose(p, "ssidIndex", 1);
         Choose(p, "renewHour", 7);
       },
       {"wlan/inf[id=1]/multi/index[id=1]/autorekey/time"}},
      // Switching multiple SSIDs on in WDS mode announces access point mode,
      // which only an Add of an additional SSID writes: Save and the primary
      // SSID's Add write the switches alone.
      {"multiple SSIDs on, Save", "wds", kMultiSsidPageId, "save",
       [](CDevicePage* p) { Tick(p, "enableMultiSsid", true); },
       {"wlan/inf[id=1]/multi/state"}},
      {"multiple SSIDs on, primary Add", "client", kMultiSsidPageId, "add",
       [](CDevicePage* p) { Tick(p, "enableMultiSsid", true); }, {"wlan/inf[id=1]/multi/state"}},
  };
  std::map<std::string, std::unique_ptr<WindowFixture>> windows;
  for (const Change& c : kChanges) {
    SCOPED_TRACE(c.name);
    const size_t device = sim_->device(c.profile);
    auto& w = windows[c.profile];
    if (!w) {
      w = std::make_unique<WindowFixture>(*sim_, device);
      w->Show();
    }
    CDevicePage* page = ShowRead(*w, c.page);
    const std::string before = sim_->configXml(device);
    c.edit(page);
    ui.ClearCalls();
    const Pressed pressed = Press(*w, page, c.button);
    ASSERT_TRUE(pressed.offered);
    EXPECT_EQ(pressed.failed, 0) << w->frame()->StatusText().toStdString();
    EXPECT_GE(pressed.written, 1) << w->frame()->StatusText().toStdString();
    EXPECT_EQ(Join(ChangedPaths(before, sim_->configXml(device))), Join(c.paths));
  }
}

// The basic wireless page tells in the status line which device values its
// rules replace, before Save writes them; a device whose values fit its
// rules gets no such note.  (Devices of their own: the matrix saves the
// shared simulator's.)
TEST(SaveRules, TheWirelessPageTellsWhatItsRulesReplace) {
  kav::testing::ensureApp();
  SimOptions o;
  o.profiles = {"shared-wep-off", "dual-band", "client"};
  SimProcess sim(o);
  const struct {
    const char* profile;
    const char* status;
  } kCases[] = {
      {"shared-wep-off",
       "Channel Width is Auto 20/40MHz on the device and 20MHz with these settings. Save writes what is shown."},
      {"dual-band", "Read from the device successfully."},
      {"client", "Read from the device successfully."},
  };
  CShellUiRecorder ui;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.profile);
    WindowFixture w(sim, sim.device(c.profile));
    w.Show();
    ShowRead(w, kWirelessPageId);
    EXPECT_TRUE(w.WaitIdle());  // the end of the read's hold shows the page's status text again
    EXPECT_EQ(w.frame()->StatusText(), c.status);
  }
}

// The frame's mode texts, which its ARP rule reads, name a wireless client
// or repeater band and are empty for the other modes.
TEST_F(SaveMatrix, FrameModeTextsAfterASave) {
  const struct {
    const char* profile;
    const char *band1, *band2;
  } kCases[] = {
      {"band24", "", ""},
      {"wds-ap", "", ""},
      {"wds", "", ""},
      {"client", "Wireless client", ""},
      {"repeater", "Wireless repeater", ""},
  };
  CShellUiRecorder ui;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.profile);
    WindowFixture w(*sim_, sim_->device(c.profile));
    w.Show();
    w.frame()->SetModeTexts(QStringLiteral("unset"), QStringLiteral("unset"));
    EXPECT_TRUE(Press(w, ShowRead(w, kWirelessPageId), "save").offered);
    EXPECT_EQ(w.frame()->ApModeText(), c.band1);
    EXPECT_EQ(w.frame()->SecondModeText(), c.band2);
  }
}

}  // namespace
