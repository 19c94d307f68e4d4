// The pages in the window (850 by 650 pixels) against a simulated access
// point, as the operator sees them: a page taller or wider than the view
// scrolls to every one of its controls, its scroll bar is drawn the right
// way up, the wheel and the mouse on the bar bring each Save button wholly
// into view; texts that used to be cut off fit, as the fonts measure them,
// and on a page laid out by Qt no control is cut off or covers another.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QWheelEvent>
#include <functional>

#include "pages/network/arp_page.h"
#include "pages/network/time_page.h"
#include "pages/network/vlan_page.h"
#include "pages/wireless/macfilter_page.h"
#include "pages/wireless/multissid_page.h"
#include "pages/testing/page_fixture.h"
#include "platform/testing/qt_wait.h"
#include "shell/device_page.h"
#include "shell/form_rows.h"
#include "shell/grid_list_ctrl.h"
#include "shell/mac_edit.h"
#include "shell/page_table.h"
#include "shell/scroll_manager.h"
#include "shell/shell_ui_recorder.h"
#include "shell/test_shots.h"

namespace {

using kav::pages::testing::WindowFixture;
using kav::sim::testing::SimProcess;

// Visible direct children of the page, in content coordinates (the page's
// own scroll bars and windows of their own left out).
QRect ContentExtent(CDevicePage* page) {
  CScrollManager* sm = page->ScrollManager();
  QRect extent;
  for (QObject* o : page->children()) {
    auto* c = qobject_cast<QWidget*>(o);
    if (!c || c->isWindow() || !c->isVisibleTo(page) || c == sm->Bar(Qt::Vertical) || c == sm->Bar(Qt::Horizontal))
      continue;
    extent |= c->geometry().translated(sm->Position());
  }
  return extent;
}

// The part of the page not covered by its scroll bars.
QRect Viewport(CDevicePage* page) {
  CScrollManager* sm = page->ScrollManager();
  QScrollBar* v = sm->Bar(Qt::Vertical);
  QScrollBar* h = sm->Bar(Qt::Horizontal);
  return QRect(0, 0, page->width() - (v->isVisible() ? v->width() : 0),
               page->height() - (h->isVisible() ? h->height() : 0));
}

QList<QPushButton*> SaveButtons(CDevicePage* page) {
  QList<QPushButton*> out;
  for (QPushButton* b : page->findChildren<QPushButton*>())
    if (b->isVisibleTo(page) && b->text() == QLatin1String("Save")) out << b;
  return out;
}

// Where the bar draws its thumb between its arrow buttons: whether the rows
// drawn darker than the groove's lightest row touch the groove's start and
// its end.
struct DrawnThumb {
  bool atStart = false, atEnd = false, drawn = false;
};
DrawnThumb ThumbOf(QScrollBar* bar) {
  const QImage image = bar->grab().toImage();
  const int x = image.width() / 2, first = bar->width() + 1, last = image.height() - bar->width() - 2;
  int lightest = 0;
  for (int y = first; y <= last; ++y) lightest = std::max(lightest, image.pixelColor(x, y).lightness());
  auto dark = [&](int y) { return image.pixelColor(x, y).lightness() < lightest - 20; };
  DrawnThumb t;
  for (int y = first; y <= last; ++y) t.drawn = t.drawn || dark(y);
  t.atStart = dark(first);
  t.atEnd = dark(last);
  return t;
}

void Wheel(CDevicePage* page, int notches) {
  // Over whatever the page shows at that point: a widget that does not take
  // the wheel leaves it to its parent, up to the page, as Qt hands on a
  // real wheel event (one sent by a test would stop at the first widget).
  const QPoint at(Viewport(page).width() - 10, Viewport(page).height() / 2);
  for (QWidget* w = page->childAt(at) ? page->childAt(at) : page; w; w = w == page ? nullptr : w->parentWidget()) {
    QWheelEvent wheel(QPointF(w->mapFrom(page, at)), QPointF(page->mapToGlobal(at)), QPoint(),
                      QPoint(0, -120 * notches), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // As Qt hands on a real one: on when the widget did not take it (a
    // disabled one leaves it accepted but reports it was not handled).
    if (QApplication::sendEvent(w, &wheel) && wheel.isAccepted()) return;
  }
}

// Where a button is on the page now, however deep among the page's
// widgets (a tab, a panel, the laid-out body).
QRect OnPage(CDevicePage* page, QWidget* w) { return QRect(w->mapTo(page, QPoint(0, 0)), w->size()); }

// The Save buttons wholly in view now.

QSet<QPushButton*> SavesInView(CDevicePage* page) {
  QSet<QPushButton*> in;
  for (QPushButton* save : SaveButtons(page))
    if (Viewport(page).contains(OnPage(page, save))) in << save;
  return in;
}

void ExpectEverySave(CDevicePage* page, const QSet<QPushButton*>& seen, const char* how) {
  for (QPushButton* save : SaveButtons(page))
    EXPECT_TRUE(seen.contains(save)) << how << ": a Save at "
                                     << OnPage(page, save).y() + page->ScrollManager()->Position().y()
                                     << " of the content never wholly in view";
}

// The controls a page placed itself: children of its content and of the
// group boxes and plain panels in it, not the parts of a list or a box.
bool PlacedByPage(const QWidget* w) {
  const QWidget* parent = w->parentWidget();
  return qobject_cast<const CPageContent*>(parent) || qobject_cast<const QGroupBox*>(parent) ||
         parent->metaObject() == &QWidget::staticMetaObject;
}

QString Describe(const QWidget* w) {
  const QVariant text = w->property("text");
  return QStringLiteral("%1 \"%2\" (%3)")
      .arg(w->objectName(), text.isValid() ? text.toString() : QString(), w->metaObject()->className());
}

// A page laid out by Qt layouts, in its current state: every control it
// shows has at least the size its text and frame need, lies within its
// parent and covers no other control beside it.
void ExpectLaidOutWhole(CDevicePage* page) {
  auto* content = page->findChild<CPageContent*>(QString(), Qt::FindDirectChildrenOnly);
  if (!content) return;
  // As the operator sees it: after the layouts ran for what the read changed.
  for (int i = 0; i < 3; ++i) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  QList<QWidget*> shown;
  for (QWidget* w : content->findChildren<QWidget*>())
    if (!w->isWindow() && w->isVisibleTo(page) && PlacedByPage(w)) shown << w;
  for (QWidget* w : shown) {
    const QSize need = w->minimumSizeHint();
    EXPECT_GE(w->width(), need.width()) << Describe(w).toStdString() << " cut off";
    EXPECT_GE(w->height(), need.height()) << Describe(w).toStdString() << " cut off";
    if (auto* box = qobject_cast<QComboBox*>(w)) {
      // Whichever entry is chosen, it shows whole.
      QStyleOptionComboBox option;
      option.initFrom(box);
      option.editable = box->isEditable();
      const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
      for (int i = 0; i < box->count(); ++i)
        EXPECT_LE(box->fontMetrics().horizontalAdvance(box->itemText(i)), field.width())
            << Describe(w).toStdString() << " cuts off " << box->itemText(i).toStdString();
    }
    EXPECT_TRUE(w->parentWidget()->rect().contains(w->geometry())) << Describe(w).toStdString() << " outside "
                                                                  << Describe(w->parentWidget()).toStdString();
    for (QWidget* other : shown)
      if (other != w && other->parentWidget() == w->parentWidget() && !w->isAncestorOf(other)) {
        EXPECT_FALSE(w->geometry().intersects(other->geometry()))
            << Describe(w).toStdString() << " over " << Describe(other).toStdString();
      }
  }
}

// A page laid out with Qt layouts shows every label and button text whole.
void ExpectTextsWhole(CDevicePage* page) {
  auto* content = page->findChild<CPageContent*>(QString(), Qt::FindDirectChildrenOnly);
  if (!content) return;
  for (QLabel* l : content->findChildren<QLabel*>())
    if (l->isVisibleTo(page) && !l->wordWrap() && !l->text().isEmpty()) {
      EXPECT_GE(l->width(), l->sizeHint().width()) << "cut off: " << l->text().toStdString();
    }
  for (QAbstractButton* b : content->findChildren<QAbstractButton*>())
    if (b->isVisibleTo(page) && !b->text().isEmpty() && !qobject_cast<QTabBar*>(b->parentWidget())) {
      EXPECT_GE(b->width(), b->sizeHint().width()) << "cut off: " << b->text().toStdString();
    }
}

// Checks one page in its current state; `name` names it in messages.
void ExpectScrollsToEverything(CDevicePage* page, const std::string& name) {
  SCOPED_TRACE(name);
  ExpectLaidOutWhole(page);
  ExpectTextsWhole(page);
  CScrollManager* sm = page->ScrollManager();
  sm->OnVScroll(CScrollManager::ThumbTrack, 0);
  sm->OnHScroll(CScrollManager::ThumbTrack, 0);
  const QRect extent = ContentExtent(page);
  QScrollBar* bar = sm->Bar(Qt::Vertical);
  if (extent.bottom() >= page->height()) {
    EXPECT_GE(sm->DisplaySize().height(), extent.bottom() + 1) << "controls below the scrollable area";
    ASSERT_TRUE(bar->isVisible()) << "taller than the view without a scroll bar";
    EXPECT_EQ(bar->value(), 0);
    const DrawnThumb t = ThumbOf(bar);
    EXPECT_TRUE(t.atStart && !t.atEnd) << "the page shows its top: the thumb is drawn at the top";
  }
  if (extent.right() >= page->width()) {
    EXPECT_GE(sm->DisplaySize().width(), extent.right() + 1) << "controls right of the scrollable area";
  }
  const QSet<QPushButton*> atTop = SavesInView(page);
  if (!bar->isVisible()) {
    ExpectEverySave(page, atTop, "no scrolling");
    return;
  }

  // The wheel, one notch at a time, down to the end.
  for (int i = 0; i < 100 && bar->value() < bar->maximum(); ++i) Wheel(page, 1);
  EXPECT_EQ(bar->value(), bar->maximum());
  EXPECT_EQ(sm->Position().y(), bar->value());
  ExpectEverySave(page, atTop | SavesInView(page), "wheel");
  const DrawnThumb t = ThumbOf(bar);
  EXPECT_TRUE(t.atEnd && !t.atStart) << "scrolled to the end: the thumb is drawn at the bottom";

  // The mouse: clicks on the bar below its thumb page down to the end.
  sm->OnVScroll(CScrollManager::ThumbTrack, 0);
  const QPoint belowThumb(bar->width() / 2, bar->height() - bar->width() - 3);
  for (int i = 0; i < 100 && bar->value() < bar->maximum(); ++i) QTest::mouseClick(bar, Qt::LeftButton, {}, belowThumb);
  EXPECT_EQ(bar->value(), bar->maximum());
  EXPECT_EQ(sm->Position().y(), bar->value());
  ExpectEverySave(page, atTop | SavesInView(page), "mouse");
}

class Layout : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    kav::testing::ensureApp();
    // The longest SSID a device keeps, in wide letters.
    sim_ = new SimProcess(1, "[*]\nband_count = 2\nxml.arp/enable = 1\nxml.wlan/inf[id=1]/ssid = " +
                                 std::string(32, 'W') + "\n");
  }
  static void TearDownTestSuite() {
    delete sim_;
    sim_ = nullptr;
  }
  static SimProcess* sim_;
};
SimProcess* Layout::sim_ = nullptr;

