// CDevicePage: the base of every page of the configuration window, with the
// read and write cycle every page follows and what pages share beyond it.
//
// Cycle:
//   - When the page becomes visible (not on a spontaneous show such as a
//     restore from minimised) and ReadOnShow() returns true, it runs
//     ReadFromDevice(true).  Pages that need a style mask set it inside
//     ReadOnShow().  Then OnShowReadSent() runs, for what a page sends
//     after its read.  A page shown while its parent is on show does all
//     this before Qt shows its controls, so the device answers meanwhile.
//   - ReadFromDevice / WriteToDevice: -600 without a main handle, nothing
//     else happens.  A read shows "Reading Config from... ..." in the
//     frame's status line: an asynchronous one as soon as its request is
//     sent (before any answer can come), a synchronous one before sending.  Asynchronous: the request goes out with mode 2
//     and this class's completion; a read makes the page busy.  Synchronous:
//     mode 4, no completion.  A result other than 0 puts the library's text
//     for it in the status line and is returned.
//   - Completion: the library's message goes to the status line and becomes
//     the page's status text; on status 0 message 0x0500 (read) or 0x0501
//     (write) is sent to the page with the handle in wParam and 0 in lParam,
//     on any other status OnRequestFailed(write) runs.
//   - 0x0500: ends the read's busy state, and with lParam 0 runs OnGetDone().
//     0x0501: runs OnSetDone(lParam).  0x0502: answers 1 while busy, else 0.
//
// Busy: a page is busy while one of its asynchronous reads is in flight, and
// for as long as it holds itself busy with HoldBusy(true) (the System page
// from the start of save-and-activate until its wait ends; the frame's
// "Save And Active" waits on message 0x0502 for that).
//
// Other library calls with a completion (monitor refresh, file transfers,
// the log, the host digests): CallAsync() hands the library a context that
// belongs to the page.  The completion runs the page's handler on the page;
// a completion that comes after the page is gone (or twice) does nothing.
// The same table carries the page's own reads and writes: the context handed
// to the library is a token the page leaves when it is destroyed.
//
// Library results: CheckResult(rc) shows the library's text for a non-zero
// result in the status line (apSnmpGetErrorMsg) and says whether rc was 0,
// so a page never drops a result on the floor.
//
// Timers: StartTimer(id, ms) runs a one-shot timer of the page's own
// choosing; several run side by side, a running one starts again from
// zero, and OnTimer(id) runs when one ends (stopped before the call).
//
// List actions: message 1792 (a click on an Edit or Delete icon of a list
// control inside the page, wParam column, lParam row) reaches the page as
// OnListAction(list, column, row); `list` is the control clicked (null
// when the message came from elsewhere).
//
//   - Enter and Escape pressed anywhere inside the page (not in windows of
//     its own, such as a combo box's list) are consumed there.
//   - Option byte: bit 0 enables the page's direct children other than labels
//     when the page itself is enabled; bit 1 disables them when it is
//     disabled.  Enabling or disabling an ancestor does not count.
//   - Long operations: BeginLongOperation() holds the frame against input
//     (CMainFrame::Hold), sets its busy flag (wait cursor) and starts a
//     one-shot timer; when it fires the hold ends, the busy flag is cleared,
//     an open wait dialog closed and the page's status text shown.  One
//     begun from ReadOnShow() starts right after the read is sent, so the
//     request is on its way before anything else is done.
//   - Title: a page built with its identifier takes its title from the
//     page table.
//   - Destroy: the main and the second handle are closed (apHandleClose).
#pragma once

#include <QBasicTimer>
#include <QDeadlineTimer>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <map>

#include "KAV7420apHelp.h"
#include "shell/page_table.h"
#include "shell/wait_dlg.h"

class CGridListCtrl;
class CMainFrame;
class CScrollManager;

inline constexpr int kMsgReadDone = 0x0500;
inline constexpr int kMsgWriteDone = 0x0501;
inline constexpr int kMsgBusyQuery = 0x0502;
inline constexpr int kMsgListAction = 1792;  // from CGridListCtrl: wParam column, lParam row

inline constexpr const char* kReadingText = "Reading Config from... ...";

class CDevicePage : public QWidget {
  Q_OBJECT
 public:
  // Option bits.
  static constexpr uint8_t kEnableChildren = 1;
  static constexpr uint8_t kDisableChildren = 2;

  // What a completion brought.  The texts are copies; `handle` is the
  // library's first argument (for some calls a pointer to a record that
  // is valid only while the handler runs).
  struct CCompletion {
    intptr_t handle;
    int status;
    QString message;
    QString address;
  };
  using CompletionHandler = std::function<void(const CCompletion&)>;
  // Sends one request: passes the library the completion and context given.
  using LibraryCall = std::function<int(AP_CALLBACK callback, void* context)>;

  // A page of the page table: its identifier and title from there.
  CDevicePage(int pageId, QWidget* parent);
  CDevicePage(const QString& title, QWidget* parent);
  ~CDevicePage() override;

  int PageId() const { return id_; }
  void SetPageId(int id);
  QString Title() const { return title_; }
  AP_HANDLE Handle() const { return handle_; }
  AP_HANDLE SecondHandle() const { return second_; }
  bool IsBusy() const { return held_ || readBusy_; }
  QString StatusText() const { return status_; }
  int ChangedGroups() const { return changed_; }
  uint8_t Options() const { return options_; }
  void SetOptions(uint8_t options) { options_ = options; }
  // The wait dialog over the page disables the page's window while it is
  // open: the dialog keeps the operator's input away, and the page's
  // controls follow only where its options say so, as they do when the
  // page itself is disabled.
  void SetWindowDisabledByDialog(bool disabled);
  CScrollManager* ScrollManager() const { return scroll_; }
  // The frame this page lives in, or null (a page tested on its own).
  CMainFrame* Frame() const;

