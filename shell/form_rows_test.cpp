// A page laid out with PageColumn and CFormGrid: its scrollable area and
// its content follow the layout as controls come and go, scrolled or not,
// and the rows' labels name their fields.
#include "shell/form_rows.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <ostream>
#include <type_traits>

#include "platform/testing/qt_print.h"
#include "platform/testing/qt_wait.h"
#include "shell/device_text.h"
#include "shell/scroll_manager.h"

inline void PrintTo(const QSize& size, std::ostream* os) { *os << size.width() << 'x' << size.height(); }

namespace {

// A page 400 by 300 with a scroll manager, as CDevicePage has.
struct Page {
  explicit Page(bool fills = false) {
    widget.resize(400, 300);
    scroll.Attach(&widget);
    column = PageColumn(&widget, &scroll, fills);
    content = widget.findChild<CPageContent*>("content");
  }
  // Lets the layout's posted requests run.
  static void Settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
  }
  QWidget widget;
  CScrollManager scroll;
  QVBoxLayout* column = nullptr;
  CPageContent* content = nullptr;
};

QWidget* Block(int width, int height) {
  auto* w = new QWidget;
  w->setFixedSize(width, height);
  return w;
}

TEST(PageContent, ScrollableAreaFollowsTheRowsShown) {
  kav::testing::ensureApp();
  Page page;
  QWidget* tall = Block(200, 500);
  QWidget* small = Block(100, 50);
  page.column->addWidget(small);
  page.column->addWidget(tall);
  page.widget.show();
  Page::Settle();
  // Margins 20 all round, 12 between the rows.
  EXPECT_EQ(page.scroll.DisplaySize(), QSize(240, 20 + 50 + 12 + 500 + 20));
  EXPECT_EQ(page.content->size(), page.scroll.DisplaySize());
  EXPECT_TRUE(page.scroll.Bar(Qt::Vertical)->isVisible());

  // Scrolled, then the tall row goes: the page fits and is back at its top.
  page.scroll.OnVScroll(CScrollManager::LineDown);
  EXPECT_EQ(page.content->y(), -60);
  tall->hide();
  Page::Settle();
  EXPECT_EQ(page.scroll.DisplaySize(), QSize(140, 90));
  EXPECT_EQ(page.content->pos(), QPoint(0, 0));
  EXPECT_FALSE(page.scroll.Bar(Qt::Vertical)->isVisible());

  // Back again, while the page is hidden: shown, it scrolls once more.
  page.widget.hide();
  tall->show();
  page.widget.show();
  Page::Settle();
  EXPECT_EQ(page.scroll.DisplaySize().height(), 602);
  page.scroll.OnVScroll(CScrollManager::Bottom);
  page.scroll.OnVScroll(CScrollManager::ThumbTrack, 1000);
  EXPECT_EQ(page.content->y(), -(602 - 300));
  EXPECT_EQ(page.content->geometry().bottom(), 299) << "the last row in view";
}

TEST(PageContent, ContentThatFillsThePageGrowsWithItAndLeavesTheBarFree) {
  kav::testing::ensureApp();
  Page page(true);
  auto* list = new QWidget;
  list->setMinimumSize(100, 100);
  page.column->addWidget(list);
  page.widget.show();
  Page::Settle();
  EXPECT_EQ(page.content->size(), QSize(400, 300));
  EXPECT_EQ(list->size(), QSize(360, 260));
  EXPECT_FALSE(page.scroll.Bar(Qt::Vertical)->isVisible());
  page.widget.resize(500, 350);
  Page::Settle();
  EXPECT_EQ(list->size(), QSize(460, 310));

  // Taller than the page: as wide as the page less the bar.
  list->setMinimumSize(100, 600);
  Page::Settle();
  QScrollBar* bar = page.scroll.Bar(Qt::Vertical);
  ASSERT_TRUE(bar->isVisible());
  EXPECT_EQ(page.content->width(), 500 - bar->width());
  EXPECT_LE(page.content->geometry().right(), bar->x() - 1);
}

// A page that builds its own layout on its body: the body takes the size
// the layout asks (a text wider than the page is never cut off), the page
// scrolls to its last control, and a part shown again counts at once when
// the page fits its body, before the event loop runs.
TEST(PageContent, BodyWithThePagesOwnLayoutScrollsToItsLastControl) {
  kav::testing::ensureApp();
  QWidget page;
  page.resize(300, 200);
  CScrollManager scroll;
  scroll.Attach(&page);
  auto* top = new QLabel(QStringLiteral("A label longer than the page is wide, never cut off"));
  QWidget* tall = Block(100, 400);
  auto* bottom = new QLabel(QStringLiteral("bottom"));
  QWidget* body = PageBody(&page);
  auto* rows = new QVBoxLayout;
  rows->setSizeConstraint(QLayout::SetFixedSize);
  rows->addWidget(top);
  rows->addWidget(tall);
  rows->addWidget(bottom);
  body->setLayout(rows);
  FitBody(body, &scroll);
  page.show();
  Page::Settle();

  ASSERT_EQ(body->parentWidget(), &page);
  EXPECT_EQ(top->parentWidget(), body);
  EXPECT_GE(top->width(), top->sizeHint().width());
  EXPECT_EQ(scroll.DisplaySize(), body->size());
  EXPECT_GT(body->height(), 400);
  EXPECT_GT(body->width(), 300);
  EXPECT_TRUE(scroll.Bar(Qt::Vertical)->isVisible());

  // Scrolled to the end, the last control is in view.
  scroll.OnVScroll(CScrollManager::ThumbTrack, 10000);
  EXPECT_EQ(body->y(), -scroll.Position().y());
  const int bottomOnPage = bottom->mapTo(&page, QPoint(0, bottom->height())).y();
  EXPECT_LE(bottomOnPage, page.height());
  EXPECT_GT(bottomOnPage, 0);

  tall->hide();
  Page::Settle();
  EXPECT_EQ(scroll.DisplaySize(), body->size());
  EXPECT_LT(body->height(), 200);
  EXPECT_FALSE(scroll.Bar(Qt::Vertical)->isVisible());
  EXPECT_EQ(body->y(), 0);

  tall->show();
  FitBody(body, &scroll);
  EXPECT_GT(scroll.DisplaySize().height(), 400);
  EXPECT_EQ(scroll.DisplaySize(), body->size());
  EXPECT_TRUE(scroll.Bar(Qt::Vertical)->isVisible());
}