TEST_F(Layout, EveryPageScrollsToEveryControl) {
  WindowFixture w(*sim_);
  CShellUiRecorder ui;
  w.Show();
  ASSERT_EQ(w.frame()->size(), QSize(850, 650));
  for (const PageInfo& info : PageTable()) {
    CDevicePage* page = info.id == kHomePageId ? w.frame()->View()->Page(kHomePageId) : w.OpenPage(info.id);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->size(), w.frame()->View()->size() - QSize(0, 20)) << info.title << ": a page keeps the view's size";
    ExpectScrollsToEverything(page, info.title);
  }

  // Pages that grow: the basic wireless page in every operation mode, the
  // admin page with each panel open, the AP array page with every group.
  CDevicePage* wireless = w.OpenPage(kWirelessPageId);
  auto* mode = wireless->findChild<QComboBox*>("mode");
  for (int m = 0; m < mode->count(); ++m) {
    mode->setCurrentIndex(m);
    emit mode->activated(m);
    ExpectScrollsToEverything(wireless, "wireless, " + mode->itemText(m).toStdString());
  }
  CDevicePage* admin = w.OpenPage(kAdminPageId);
  for (QCheckBox* title : admin->findChildren<QCheckBox*>("panelTitle")) {
    if (!title->isVisibleTo(admin)) continue;
    title->setChecked(true);
    ExpectScrollsToEverything(admin, "admin, " + title->text().toStdString());
  }
  CDevicePage* array = w.OpenPage(kApArrayPageId);
  for (int g = 0; g < 5; ++g)
    if (auto* header = array->findChild<QCheckBox*>(QStringLiteral("syncGroup%1").arg(g))) header->setChecked(true);
  ExpectScrollsToEverything(array, "AP array, every group open");
  // The log page's settings tab, with its Save.
  CDevicePage* log = w.OpenPage(kLogPageId);
  log->findChild<QTabBar*>("233")->setCurrentIndex(1);
  ExpectScrollsToEverything(log, "log, settings");
  SaveShot(w.frame(), "log_settings");
}

