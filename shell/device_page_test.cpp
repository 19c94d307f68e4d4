// The page cycle against simulated access points: asynchronous and
// synchronous reads and writes, failures in the status line, the busy flag,
// completions after the page is gone, long operations, the option byte.
#include "shell/device_page.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <memory>
#include <vector>

#include "platform/testing/qt_wait.h"
#include "platform/win/messages.h"
#include "shell/avi_player.h"
#include "shell/form_rows.h"
#include "shell/icon_list_ctrl.h"
#include "shell/kav7420_view.h"
#include "shell/main_frame.h"
#include "shell/wait_dlg.h"
#include "sim/testing/sim_process.h"

namespace {

using kav::sim::testing::SimProcess;
using kav::testing::waitUntil;

constexpr int kPageId = kLanPageId;  // where the test page sits in the window

int gGetDoneTotal = 0;  // across all pages, dead ones included

class SimPage : public CDevicePage {
 public:
  SimPage(AP_HANDLE session, QWidget* parent, bool open = true) : CDevicePage(QStringLiteral("Test"), parent) {
    if (open) SetHandle(apSysDeviceInforOpen(session, 0));
    edit = new QLineEdit(this);
    label = new QLabel(QStringLiteral("label"), this);
  }
  bool ReadOnShow() override { return readOnShow; }
  void OnGetDone() override {
    ++getDone;
    ++gGetDoneTotal;
  }
  void OnSetDone(intptr_t lParam) override {
    ++setDone;
    lastLParam = lParam;
  }
  void OnRequestFailed(bool write) override { failed.push_back(write); }
  void OnLongOperationEnd() override { ++longEnds; }
  void OnTimer(int id) override {
    ended.push_back(id);
    if (onTimer) onTimer(id);
  }
  bool OnFrameCommand(int command) override { return onFrameCommand && onFrameCommand(command); }
  void Refresh() override { ++refreshes; }
  void OnListAction(CGridListCtrl* list, int column, int row) override { actions.push_back({list, column, row}); }

  using CDevicePage::BeginLongOperation;
  using CDevicePage::CallAsync;
  using CDevicePage::EndWaitDialog;
  using CDevicePage::HoldBusy;
  using CDevicePage::SetStatusText;
  using CDevicePage::StartTimer;
  using CDevicePage::StopTimer;
  using CDevicePage::TimerRunning;
  using CDevicePage::ShowWaitDialog;
  using CDevicePage::WaitDialog;

  bool readOnShow = true;
  int getDone = 0, setDone = 0, longEnds = 0, refreshes = 0;
  intptr_t lastLParam = -1;
  std::vector<int> ended;
  std::vector<bool> failed;  // OnRequestFailed's argument, in order
  std::function<void(int)> onTimer;
  std::function<bool(int)> onFrameCommand;
  struct Action {
    CGridListCtrl* list;
    int column, row;
  };
  std::vector<Action> actions;
  QLineEdit* edit;
  QLabel* label;
};

class Page : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    kav::testing::ensureApp();
    ASSERT_EQ(apInitSnmpLibrary(), AP_OK);
    // Device 0 answers, device 1 is silent, device 2 answers slowly.
    sim_ = new SimProcess(3, "[${1}]\nsilent = 1\n[${2}]\ndelay_ms = 400\n");
  }
  static void TearDownTestSuite() {
    delete sim_;
    apUninitSnmpLibrary();
  }
  void TearDown() override {
    delete frame.data();
    if (session) apHandleClose(session);
  }

  // A window whose entries `ids` (the LAN entry unless given) are SimPages
  // talking to device `device`.
  SimPage* OpenWindow(int device, int timeoutMs = 2000, bool readOnShow = true, std::vector<int> ids = {kPageId}) {
    session = apSnmpOpenSession(38, "rny0043");
    apSnmpSetSession(session, sim_->port(), "public", "private", timeoutMs, sim_->address(device).c_str(), 1);
    frame = new CMainFrame(session, [readOnShow, ids](const PageInfo& info, AP_HANDLE s, QWidget* parent) -> CDevicePage* {
      if (std::find(ids.begin(), ids.end(), info.id) == ids.end()) return nullptr;
      auto* page = new SimPage(s, parent);
      page->readOnShow = readOnShow;
      return page;
    });
    frame->show();
    return static_cast<SimPage*>(frame->View()->Page(ids.front()));
  }
  SimPage* PageOf(int id) const { return static_cast<SimPage*>(frame->View()->Page(id)); }
  void ShowTestPage() { frame->RunCommand(32802); }
  static intptr_t BusyAnswer(CDevicePage* page) { return kav::win::sendMessage(page, kMsgBusyQuery); }

  static SimProcess* sim_;
  AP_HANDLE session = 0;
  QPointer<CMainFrame> frame;
};
SimProcess* Page::sim_ = nullptr;

