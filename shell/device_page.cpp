#include "shell/device_page.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QShowEvent>
#include <QTimerEvent>
#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <utility>

#include "platform/win/messages.h"
#include "shell/main_frame.h"
#include "shell/grid_list_ctrl.h"
#include "shell/message_catalogue.h"
#include "shell/page_table.h"
#include "shell/form_rows.h"
#include "shell/scroll_manager.h"
#include "shell/wait_dlg.h"

namespace {

// Requests in flight, by the token the library carries as context.  A page
// leaves the table when it is destroyed, so a completion that comes after
// that finds nothing and does nothing.  A token is used once: the entry goes
// when its completion comes.
enum class RequestKind { Read, Write, Call };

struct Pending {
  QPointer<CDevicePage> page;
  RequestKind kind;
  CDevicePage::CompletionHandler done;  // RequestKind::Call
};

std::unordered_map<quintptr, Pending>& PendingTable() {
  static std::unordered_map<quintptr, Pending> table;
  return table;
}

// Percent of its time a long operation holds the frame (SetHoldPercent).
int holdPercent = 100;

quintptr NewToken(CDevicePage* page, RequestKind kind, CDevicePage::CompletionHandler done = {}) {
  static quintptr next = 0;
  const quintptr token = ++next;  // never 0: a null context means none
  PendingTable().emplace(token, Pending{page, kind, std::move(done)});
  return token;
}

bool HasPendingRequest(const CDevicePage* page) {
  for (const auto& [token, p] : PendingTable())
    if (p.page == page) return true;
  return false;
}

// How often a shortened hold looks again for the page's answers.
constexpr int kHoldRecheckMs = 10;

bool HasPendingRead(const CDevicePage* page) {
  for (const auto& [token, p] : PendingTable())
    if (p.page == page && p.kind == RequestKind::Read) return true;
  return false;
}

// Enter and Escape pressed in a page's controls stop at the page, so they
// never reach a default button or close anything.  One filter on the
// application sees the key before the control does; windows of their own
// (a combo box's list, a wait dialog) keep their keys.
class PageKeyFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Escape) return false;
    for (auto* w = qobject_cast<QWidget*>(watched); w; w = w->parentWidget()) {
      if (qobject_cast<CDevicePage*>(w)) return true;
      if (w->isWindow()) return false;
    }
    return false;
  }
};

// The filter lives while pages exist: once the last page is gone nothing of
// the module stays in the application's event path (the module file may be
// unloaded after PlugExit).
int gLivePages = 0;
QPointer<PageKeyFilter> gKeyFilter;

void PageCreated() {
  if (gLivePages++ == 0 && qApp && !gKeyFilter) {
    gKeyFilter = new PageKeyFilter(qApp);
    qApp->installEventFilter(gKeyFilter);
  }
}

void PageDestroyed() {
  if (--gLivePages == 0 && gKeyFilter) {
    if (qApp) qApp->removeEventFilter(gKeyFilter);
    delete gKeyFilter.data();
  }
}

}  // namespace

QString CDevicePage::LibraryText(int code) {
  char buffer[256] = {};
  apSnmpGetErrorMsg(code, buffer);
  buffer[sizeof buffer - 1] = 0;
  return QString::fromLocal8Bit(buffer);
}

CDevicePage::CDevicePage(int pageId, QWidget* parent)
    : CDevicePage(FindPage(pageId) ? QString::fromLatin1(FindPage(pageId)->title) : QString(), parent) {
  SetPageId(pageId);
}

CDevicePage::CDevicePage(const QString& title, QWidget* parent)
    : QWidget(parent), scroll_(new CScrollManager(this)), title_(title) {
  scroll_->Attach(this);
  PageCreated();
}

CDevicePage::~CDevicePage() {
  auto& table = PendingTable();
  std::erase_if(table, [this](const auto& entry) { return entry.second.page.data() == this; });
  if (handle_) apHandleClose(handle_);
  if (second_) apHandleClose(second_);
  for (const auto& [id, qtId] : timers_) killTimer(qtId);
  PageDestroyed();
}

void CDevicePage::SetPageId(int id) {
  id_ = id;
  setObjectName(QStringLiteral("page%1").arg(id, 0, 16));
}

CMainFrame* CDevicePage::Frame() const { return qobject_cast<CMainFrame*>(window()); }

int CDevicePage::ReadFromDevice(bool async) { return SendRequest(false, async); }

int CDevicePage::WriteToDevice(bool async) { return SendRequest(true, async); }

