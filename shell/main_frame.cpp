#include "shell/main_frame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHash>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QSplitter>
#include <QStaticText>
#include <QStatusBar>
#include <QThread>
#include <QTimerEvent>

#include "platform/win/messages.h"
#include "shell/about_dlg.h"
#include "shell/device_page.h"
#include "shell/frame_icons.h"
#include "shell/input_hold.h"
#include "shell/kav7420_view.h"
#include "shell/out_bar_ctrl.h"

namespace {
constexpr int kStatusBarId = 59393;  // the standard status bar's number
constexpr const char* kInformationTitle = "System Information";

// The status line's text.  It changes on every page switch and every answer
// and alternates among a few texts ("Reading Config from... ...", the
// library's answers), so the layout of each is kept and a repaint only
// draws its glyphs instead of shaping the text again.  A text of several
// lines, or a label set up otherwise, paints as any label does.
class StatusLineText : public QLabel {
 public:
  using QLabel::QLabel;

 protected:
  void paintEvent(QPaintEvent* event) override {
    const QString t = text();
    if (t.contains(u'\n') || t.contains(QChar::LineSeparator) || alignment() != (Qt::AlignLeft | Qt::AlignVCenter) ||
        layoutDirection() != Qt::LeftToRight || frameWidth() != 0 || indent() > 0 || margin() != 0) {
      QLabel::paintEvent(event);
      return;
    }
    if (t.isEmpty()) return;
    const QStaticText& laid = Laid(t);
    const QRect r = contentsRect();
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    painter.drawStaticText(QPointF(r.left(), r.top() + (r.height() - laid.size().height()) / 2), laid);
  }
  void changeEvent(QEvent* event) override {
    if (event->type() == QEvent::FontChange) laid_.clear();
    QLabel::changeEvent(event);
  }

 private:
  // A handful of texts at most; an unusual run of different ones starts
  // the set afresh.
  static constexpr int kKept = 8;
  const QStaticText& Laid(const QString& t) {
    auto it = laid_.find(t);
    if (it != laid_.end()) return *it;
    if (laid_.size() >= kKept) laid_.clear();
    QStaticText laid(t);
    laid.setTextFormat(Qt::PlainText);
    laid.prepare(QTransform(), font());
    return *laid_.insert(t, laid);
  }
  QHash<QString, QStaticText> laid_;
};

// The status line: the text takes the bar's width whatever it says, and a
// new text lays out nothing but itself.  A label placed in the status bar
// directly would make the bar build its layout anew on every text (every
// page switch and every answer).
class StatusLine : public QWidget {
 public:
  explicit StatusLine(QLabel* text) : text_(text) {
    text->setParent(this);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  }
  QSize sizeHint() const override { return {0, text_->sizeHint().height()}; }

 protected:
  void resizeEvent(QResizeEvent*) override { text_->setGeometry(rect()); }

 private:
  QLabel* text_;
};
}  // namespace

bool ApModeAllowsArp(const QString& apModeText) {
  return !apModeText.contains(QLatin1String("client"), Qt::CaseSensitive) &&
         !apModeText.contains(QLatin1String("repeater"), Qt::CaseSensitive);
}

CMainFrame::CMainFrame(AP_HANDLE session, PageFactory factory, QWidget* parent)
    : QMainWindow(parent), hold_(new CInputHold(this)) {
  setObjectName(QStringLiteral("128"));
  setWindowTitle(QStringLiteral("KAV-7420"));
  setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                  Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint) &
                 ~Qt::WindowMaximizeButtonHint);
  setWindowIcon(FrameIcon(kIconModule));
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(kWidth, kHeight);

  statusBar()->setObjectName(QString::number(kStatusBarId));
  statusBar()->setSizeGripEnabled(false);
  statusText_ = new StatusLineText;
  statusText_->setObjectName(QStringLiteral("statusText"));
  statusText_->setTextFormat(Qt::PlainText);
  statusBar()->addWidget(new StatusLine(statusText_), 1);

  BuildMenu();

  splitter_ = new QSplitter(Qt::Horizontal, this);
  splitter_->setObjectName(QStringLiteral("splitter"));
  splitter_->setChildrenCollapsible(false);
  bar_ = new CXTOutBarCtrl(splitter_);
  bar_->setObjectName(QStringLiteral("navigation"));
  bar_->SetOwner(this);
  bar_->SetBackColor(QColor(58, 110, 165));
  bar_->SetTextColor(Qt::white);
  view_ = new CKAV7420View(session, factory, splitter_);
  view_->resize(100, 100);
  splitter_->addWidget(bar_);
  splitter_->addWidget(view_);
  splitter_->setStretchFactor(1, 1);
  setCentralWidget(splitter_);
  // Column 0 takes a seventh of the client width.
  const int column0 = kWidth / 7;
  splitter_->setSizes({column0, kWidth - column0 - splitter_->handleWidth()});
  BuildNavigationBar();

  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect r = frameGeometry();
    r.moveCenter(screen->availableGeometry().center());
    move(r.topLeft());
  }
}

// Nothing of a frame stays in the application's event path once it is gone.
CMainFrame::~CMainFrame() { hold_->Set(false); }

void CMainFrame::BuildMenu() {
  QMap<QString, QMenu*> menus;
  for (const MenuCommand& c : MenuCommands()) {
    const QString title = QString::fromLatin1(c.menu);
    QMenu*& menu = menus[title];
    if (!menu) menu = menuBar()->addMenu(title);
    QAction* action = menu->addAction(QString::fromLatin1(c.text));
    action->setObjectName(QString::number(c.command));
    action->setData(c.command);
    const int command = c.command;
    connect(action, &QAction::triggered, this, [this, command] { RunCommand(command); });
    commands_.insert(c.command, action);
  }
}