TEST_F(Page, AsynchronousAndSynchronousReadAndWrite) {
  SimPage* page = OpenWindow(0);
  ShowTestPage();
  EXPECT_EQ(frame->StatusText(), "Reading Config from... ...");
  EXPECT_TRUE(page->IsBusy());
  EXPECT_EQ(BusyAnswer(page), 1);
  ASSERT_TRUE(waitUntil([&] { return page->getDone == 1; }));
  EXPECT_EQ(frame->StatusText(), "Read from the device successfully.");
  EXPECT_EQ(page->StatusText(), "Read from the device successfully.");
  EXPECT_FALSE(page->IsBusy());
  EXPECT_EQ(BusyAnswer(page), 0);

  // Write back what was read of the LAN group.
  apStyleModify(page->Handle(), 2, 1);
  EXPECT_EQ(page->WriteToDevice(true), AP_OK);
  EXPECT_FALSE(page->IsBusy());  // a write does not make the page busy
  ASSERT_TRUE(waitUntil([&] { return page->setDone == 1; }));
  EXPECT_EQ(page->lastLParam, 0);
  EXPECT_EQ(frame->StatusText(), "Written to the device successfully.");

  // Synchronous: done when the call returns, no completion, no messages.
  frame->SetStatusText("before");
  EXPECT_EQ(page->ReadFromDevice(false), AP_OK);
  EXPECT_EQ(frame->StatusText(), "Reading Config from... ...");
  EXPECT_EQ(page->WriteToDevice(false), AP_OK);
  kav::testing::spin(std::chrono::milliseconds(100));
  EXPECT_EQ(page->getDone, 1);
  EXPECT_EQ(page->setDone, 1);
  EXPECT_FALSE(page->IsBusy());
}

TEST_F(Page, FailuresShowTheLibrarysTextAndEndTheBusyState) {
  // No answer: the completion brings the error; OnGetDone does not run.
  SimPage* silent = OpenWindow(1, 300);
  ShowTestPage();
  EXPECT_TRUE(silent->IsBusy());
  ASSERT_TRUE(waitUntil([&] { return !silent->IsBusy(); }));
  EXPECT_EQ(frame->StatusText(), "No answer from the device: it is unreachable, silent, or the community is wrong.");
  EXPECT_EQ(silent->StatusText(), frame->StatusText());
  EXPECT_EQ(silent->getDone, 0);
  EXPECT_EQ(BusyAnswer(silent), 0);
  EXPECT_EQ(silent->failed, std::vector<bool>{false});

  // A write that fails reaches the page as such, and OnSetDone does not run.
  apStyleModify(silent->Handle(), 2, 1);
  EXPECT_EQ(silent->WriteToDevice(true), AP_OK);
  void* write = silent->PendingContext();
  ASSERT_NE(write, nullptr);
  CDevicePage::Completion(silent->Handle(), AP_E_ARGUMENT, "write failed", write, "127.0.0.1");
  EXPECT_EQ(silent->failed, (std::vector<bool>{false, true}));
  EXPECT_EQ(silent->setDone, 0);
  EXPECT_EQ(frame->StatusText(), "write failed");

  // A request the library refuses at once: its text, not busy, nothing pending.
  apHandleClose(silent->Handle());
  EXPECT_EQ(silent->ReadFromDevice(true), AP_E_HANDLE);
  EXPECT_EQ(frame->StatusText(), "Invalid handle.");
  EXPECT_FALSE(silent->IsBusy());
  EXPECT_EQ(silent->PendingContext(), nullptr);
  EXPECT_EQ(silent->WriteToDevice(true), AP_E_HANDLE);
  EXPECT_EQ(silent->failed.size(), 2u);  // a refused request has no completion

  // No handle at all: -600 for reads and writes, nothing else changes.
  SimPage orphan(0, frame->View(), false);
  frame->SetStatusText("unchanged");
  for (bool async : {true, false}) {
    EXPECT_EQ(orphan.ReadFromDevice(async), -600);
    EXPECT_EQ(orphan.WriteToDevice(async), -600);
  }
  EXPECT_EQ(frame->StatusText(), "unchanged");
  EXPECT_FALSE(orphan.IsBusy());
}