TEST(FormGrid, RowsNameTheirFieldsAndKeepTheirOrder) {
  kav::testing::ensureApp();
  Page page;
  auto* name = new QLineEdit;
  name->setObjectName("systemName");
  auto* button = new QPushButton("Browse");
  auto* save = new QPushButton("Save");
  CFormGrid rows(page.column);
  QLabel* label = rows.Row("System Name :", name, {button});
  rows.Skip(12);
  rows.Field(save);
  page.widget.show();
  Page::Settle();
  EXPECT_EQ(label->objectName(), "label_systemName");
  EXPECT_EQ(FieldName(name), "System Name");
  EXPECT_GE(name->width(), CFormGrid::kFieldWidth);
  // One row: label, box, button left to right; Save under the box, 12
  // further down than a row's spacing alone.
  EXPECT_LT(label->geometry().right(), name->x());
  EXPECT_LT(name->geometry().right(), button->x());
  EXPECT_EQ(save->x(), name->x());
  EXPECT_EQ(save->y() - std::max(name->geometry().bottom(), button->geometry().bottom()) - 1,
            rows.Grid()->verticalSpacing() + 12);
}

template <typename W>
W* MakeNamed(const char* name, const QString& text = {}) {
  auto* w = new W;
  w->setObjectName(name);
  if constexpr (std::is_same_v<W, QCheckBox> || std::is_same_v<W, QPushButton> || std::is_same_v<W, QLabel>)
    w->setText(text);
  return w;
}

TEST(FormGrid, LinesAndMinimumWidthsNameTheirFieldsAndCutNothingOff) {
  kav::testing::ensureApp();
  for (int points : {9, 16}) {
    SCOPED_TRACE(points);
    QWidget page;
    page.resize(300, 200);
    QFont font = page.font();
    font.setPointSize(points);
    page.setFont(font);
    CScrollManager scroll;
    scroll.Attach(&page);
    QWidget* body = PageBody(&page);
    auto* column = new QVBoxLayout(body);
    auto* form = new QWidget;
    column->addWidget(form);
    CFormGrid rows(form);
    auto* lease = MakeNamed<QLineEdit>("lease");
    auto* from = MakeNamed<QLineEdit>("from");
    auto* to = MakeNamed<QLineEdit>("to");
    auto* fromCaption = MakeNamed<QLabel>("", "From:");
    auto* toCaption = MakeNamed<QLabel>("", "To:");
    auto* on = MakeNamed<QCheckBox>("on", "Enable Daylight Saving");
    auto* save = MakeNamed<QPushButton>("save", "Save");
    QLabel* leaseLabel = rows.Row("Lease Time (60 - 31536000 sec)", lease, 100);
    QLabel* rangeLabel = rows.Row("IP Range", {fromCaption, from, toCaption, to});
    rows.Skip(12);
    rows.Wide(on);
    rows.Field(save, 90);
    // Shown later, as a panel that opens.
    auto* more = new QLineEdit;
    column->addWidget(more);
    more->hide();
    FitBody(body, &scroll);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));

    EXPECT_EQ(leaseLabel->objectName(), "label_lease");
    EXPECT_EQ(rangeLabel->objectName(), "label_from");
    EXPECT_EQ(FieldName(lease), "Lease Time (60 - 31536000 sec)");
    EXPECT_EQ(FieldName(from), "IP Range");
    for (QLabel* l : {leaseLabel, rangeLabel, fromCaption, toCaption})
      EXPECT_GE(l->width(), l->fontMetrics().horizontalAdvance(l->text())) << l->text().toStdString();
    EXPECT_GE(on->width(), on->sizeHint().width());
    EXPECT_GE(lease->width(), 100);
    EXPECT_GE(save->width(), 90);
    // The controls keep to the left of their column, one below the other.
    EXPECT_EQ(fromCaption->x(), lease->x());
    EXPECT_GT(from->y(), lease->y());
    EXPECT_GT(to->x(), from->geometry().right());
    EXPECT_GT(save->y(), on->geometry().bottom());

    // The body is as big as its layout needs; the scroll manager knows it.
    EXPECT_EQ(body->size(), body->sizeHint());
    EXPECT_EQ(scroll.DisplaySize(), body->size());
    // It follows the layout from then on: a control shown later (as a
    // panel that opens) makes it taller once the layout has asked.
    const int before = body->height();
    more->show();
    QApplication::processEvents();
    EXPECT_GT(body->height(), before);
    EXPECT_EQ(body->size(), body->sizeHint());
    EXPECT_EQ(scroll.DisplaySize(), body->size());
  }
}

}  // namespace