int CDevicePage::SendRequest(bool write, bool async) {
  if (!handle_) return AP_E_NO_FEATURE_HANDLE;
  auto send = write ? &apSnmpSendSetRequest : &apSnmpSendGetRequest;
  int rc;
  if (async) {
    const quintptr token = NewToken(this, write ? RequestKind::Write : RequestKind::Read);
    UpdateReadBusy();
    rc = send(handle_, &CDevicePage::Completion, reinterpret_cast<void*>(token), AP_MODE_ASYNC, 0);
    if (rc != AP_OK) PendingTable().erase(token);  // no completion will come
    // The text goes up once the request is on its way: its completion comes
    // later, from the event loop, so the line says "Reading" before it.
    if (!write) ShowStatus(QString::fromLatin1(kReadingText));
  } else {
    if (!write) ShowStatus(QString::fromLatin1(kReadingText));
    rc = send(handle_, nullptr, nullptr, AP_MODE_SYNC, 0);
  }
  if (rc != AP_OK) {
    ShowStatus(LibraryText(rc));
    UpdateReadBusy();
  }
  return rc;
}

void CDevicePage::UpdateReadBusy() { readBusy_ = HasPendingRead(this); }

int CDevicePage::CallAsync(const LibraryCall& call, CompletionHandler done) {
  const quintptr token = NewToken(this, RequestKind::Call, std::move(done));
  const int rc = call(&CDevicePage::Completion, reinterpret_cast<void*>(token));
  if (rc != AP_OK) {
    PendingTable().erase(token);  // no completion will come
    ShowStatus(LibraryText(rc));
  }
  return rc;
}

bool CDevicePage::CheckResult(int rc) {
  if (rc == AP_OK) return true;
  ShowStatus(LibraryText(rc));
  return false;
}

int CDevicePage::Completion(intptr_t handle, int status, const char* message, void* context,
                            const char* address) {
  auto& table = PendingTable();
  auto it = table.find(reinterpret_cast<quintptr>(context));
  if (it == table.end()) return 0;
  Pending pending = std::move(it->second);
  table.erase(it);
  CDevicePage* page = pending.page.data();
  if (!page) return 0;
  const QString text = QString::fromLocal8Bit(message ? message : "");
  if (pending.kind == RequestKind::Call) {
    if (pending.done) pending.done(CCompletion{handle, status, text, QString::fromLocal8Bit(address ? address : "")});
    return 0;
  }
  page->status_ = text;
  page->ShowStatus(text);
  if (status != AP_OK) {
    // A failed read sends no read-done message; the page is not busy any
    // longer all the same.
    page->UpdateReadBusy();
    page->OnRequestFailed(pending.kind == RequestKind::Write);
    return 0;
  }
  kav::win::sendMessage(page, pending.kind == RequestKind::Write ? kMsgWriteDone : kMsgReadDone, handle, 0);
  return 0;
}

void* CDevicePage::PendingContext() const {
  quintptr newest = 0;
  for (const auto& [token, p] : PendingTable())
    if (p.page == this && token > newest) newest = token;
  return reinterpret_cast<void*>(newest);
}

void CDevicePage::ShowStatus(const QString& text) {
  if (CMainFrame* frame = Frame()) frame->SetStatusText(text);
}

void CDevicePage::ShowStatusId(int id) { ShowStatus(CatalogueText(id)); }

bool CDevicePage::event(QEvent* event) {
  using kav::win::messageType;
  const QEvent::Type type = event->type();
  if (type == messageType(kMsgReadDone)) {
    UpdateReadBusy();
    if (static_cast<kav::win::MessageEvent*>(event)->lParam() == 0) OnGetDone();
    return true;
  }
  if (type == messageType(kMsgWriteDone)) {
    OnSetDone(static_cast<kav::win::MessageEvent*>(event)->lParam());
    return true;
  }
  if (type == messageType(kMsgBusyQuery)) {
    static_cast<kav::win::MessageEvent*>(event)->result = IsBusy() ? 1 : 0;
    return true;
  }
  if (type == messageType(kMsgListAction)) {
    auto* m = static_cast<kav::win::MessageEvent*>(event);
    OnListAction(CGridListCtrl::ClickedList(), static_cast<int>(m->wParam()), static_cast<int>(m->lParam()));
    return true;
  }
  return QWidget::event(event);
}

// A page about to appear in a visible parent (a page switch) sends its read
// before Qt shows its controls: the request is on the wire while they are
// laid out and shown, which costs as much as the device's answer takes.
// A page that appears with its parent (the window shown) reads from its
// show event.
void CDevicePage::setVisible(bool visible) {
  const bool appears = visible && isHidden() && parentWidget() && parentWidget()->isVisible();
  if (!appears) {
    QWidget::setVisible(visible);
    return;
  }
  ReadOnShowing();
  showReadSent_ = true;
  QWidget::setVisible(true);
  showReadSent_ = false;
}

