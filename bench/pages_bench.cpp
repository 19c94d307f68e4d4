// Every built page of the configuration window against plain net-snmp:
// the requests one showing of the page sends (counted by the simulator)
// and the time from switching to the page until it has filled its
// controls, painting held off, beside plain net-snmp sending the same
// requests (the GETs, bulk walks and GETNEXTs the showing had sent when the
// page filled, one after the other), alternating in one run against one
// device.
//
//   pages-bench ADDRESS PORT STATE_DIR SIM_PID COUNT
//
// Pages come from the page table: a page the factory builds is measured,
// a placeholder is skipped, so new pages join without an edit here.
// Between two switches the window goes to a page that reads nothing (a
// placeholder, or a built page that sends nothing when shown), or else to
// the page that sends the fewest requests and, among those, has the fewest
// widgets (never one that holds the frame), once its read and busy period
// are over; a page's busy period is over before the next switch.
// Prints one line per page:
//   page <id> "<title>" pdus <n> gets <g> bulks <b> nexts <x> sets <s> objects <o>
//        min <m> to_fill <r> page_us <median> plain_us <median> ratio <page/plain>
// where pdus counts the whole showing and to_fill the requests plain
// net-snmp sends (those of the showing up to the fill).
#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "KAV7420apHelp.h"
#include "bench/event_wait.h"
#include "bench/plain_snmp.h"
#include "pages/pages.h"
#include "platform/win/messages.h"
#include "shell/device_page.h"
#include "shell/kav7420_view.h"
#include "shell/main_frame.h"
#include "shell/page_table.h"
#include "shell/placeholder_page.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define KAV_BENCH_TOGGLE_COLLECT() CALLGRIND_TOGGLE_COLLECT
#else
#define KAV_BENCH_TOGGLE_COLLECT() \
  do {                             \
  } while (0)
#endif

namespace {

using kav::bench::openPlain;

// The repetitions budget of one GETBULK, as the library asks.
constexpr long kBulkBudgetVarbinds = 60;

struct Logged {
  uint64_t seq;
  char type;
  std::vector<std::string> names;
};

// The simulator's last requests of one device (SIGUSR1, then requests.txt).
std::vector<Logged> requestsOf(const std::string& stateDir, pid_t sim, const std::string& address) {
  const std::string stats = stateDir + "/stats.txt";
  std::remove(stats.c_str());
  ::kill(sim, SIGUSR1);
  for (int i = 0; i < 200 && !std::ifstream(stats).good(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::ifstream in(stateDir + "/requests.txt");
  std::vector<Logged> out;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string addr;
    Logged l{};
    words >> addr >> l.seq >> l.type;
    if (addr != address) continue;
    for (std::string n; words >> n;) l.names.push_back(n);
    out.push_back(std::move(l));
  }
  return out;
}

uint64_t lastSeq(const std::vector<Logged>& log) { return log.empty() ? 0 : log.back().seq; }

// The longest any wait of the benchmark takes before it counts as failed.
constexpr int kWaitMs = 8000;

template <typename Pred>
bool pumpUntil(Pred pred) {
  return kav::bench::pumpUntil(pred, kWaitMs);
}

void settle() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
}

// What callgrind counts when it runs the benchmark with
// --collect-atstart=no (bench/pages_profile.sh): the timed stretches only,
// from the switch to the fill and plain net-snmp's requests, so that the
// counts mean what the times mean.  Outside callgrind this does nothing.
void Counting(bool on) {
  static bool counting = false;
  if (on == counting) return;
  counting = on;
  KAV_BENCH_TOGGLE_COLLECT();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// Stops the clock when the page has handled its first read-done message of
// the showing, that is when OnGetDone has filled the controls; then runs
// onFill, when set.
class FillWatch : public QObject {
 public:
  QElapsedTimer clock;
  qint64 filledAt = -1;
  std::function<void()> onFill;
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() != kav::win::messageType(kMsgReadDone) || inside_) return false;
    inside_ = true;
    watched->event(e);
    inside_ = false;
    if (filledAt < 0) {
      filledAt = clock.nsecsElapsed();
      Counting(false);
      if (onFill) onFill();
    }
    return true;
  }

 private:
  bool inside_ = false;
};

std::vector<oid> parseName(const std::string& dotted) {
  std::vector<oid> out;
  std::istringstream in(dotted);
  for (std::string part; std::getline(in, part, '.');)
    if (!part.empty()) out.push_back(std::stoul(part));
  return out;
}

}  // namespace

// Plain net-snmp's requests, as a function of its own so that its count
// stands apart from the page's in a profile.
extern "C" __attribute__((noipa)) int kav_bench_plain_replay(const std::function<int()>& replay) {
  Counting(true);
  const int failed = replay();
  Counting(false);
  return failed;
}