// The library drops a closed handle's completions; the page's own table of
// requests makes a completion that comes anyway harmless.
TEST_F(Page, CompletionAfterThePageIsGoneDoesNothing) {
  const int before = gGetDoneTotal;
  SimPage* page = OpenWindow(2);
  ShowTestPage();
  ASSERT_TRUE(page->IsBusy());
  void* context = page->PendingContext();
  ASSERT_NE(context, nullptr);
  const AP_HANDLE handle = page->Handle();
  delete frame.data();  // every page goes, the read still on the wire
  kav::testing::spin(std::chrono::milliseconds(900));
  EXPECT_EQ(CDevicePage::Completion(handle, AP_OK, "late", context, "127.0.0.1"), 0);
  EXPECT_EQ(gGetDoneTotal, before);
  // The page closed its handle.
  auto record = std::make_unique<AP_DEVICE_INFO>();
  EXPECT_EQ(apSysDeviceGetInfor(handle, record.get()), AP_E_HANDLE);

  // A page deleted on its own, outside any window.
  QWidget holder;
  apHandleClose(session);
  session = apSnmpOpenSession(38, "rny0043");
  apSnmpSetSession(session, sim_->port(), "public", "private", 2000, sim_->address(2).c_str(), 1);
  auto* alone = new SimPage(session, &holder);
  ASSERT_EQ(alone->ReadFromDevice(true), AP_OK);
  context = alone->PendingContext();
  delete alone;
  EXPECT_EQ(CDevicePage::Completion(0, AP_OK, "late", context, "127.0.0.1"), 0);
  kav::testing::spin(std::chrono::milliseconds(900));
  EXPECT_EQ(gGetDoneTotal, before);
}

TEST_F(Page, LongOperationHoldsTheFrameThenGivesItBack) {
  SimPage* page = OpenWindow(0, 2000, false);
  ShowTestPage();
  page->SetStatusText("Device is ready.");
  page->BeginLongOperation(150);
  QPointer<CWaitDlg> wait = page->ShowWaitDialog("Refresh gettings, Please wait...");
  EXPECT_TRUE(frame->IsHeld());
  EXPECT_TRUE(frame->IsBusy());
  EXPECT_EQ(frame->cursor().shape(), Qt::WaitCursor);
  ASSERT_TRUE(wait);
  EXPECT_TRUE(wait->isVisible());
  EXPECT_EQ(wait->Text(), "Refresh gettings, Please wait...");
  EXPECT_EQ(wait->windowTitle(), "Please wait...");
  ASSERT_TRUE(waitUntil([&] { return page->longEnds == 1; }));
  EXPECT_FALSE(frame->IsHeld());
  EXPECT_FALSE(frame->IsBusy());
  EXPECT_EQ(frame->StatusText(), "Device is ready.");
  ASSERT_TRUE(wait);
  EXPECT_FALSE(wait->isVisible());
  EXPECT_EQ(page->WaitDialog(), nullptr);
  EXPECT_TRUE(page->isEnabled());
  kav::testing::spin(std::chrono::milliseconds(300));
  EXPECT_EQ(page->longEnds, 1);  // one shot

  // The next wait opens the same dialog again, afresh: its text, its clock
  // from zero, the page disabled behind it, the animation playing.
  wait->SetStartTime(0);
  wait->OnTimer();  // a tick after closing changes nothing
  EXPECT_EQ(wait->StatusText(), "");
  page->BeginLongOperation(150);
  EXPECT_EQ(page->ShowWaitDialog("Connect to Server, please wait..."), wait.data());
  EXPECT_EQ(page->WaitDialog(), wait.data());
  EXPECT_TRUE(wait->isVisible());
  EXPECT_TRUE(wait->HoldsParent());
  EXPECT_EQ(wait->Text(), "Connect to Server, please wait...");
  EXPECT_EQ(wait->windowTitle(), "Please wait...");
  EXPECT_EQ(wait->StatusText(), "");
  EXPECT_LE(QDateTime::currentSecsSinceEpoch() - wait->StartTime(), 1);
  auto* animation = wait->findChild<CAviPlayer*>(QStringLiteral("1367"));
  ASSERT_NE(animation, nullptr);
  EXPECT_EQ(animation->IsPlaying(), wait->HasAnimation());
  ASSERT_TRUE(waitUntil([&] { return page->longEnds == 2; }));
  EXPECT_FALSE(wait->isVisible());
  EXPECT_EQ(page->WaitDialog(), nullptr);
  EXPECT_FALSE(wait->HoldsParent());
  EXPECT_TRUE(page->isEnabled());
  EXPECT_FALSE(animation->IsPlaying());
  EXPECT_EQ(page->findChildren<CWaitDlg*>().size(), 1);
}