// Screenshots for a person to look at: the basic wireless and the multi-SSID
// pages scrolled down to their Save buttons and below.
TEST_F(Layout, WirelessAndMultiSsidPagesScrolledToTheirSave) {
  WindowFixture w(*sim_);
  CShellUiRecorder ui;
  w.Show();
  CDevicePage* wireless = w.OpenPage(kWirelessPageId);
  Wheel(wireless, 20);
  ExpectEverySave(wireless, SavesInView(wireless), "wireless");
  SaveShot(w.frame(), "wireless_page_scrolled_to_save");

  // Multi-SSID with an additional SSID on WPA-Enterprise: the security
  // panel makes the page taller than the view.
  auto* page = w.Open<CMultiSsidPage>(kMultiSsidPageId);
  page->findChild<QCheckBox*>("enableMultiSsid")->click();
  auto* index = page->findChild<QComboBox*>("ssidIndex");
  index->setCurrentIndex(1);
  emit index->activated(1);
  auto* security = page->findChild<QComboBox*>("security");
  security->setCurrentText("WPA-Enterprise");
  emit security->activated(security->currentIndex());
  ExpectScrollsToEverything(page, "multi-SSID, WPA-Enterprise");
  // Its Save sits above the SSID panel: scrolled down far enough to show
  // Save with the whole security panel below it.
  page->ScrollManager()->OnVScroll(CScrollManager::ThumbTrack, 0);
  auto* save = page->findChild<QPushButton*>("save");
  for (int i = 0; i < 20 && OnPage(page, save).y() >= 70; ++i) Wheel(page, 1);
  EXPECT_TRUE(SavesInView(page).contains(save))
      << OnPage(page, save).y() << " " << page->ScrollManager()->Position().y();
  SaveShot(w.frame(), "multissid_page_scrolled_to_save");
}