void CDevicePage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (event->spontaneous() || showReadSent_) return;
  ReadOnShowing();
}

void CDevicePage::ReadOnShowing() {
  deferHold_ = true;
  const bool read = ReadOnShow();
  deferHold_ = false;
  if (read) ReadFromDevice(true);
  if (deferredHoldMs_ > 0) BeginLongOperation(std::exchange(deferredHoldMs_, 0));
  OnShowReadSent();
}

void CDevicePage::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::EnabledChange) FollowOwnEnabledState();
}

void CDevicePage::SetWindowDisabledByDialog(bool disabled) {
  disabledByDialog_ = disabled;
  FollowOwnEnabledState();
}

// Only the page's own state counts: Qt also reports a disabled ancestor
// (the frame during a long operation) as a change of the page.
void CDevicePage::FollowOwnEnabledState() {
  const bool own = !testAttribute(Qt::WA_ForceDisabled) && !disabledByDialog_;
  if (own == ownEnabled_) return;
  ownEnabled_ = own;
  const bool follow = own ? (options_ & kEnableChildren) : (options_ & kDisableChildren);
  if (!follow) return;
  QList<QWidget*> children = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  // Controls laid out by Qt sit on the page's content widget: they are the
  // page's own children all the same.
  if (auto* content = findChild<CPageContent*>(QString(), Qt::FindDirectChildrenOnly)) {
    children.removeOne(content);
    children += content->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  }
  for (QWidget* child : children) {
    if (child->isWindow() || qobject_cast<QLabel*>(child)) continue;
    child->setEnabled(own);
  }
}

void CDevicePage::BeginLongOperation(int ms) {
  if (deferHold_) {
    deferredHoldMs_ = ms;
    return;
  }
  if (CMainFrame* frame = Frame()) {
    frame->Hold(true);
    frame->SetBusy(true);
  }
  longEnd_ = QDeadlineTimer(ms);
  longTimer_.start(holdPercent == 100 ? ms : static_cast<int>(int64_t{ms} * holdPercent / 100), this);
}

void CDevicePage::SetHoldPercent(int percent) { holdPercent = std::clamp(percent, 0, 100); }

void CDevicePage::StartTimer(int id, int ms) {
  StopTimer(id);
  timers_[id] = startTimer(ms);
}

void CDevicePage::StopTimer(int id) {
  auto it = timers_.find(id);
  if (it == timers_.end()) return;
  killTimer(it->second);
  timers_.erase(it);
}

bool CDevicePage::TimerRunning(int id) const { return timers_.count(id) != 0; }

void CDevicePage::timerEvent(QTimerEvent* event) {
  if (event->timerId() == longTimer_.timerId()) {
    if (holdPercent < 100 && HasPendingRequest(this) && !longEnd_.hasExpired()) {
      longTimer_.start(static_cast<int>(std::min<qint64>(kHoldRecheckMs, longEnd_.remainingTime())), this);
      return;
    }
    longTimer_.stop();  // one shot
    EndLongOperation();
    return;
  }
  for (auto it = timers_.begin(); it != timers_.end(); ++it) {
    if (it->second != event->timerId()) continue;
    const int id = it->first;
    StopTimer(id);  // one shot: stopped before the page hears of it
    OnTimer(id);
    return;
  }
  QWidget::timerEvent(event);
}

void CDevicePage::EndLongOperation() {
  if (CMainFrame* frame = Frame()) {
    frame->Hold(false);
    frame->SetBusy(false);
  }
  if (wait_) wait_->Close();
  ShowStatus(status_);
  OnLongOperationEnd();
}

CWaitDlg* CDevicePage::ShowWaitDialog(const QString& text) {
  if (CMainFrame* frame = Frame()) frame->Hold(true);
  // One dialog per page, built the first time and opened again after that:
  // building it (its layout, its animation) costs several times what the
  // request it waits for does.
  if (wait_) {
    wait_->Close();
    wait_->Reopen(text);
  } else {
    wait_ = new CWaitDlg(this);
    wait_->SetKeptOnClose(true);
    wait_->SetText(text);
  }
  wait_->PlayAnimation();
  wait_->setWindowTitle(QStringLiteral("Please wait..."));
  wait_->show();
  return wait_;
}

void CDevicePage::EndWaitDialog() {
  if (wait_) wait_->Close();
  if (CMainFrame* frame = Frame()) frame->Hold(false);
}