TEST_F(Page, OptionByteDecidesWhetherChildrenFollowThePage) {
  const struct {
    uint8_t options;
    bool childDisabledBefore;
    bool forcedAfterDisable;  // the child itself disabled while the page is
    bool enabledAfterEnable;
  } cases[] = {
      {0, false, false, true},  // Qt's own rule: children follow anyway
      {0, true, true, false},
      {CDevicePage::kDisableChildren, false, true, false},
      {CDevicePage::kEnableChildren | CDevicePage::kDisableChildren, false, true, true},
      {CDevicePage::kEnableChildren, true, true, true},
  };
  kav::testing::ensureApp();
  // The controls straight on the page, and laid out on its content.
  for (const bool laidOut : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << int(c.options) << (laidOut ? " laid out" : ""));
      QWidget holder;
      SimPage page(0, &holder, false);
      if (laidOut) {
        QVBoxLayout* column = PageColumn(&page, page.ScrollManager());
        column->addWidget(page.label);
        column->addWidget(page.edit);
      }
      page.SetOptions(c.options);
      page.edit->setEnabled(!c.childDisabledBefore);
      page.label->setEnabled(false);
      page.setEnabled(false);
      EXPECT_EQ(page.edit->testAttribute(Qt::WA_ForceDisabled), c.forcedAfterDisable);
      page.setEnabled(true);
      EXPECT_EQ(page.edit->isEnabled(), c.enabledAfterEnable);
      EXPECT_FALSE(page.label->isEnabled());  // labels are left alone

      // A disabled ancestor is not the page's own state.
      page.edit->setEnabled(true);
      holder.setEnabled(false);
      EXPECT_FALSE(page.edit->testAttribute(Qt::WA_ForceDisabled));
      holder.setEnabled(true);

      // The wait dialog disables the page's window the same way, without
      // disabling the page widget itself.
      page.edit->setEnabled(!c.childDisabledBefore);
      page.SetWindowDisabledByDialog(true);
      EXPECT_TRUE(page.isEnabled());
      EXPECT_EQ(page.edit->testAttribute(Qt::WA_ForceDisabled), c.forcedAfterDisable);
      page.SetWindowDisabledByDialog(false);
      EXPECT_EQ(page.edit->isEnabled(), c.enabledAfterEnable);
    }
  }
}

// The System page holds itself busy from the start of save-and-activate
// until its wait ends, whatever its reads do meanwhile; the frame's "Save
// And Active" waits on 0x0502 for that before it refreshes the AP Array page.
TEST_F(Page, BusyHeldByThePageIsWhatSaveAndActiveWaitsFor) {
  SimPage* system = OpenWindow(0, 2000, false, {kSystemPageId, kApArrayPageId});
  SimPage* apArray = PageOf(kApArrayPageId);
  frame->RunCommand(32826);  // the AP Array page on show
  ASSERT_TRUE(apArray->isVisible());
  intptr_t answerAtEnd = -1;
  int readsDoneAtEnd = -1;
  system->onFrameCommand = [&](int command) {
    if (command != kCmdSaveAndActive) return false;
    system->HoldBusy(true);
    system->ShowWaitDialog("Device is activing,Please Wait...");
    system->ReadFromDevice(true);  // a read that ends while the page is held
    system->StartTimer(1, 300);
    return true;
  };
  system->onTimer = [&](int id) {
    if (id != 1) return;
    answerAtEnd = BusyAnswer(system);
    readsDoneAtEnd = system->getDone;
    system->EndWaitDialog();
    system->HoldBusy(false);
  };
  frame->RunCommand(kCmdSaveAndActive);
  // The command returned only after the wait ended, and then refreshed.
  EXPECT_EQ(system->ended, std::vector<int>{1});
  EXPECT_EQ(answerAtEnd, 1);    // still busy after its read was done
  EXPECT_EQ(readsDoneAtEnd, 1);
  EXPECT_FALSE(system->IsBusy());
  EXPECT_EQ(BusyAnswer(system), 0);
  EXPECT_EQ(apArray->refreshes, 1);
  EXPECT_FALSE(frame->IsHeld());
  EXPECT_TRUE(waitUntil([&] { return system->WaitDialog() == nullptr; }));
}