  int ReadFromDevice(bool async);
  int WriteToDevice(bool async);

  void setVisible(bool visible) override;

  // Whether showing the page reads it.
  virtual bool ReadOnShow() { return true; }
  // After showing the page sent its read (or would have: also when
  // ReadOnShow() said no).
  virtual void OnShowReadSent() {}
  // After a write completed (lParam of 0x0501).
  virtual void OnSetDone(intptr_t lParam) {}
  // Fill the controls from the handle after a read completed.
  virtual void OnGetDone() {}
  // A read or write of the cycle completed with a failure: its text is in
  // the status line already and a read no longer makes the page busy.
  virtual void OnRequestFailed(bool write) {}
  // Puts a text in the frame's status line.
  virtual void ShowStatus(const QString& text);
  // The same with a catalogue message.
  virtual void ShowStatusId(int id);
  // Frame commands a page carries out for the frame (the System page's
  // save-and-activate and discard); false when the page has no such command.
  virtual bool OnFrameCommand(int command) { return false; }
  // Reads the page again (the frame's refresh after save-and-activate).
  virtual void Refresh() { ReadFromDevice(true); }

  // List action clicks (message 1792).
  virtual void OnListAction(CGridListCtrl* list, int column, int row) {}
  // A timer started with StartTimer ended.
  virtual void OnTimer(int id) {}

  // The completion the page hands the library, for its reads and writes
  // and for CallAsync alike.
  static int Completion(intptr_t handle, int status, const char* message, void* context,
                        const char* address);
  // The library's text for a result code.
  static QString LibraryText(int code);
  // The context of the newest asynchronous request still in flight, null
  // when there is none (for tests that deliver a completion late).
  void* PendingContext() const;
  // Tests against simulated devices, which answer at once, run every long
  // operation's hold at `percent` of its time (100, the default: as
  // written).  A shortened hold lasts on while a request of the page is in
  // flight, up to its whole time, so the page sees its answers before the
  // hold ends as it does against a device that answers within the hold.
  // What the page does when the hold ends is the same.
  static void SetHoldPercent(int percent);

 protected:
  void SetHandle(AP_HANDLE handle) { handle_ = handle; }
  void SetSecondHandle(AP_HANDLE handle) { second_ = handle; }
  void MarkChanged(int groups) { changed_ |= groups; }
  void ClearChanged() { changed_ = 0; }
  void SetStatusText(const QString& text) { status_ = text; }

  // Holds the page busy (answer 1 to 0x0502) until HoldBusy(false),
  // whatever its reads do meanwhile.
  void HoldBusy(bool busy) { held_ = busy; }

  // Starts a library call with a completion on behalf of the page.  `call`
  // gets the completion and the context to pass; `done` runs on the page
  // when the completion comes, never after the page is gone.  A call the
  // library refuses at once (non-zero result) shows the library's text and
  // returns the result; `done` will not run then.
  int CallAsync(const LibraryCall& call, CompletionHandler done);
  // True for AP_OK; otherwise shows the library's text for rc in the status
  // line and returns false.
  bool CheckResult(int rc);

  // One-shot timers by identifier; see above.
  void StartTimer(int id, int ms);
  void StopTimer(int id);
  bool TimerRunning(int id) const;

  // Holds the frame and shows the wait cursor for `ms`; see above.
  void BeginLongOperation(int ms = 500);
  bool LongOperationRunning() const { return longTimer_.isActive(); }
  // Runs when the long-operation timer fires, after the frame is usable again.
  virtual void OnLongOperationEnd() {}
  // Holds the frame and shows the wait dialog with `text`; the end of
  // the long operation closes it.  The page keeps the dialog it built the
  // first time and opens it again for the next wait.
  CWaitDlg* ShowWaitDialog(const QString& text);
  // Closes the wait dialog, if one is open, and ends the frame's hold
  // (the end of a wait a page times itself, such as the System page's).
  void EndWaitDialog();
  // The wait dialog while it is open, else null.
  CWaitDlg* WaitDialog() const { return wait_ && wait_->IsOpen() ? wait_.data() : nullptr; }

  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  int SendRequest(bool write, bool async);
  void ReadOnShowing();
  void UpdateReadBusy();
  void EndLongOperation();
  void FollowOwnEnabledState();

  int id_ = 0;
  QString status_;
  AP_HANDLE handle_ = 0;
  int changed_ = 0;
  AP_HANDLE second_ = 0;
  uint8_t options_ = 0;
  CScrollManager* scroll_;
  bool readBusy_ = false;  // an asynchronous read in flight
  bool held_ = false;      // HoldBusy
  QString title_;
  std::map<int, int> timers_;  // page's timer id -> Qt timer id
  QBasicTimer longTimer_;
  QDeadlineTimer longEnd_;  // when a long operation's whole time is up
  QPointer<CWaitDlg> wait_;
  bool ownEnabled_ = true;
  bool disabledByDialog_ = false;
  bool deferHold_ = false;  // inside ReadOnShow(): a long operation waits for the read
  bool showReadSent_ = false;  // setVisible() sent the read the show event would send
  int deferredHoldMs_ = 0;
};