void CMainFrame::BuildNavigationBar() {
  bar_->SetImageList({FrameIcon(kIconNavItem)}, true);
  bar_->SetImageList({FrameIcon(kIconNavItem)}, false);
  for (const NavFolder& f : NavFolders()) bar_->AddFolder(QString::fromLatin1(f.caption), f.number);
  for (const PageInfo& p : PageTable())
    if (p.folder >= 0) bar_->InsertItem(p.folder, p.item, QString::fromLatin1(p.itemText), 0, p.id);
  SelectFolder(0);
}

// How long the status line may lag behind the latest text.
constexpr int kStatusLineDelayMs = 16;

void CMainFrame::SetStatusText(const QString& text) {
  status_ = text;
  if (!statusTimer_.isActive()) statusTimer_.start(kStatusLineDelayMs, this);
}

QString CMainFrame::StatusText() const { return status_; }

void CMainFrame::timerEvent(QTimerEvent* event) {
  if (event->timerId() != statusTimer_.timerId()) return QMainWindow::timerEvent(event);
  statusTimer_.stop();
  statusText_->setText(status_);
}

void CMainFrame::SetBusy(bool busy) {
  busy_ = busy;
  if (busy) setCursor(Qt::WaitCursor);
  else unsetCursor();
}

void CMainFrame::Hold(bool held) {
  hold_->Set(held);
  setProperty("held", held);
}

bool CMainFrame::IsHeld() const { return hold_->IsHeld(); }

void CMainFrame::SetModeTexts(const QString& apMode, const QString& second) {
  apMode_ = apMode;
  secondMode_ = second;
  ApplyApModeRule();
}

void CMainFrame::ApplyApModeRule() {
  const bool allowed = ApModeAllowsArp(apMode_);
  bar_->SetItemSelectable(kArpFolder, kArpItem, allowed);
  if (QAction* arp = CommandAction(kCmdArp)) arp->setEnabled(allowed);
}

QAction* CMainFrame::CommandAction(int command) const { return commands_.value(command, nullptr); }

void CMainFrame::SelectFolder(int folder) {
  bar_->SetSelFolder(folder);
  selectedFolder_ = folder;
  ApplyApModeRule();
}

void CMainFrame::ShowPage(int folder, int item, const QString& title) {
  CPageHint hint{folder, item, -1, -1, title};
  view_->OnUpdate(kHintShowPage, &hint);
}

void CMainFrame::RunCommand(int command) {
  QAction* action = CommandAction(command);
  if (!action || !action->isEnabled()) return;
  switch (command) {
    case kCmdInformation:
      ShowPage(-1, -1, QString::fromLatin1(kInformationTitle));
      return;
    case kCmdClose:
      close();
      return;
    case kCmdSaveAndActive:
      SaveAndActivate();
      return;
    case kCmdDiscardChanges:
      if (CDevicePage* system = view_->Page(kSystemPageId)) system->OnFrameCommand(command);
      return;
    case kCmdAbout: {
      CAboutDlg about(this);
      about.exec();
      return;
    }
    default:
      break;
  }
  const MenuCommand* c = FindCommand(command);
  if (!c || c->folder < 0) return;
  SelectFolder(c->folder);
  ShowPage(c->folder, c->item, bar_->GetItemText(c->folder, c->item));
}

// The System page runs the command; when the AP Array page is on show it is
// read again once the System page is no longer busy.
void CMainFrame::SaveAndActivate() {
  CDevicePage* system = view_->Page(kSystemPageId);
  if (!system) return;
  system->OnFrameCommand(kCmdSaveAndActive);
  CDevicePage* apArray = view_->Page(kApArrayPageId);
  if (!apArray || !apArray->isVisible()) return;
  // Pumping messages may close the frame; nothing is touched after that.
  QPointer<CMainFrame> self(this);
  QPointer<CDevicePage> waitFor(system), refresh(apArray);
  while (waitFor && kav::win::sendMessage(waitFor, kMsgBusyQuery) != 0) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    QThread::msleep(100);
  }
  if (self && refresh) refresh->Refresh();
}

bool CMainFrame::event(QEvent* event) {
  if (event->type() == kav::win::messageType(CXTOutBarCtrl::kMsgNotify)) {
    auto* m = static_cast<kav::win::MessageEvent*>(event);
    OnNavigation(m->wParam(), reinterpret_cast<void*>(m->lParam()), &m->result);
    return true;
  }
  return QMainWindow::event(event);
}

void CMainFrame::OnNavigation(intptr_t code, void* record, intptr_t* result) {
  auto* notify = static_cast<COutBarNotify*>(record);
  if (!notify) return;
  if (code == CXTOutBarCtrl::kNotifyItemClick) {
    notify->folder = selectedFolder_;
    ShowPage(notify->folder, notify->item, notify->caption);
  } else if (code == CXTOutBarCtrl::kNotifyFolderChange) {
    if (notify->flag) selectedFolder_ = notify->item;
    ApplyApModeRule();
    *result = 1;  // let the bar open the folder
  }
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  // The window the host disabled for the module's window, the parent of
  // its "Orvane2" window, is usable again.  "Orvane2" itself is left as the
  // host keeps it.
  if (QWidget* host = kav::win::findHostWindow())
    if (QWidget* parent = host->parentWidget()) parent->setEnabled(true);
  QMainWindow::closeEvent(event);
}

void CMainFrame::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // The frame activated: the page view takes the focus.
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && !view_->isAncestorOf(focusWidget())) {
    if (CDevicePage* page = view_->CurrentPage()) page->setFocus(Qt::ActiveWindowFocusReason);
  }
}