// A library call with a completion on behalf of the page: the handler runs
// on a living page, never after it is gone; a refused call shows its text.
TEST_F(Page, CallAsyncCompletesOnlyForALivingPage) {
  SimPage* page = OpenWindow(2, 2000, false);  // the slow device
  const AP_HANDLE monitor = apSysMonitorOpen(session, 2, 0);
  ASSERT_NE(monitor, 0u);
  int calls = 0, status = -1;
  void* context = nullptr;
  auto refresh = [&](AP_CALLBACK callback, void* ctx) {
    context = ctx;
    return apSysMonitorRefresh(monitor, 1, callback, ctx, AP_MODE_ASYNC);
  };
  ASSERT_EQ(page->CallAsync(refresh, [&](const CDevicePage::CCompletion& c) { ++calls, status = c.status; }), AP_OK);
  ASSERT_TRUE(waitUntil([&] { return calls == 1; }));
  EXPECT_EQ(status, AP_OK);
  // The same context again (a late or repeated completion) does nothing.
  CDevicePage::Completion(0, AP_OK, "again", context, "127.0.0.1");
  EXPECT_EQ(calls, 1);

  // Refused at once: the library's text, and the handler never runs.
  frame->SetStatusText("before");
  EXPECT_EQ(page->CallAsync([](AP_CALLBACK cb, void* ctx) { return apSysMonitorRefresh(0, 1, cb, ctx, AP_MODE_ASYNC); },
                            [&](const CDevicePage::CCompletion&) { ++calls; }),
            AP_E_HANDLE);
  EXPECT_EQ(frame->StatusText(), "Invalid handle.");

  // The page goes while the refresh is on the wire: its completion comes
  // and finds nothing.
  ASSERT_EQ(page->CallAsync(refresh, [&](const CDevicePage::CCompletion&) { ++calls; }), AP_OK);
  delete frame.data();
  kav::testing::spin(std::chrono::milliseconds(900));
  EXPECT_EQ(CDevicePage::Completion(0, AP_OK, "late", context, "127.0.0.1"), 0);
  EXPECT_EQ(calls, 1);
  apHandleClose(monitor);
}

TEST_F(Page, TimersEndSeparately) {
  SimPage* page = OpenWindow(0, 2000, false);
  page->StartTimer(1, 60000);
  page->StartTimer(2, 0);
  page->StartTimer(3, 0);
  page->StopTimer(3);  // stopped: never ends
  ASSERT_TRUE(waitUntil([&] { return !page->ended.empty(); }));
  EXPECT_EQ(page->ended, std::vector<int>{2});
  EXPECT_FALSE(page->TimerRunning(2));
  EXPECT_TRUE(page->TimerRunning(1));
  page->StartTimer(1, 0);  // starts again from zero
  ASSERT_TRUE(waitUntil([&] { return page->ended.size() == 2; }));
  kav::testing::spin(std::chrono::milliseconds(100));
  EXPECT_EQ(page->ended, (std::vector<int>{2, 1}));  // each once, 3 never
  EXPECT_FALSE(page->TimerRunning(1));
}

// An Edit or Delete icon clicked in a list inside a group box of the page.
TEST_F(Page, ListActionClickReachesThePage) {
  SimPage* page = OpenWindow(0, 2000, false);
  ShowTestPage();
  auto* box = new QGroupBox(QStringLiteral("List"), page);
  box->setGeometry(10, 10, 400, 200);
  auto* list = new CIconListCtrl(box);
  list->setGeometry(10, 20, 380, 170);
  list->setColumnCount(4);
  for (int c = 0; c < 4; ++c) list->setColumnWidth(c, 60);
  for (int r = 0; r < 3; ++r) list->InsertRow(r, QStringLiteral("row %1").arg(r));
  list->SetActionColumns(2, 3);
  box->show();
  list->show();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(1, 3)).center());
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(2, 1)).center());
  ASSERT_EQ(page->actions.size(), 1u);  // the second click was not on an action column
  EXPECT_EQ(page->actions[0].list, list);
  EXPECT_EQ(page->actions[0].column, 3);
  EXPECT_EQ(page->actions[0].row, 1);
  EXPECT_EQ(CGridListCtrl::ClickedList(), nullptr);  // only while delivered
  // The message from elsewhere: the page hears it without a list.
  kav::win::sendMessage(page, kMsgListAction, 2, 0);
  ASSERT_EQ(page->actions.size(), 2u);
  EXPECT_EQ(page->actions[1].list, nullptr);
  EXPECT_EQ(page->actions[1].column, 2);
}

}  // namespace