// Texts that were cut off, measured with the fonts they are drawn in.
TEST_F(Layout, TextsFitTheirWidgets) {
  WindowFixture w(*sim_);
  CShellUiRecorder ui;
  w.Show();
  auto headingFits = [](CGridListCtrl* list, const QString& heading) {
    for (int c = 0; c < list->columnCount(); ++c) {
      if (list->horizontalHeaderItem(c)->text() != heading) continue;
      const QHeaderView* h = list->horizontalHeader();
      const int margin = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
      EXPECT_GE(h->sectionSize(c), h->fontMetrics().horizontalAdvance(heading) + 2 * margin) << heading.toStdString();
      return;
    }
    ADD_FAILURE() << "no column " << heading.toStdString();
  };
  headingFits(w.Open<CVlanPage>(kVlanPageId)->findChild<CGridListCtrl*>("vlanList"), "VLAN Name");
  headingFits(w.Open<CArpPage>(kArpPageId)->findChild<CGridListCtrl*>("gatewayList"), "Gateway MAC Address");

  // Every time zone, whichever is chosen, in the box's text area.
  auto* zone = w.Open<CTimePage>(kTimePageId)->findChild<QComboBox*>("timeZone");
  QStyleOptionComboBox option;
  option.initFrom(zone);
  option.editable = false;
  const QRect text = zone->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, zone);
  for (int i = 0; i < zone->count(); ++i)
    EXPECT_LE(zone->fontMetrics().horizontalAdvance(zone->itemText(i)), text.width()) << zone->itemText(i).toStdString();
  EXPECT_LE(zone->geometry().right(), zone->parentWidget()->width()) << "the box within its panel";

  // The filter page's MAC box holds a whole address.
  auto* mac = w.Open<CMacFilterPage>(kMacFilterPageId)->findChild<CMacEdit*>("aclMac");
  QTest::mouseClick(mac, Qt::LeftButton);
  EXPECT_GE(mac->width(), mac->WholeAddressWidth());

  // Multi-SSID names up to 32 characters are shown whole in the list.
  auto* multi = w.Open<CMultiSsidPage>(kMultiSsidPageId);
  auto* list = multi->findChild<CGridListCtrl*>("ssidList");
  ASSERT_GT(list->rowCount(), 0);
  EXPECT_EQ(list->CellText(0, 1), QString(32, u'W'));
  for (int r = 0; r < list->rowCount(); ++r)
    for (int c = 0; c < CMultiSsidPage::kEditColumn; ++c)
      EXPECT_GE(list->columnWidth(c), list->CellTextWidth(c, list->CellText(r, c))) << r << "," << c;
}

}  // namespace