int main(int argc, char** argv) {
  setenv("MIBS", "", 0);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  if (argc < 6) {
    std::fprintf(stderr, "usage: pages-bench ADDRESS PORT STATE_DIR SIM_PID COUNT\n");
    return 2;
  }
  const std::string address = argv[1];
  const int port = std::atoi(argv[2]);
  const std::string stateDir = argv[3];
  const pid_t sim = static_cast<pid_t>(std::atoi(argv[4]));
  const int count = std::max(1, std::atoi(argv[5]));
  netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DONT_READ_CONFIGS, 1);
  init_snmp("pages-bench");

  apInitSnmpLibrary();
  AP_HANDLE session = apSnmpOpenSession(38, "rny0043");
  apSnmpSetSession(session, port, "public", "private", 2000, address.c_str(), 1);
  auto* frame = new CMainFrame(session, kav::pages::CreatePage);
  frame->show();
  CKAV7420View* view = frame->View();
  auto idle = [&](CDevicePage* p) { return pumpUntil([&] { return !p->IsBusy() && !frame->IsHeld(); }); };
  if (!idle(view->Page(kHomePageId))) {
    std::fprintf(stderr, "the home page was not read\n");
    return 1;
  }
  // Pages to measure, and one to rest on between switches: a placeholder,
  // or else the page whose showing sends the fewest requests (nothing, at
  // best), a page not measured where there is one.
  const PageInfo* rest = nullptr;
  std::vector<const PageInfo*> built;
  // PAGES=0x10001,0x10002 measures only those pages.
  const QStringList only = QString::fromLocal8Bit(qgetenv("PAGES")).split(',', Qt::SkipEmptyParts);
  for (const PageInfo& info : PageTable()) {
    CDevicePage* p = view->Page(info.id);
    if (dynamic_cast<CPlaceholderPage*>(p)) {
      if (!rest) rest = &info;
    } else if (only.isEmpty() || only.contains(QStringLiteral("0x%1").arg(info.id, 5, 16, QLatin1Char('0')),
                                                Qt::CaseInsensitive)) {
      built.push_back(&info);
    }
  }
  // Every page that could be rested on, by the requests its showing sends.
  // A page that holds the frame after showing comes last: the machine idles
  // through its hold, so the switch away from it would be timed on a cold
  // process while plain net-snmp, right after the page, runs warm.  Among
  // the rest, the one with the fewest widgets: every timed switch begins by
  // hiding the rest page, which Qt pays per widget (leaving a page with two
  // tables costs more than some pages' whole showing), and that cost belongs
  // to the page left, not to the page measured.
  struct Candidate {
    bool holds;
    uint64_t sends;
    bool measured;
    qsizetype widgets;
    const PageInfo* info;
    auto key() const { return std::tuple(holds, sends, measured, widgets); }
  };
  std::vector<Candidate> candidates;
  for (const PageInfo& info : PageTable()) {
    if (rest) break;
    CDevicePage* p = view->Page(info.id);
    if (p->isVisible()) continue;  // showing it again would send nothing either way
    const uint64_t before = lastSeq(requestsOf(stateDir, sim, address));
    frame->ShowPage(info.folder, info.item, QString::fromUtf8(info.title));
    settle();
    const bool holds = frame->IsHeld();
    idle(p);
    const uint64_t sends = lastSeq(requestsOf(stateDir, sim, address)) - before;
    const bool measured = std::find(built.begin(), built.end(), &info) != built.end();
    candidates.push_back({holds, sends, measured, p->findChildren<QWidget*>().size(), &info});
    // Two quiet pages that are not measured are as good as any.
    if (std::count_if(candidates.begin(), candidates.end(),
                      [](const Candidate& c) { return !c.holds && c.sends == 0 && !c.measured; }) >= 2)
      break;
  }
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& a, const Candidate& b) { return a.key() < b.key(); });
  // The measured page rests on another one: the second best for the best.
  if (!rest && !candidates.empty()) rest = candidates[0].info;
  const PageInfo* restAlt = candidates.size() > 1 ? candidates[1].info : nullptr;
  if (!rest) {
    std::fprintf(stderr, "no page to rest on\n");
    return 1;
  }
  // A rest page that reads has read, and ended its busy period, before the
  // switch away from it is timed.
  auto toRest = [&](const PageInfo* measured) {
    const PageInfo* r = measured == rest && restAlt ? restAlt : rest;
    frame->ShowPage(r->folder, r->item, QString::fromUtf8(r->title));
    settle();
    idle(view->Page(r->id));
  };
  // What a page that holds the frame while it reads pays for that alone:
  // the hold and the wait cursor.  Beside it the same on a frame of
  // placeholder pages (the hold must not grow with the pages), and what
  // disabling the frame would cost (a walk of every widget of every page).
  {
    auto holdUs = [](CMainFrame* f) {
      std::vector<double> us;
      for (int i = 0; i < 21; ++i) {
        QElapsedTimer t;
        t.start();
        f->Hold(true);
        f->SetBusy(true);
        us.push_back(t.nsecsElapsed() / 1e3);
        f->Hold(false);
        f->SetBusy(false);
        settle();
      }
      return median(us);
    };
    std::vector<double> disableUs;
    for (int i = 0; i < 21; ++i) {
      QElapsedTimer t;
      t.start();
      frame->setEnabled(false);
      disableUs.push_back(t.nsecsElapsed() / 1e3);
      frame->setEnabled(true);
      settle();
    }
    const double held = holdUs(frame);
    auto* bare = new CMainFrame(0);
    bare->show();
    settle();
    const double bareHeld = holdUs(bare);
    delete bare;
    std::printf("frame hold us %.1f placeholders_us %.1f disable_every_widget_us %.1f\n", held, bareHeld,
                median(disableUs));
  }
  netsnmp_session* plain = openPlain(address, port);
  FillWatch watch;
  int failures = 0;
  for (const PageInfo* info : built) {
    CDevicePage* page = view->Page(info->id);
    page->installEventFilter(&watch);
    auto show = [&](const PageInfo* p) { frame->ShowPage(p->folder, p->item, QString::fromUtf8(p->title)); };
    // One showing, timed until filled; -1 when the page did not fill.
    auto timedSwitch = [&]() -> double {
      toRest(info);
      view->setUpdatesEnabled(false);
      QTimer tick;  // the wait's tick, started before the clock
      tick.start(20);
      settle();
      watch.filledAt = -1;
      watch.clock.start();
      Counting(true);
      show(info);
      const bool filled = kav::bench::pumpWhileTicking([&] { return watch.filledAt >= 0; }, kWaitMs);
      Counting(false);
      const double us = watch.filledAt / 1e3;
      idle(page);  // the page's busy period, if it has one, ends before the next switch
      view->setUpdatesEnabled(true);
      settle();
      return filled ? us : -1;
    };

    // The requests of one showing, and those the page had sent when it
    // filled its controls (a page may send more afterwards, such as the
    // log page's request for the log or the filter page's client list).
    toRest(info);
    const uint64_t before = lastSeq(requestsOf(stateDir, sim, address));
    uint64_t atFill = 0;
    watch.onFill = [&] { atFill = lastSeq(requestsOf(stateDir, sim, address)); };
    const double counted = timedSwitch();
    watch.onFill = nullptr;
    if (counted < 0) {
      std::printf("page 0x%05X \"%s\" does not read on showing\n", info->id, info->title);
      continue;
    }
    std::map<char, int> types;
    std::vector<Logged> showing;
    size_t objects = 0;
    for (Logged& l : requestsOf(stateDir, sim, address)) {
      if (l.seq <= before) continue;
      ++types[l.type];
      if (l.type == 'g') objects += l.names.size();
      showing.push_back(std::move(l));
    }
    const int pdus = static_cast<int>(showing.size());
    // The fewest requests for these objects: one GET for the scalars and
    // fixed rows, one GETBULK per table walked (its first request).
    const int minimum = (objects ? 1 : 0) + types['b'];

    // The plain peer sends the same requests the page had sent when it
    // filled, one after the other: a GET of the same names, a GETBULK from
    // the same cursors with the library's repetitions, a GETNEXT of the
    // same names.
    std::vector<std::pair<char, std::vector<std::vector<oid>>>> replay;
    for (const Logged& l : showing) {
      if (l.seq > atFill) break;
      if (l.type != 'g' && l.type != 'b' && l.type != 'n') continue;
      std::vector<std::vector<oid>> oids;
      for (const auto& n : l.names) oids.push_back(parseName(n));
      replay.emplace_back(l.type, std::move(oids));
    }
    auto plainPdu = [](char type, const std::vector<std::vector<oid>>& names) {
      netsnmp_pdu* pdu = kav::bench::getPdu(names);
      if (type == 'n') pdu->command = SNMP_MSG_GETNEXT;
      if (type == 'b') {
        pdu->command = SNMP_MSG_GETBULK;
        pdu->non_repeaters = 0;
        pdu->max_repetitions = std::max<long>(1, kBulkBudgetVarbinds / std::max<long>(1, names.size()));
      }
      return pdu;
    };
    std::vector<double> pageUs, plainUs;
    for (int i = 0; i < count; ++i) {
      const double us = timedSwitch();
      if (us < 0) {
        ++failures;
        break;
      }
      pageUs.push_back(us);
      if (replay.empty()) continue;
      QElapsedTimer t;
      t.start();
      failures += kav_bench_plain_replay([&] {
        int failed = 0;
        for (const auto& [type, names] : replay) {
          netsnmp_pdu* answer = nullptr;
          const int rc = snmp_synch_response(plain, plainPdu(type, names), &answer);
          if (rc != STAT_SUCCESS || !answer || answer->errstat != SNMP_ERR_NOERROR) ++failed;
          if (answer) snmp_free_pdu(answer);
        }
        return failed;
      });
      plainUs.push_back(t.nsecsElapsed() / 1e3);
    }
    const double p = median(pageUs), q = median(plainUs);
    std::printf("page 0x%05X \"%s\" pdus %d gets %d bulks %d nexts %d sets %d objects %zu min %d to_fill %zu "
                "page_us %.1f plain_us %.1f ratio %.2f\n",
                info->id, info->title, pdus, types['g'], types['b'], types['n'], types['s'], objects, minimum,
                replay.size(), p, q, q > 0 ? p / q : 0.0);
    page->removeEventFilter(&watch);
  }
  snmp_close(plain);
  delete frame;
  apHandleClose(session);
  apUninitSnmpLibrary();
  return failures ? 1 : 0;
}
