// A page laid out with Qt layouts scrolls as far as its controls reach, and
// follows them when a part of the page is shown or hidden.
#include "shell/page_layout.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>

#include "platform/testing/qt_wait.h"
#include "shell/scroll_manager.h"

namespace {

TEST(PageLayout, ScrollsToEveryControlAndFollowsWhatIsShown) {
  kav::testing::ensureApp();
  QWidget page;
  page.resize(300, 200);
  CScrollManager scroll;
  scroll.Attach(&page);
  auto* top = new QLabel(QStringLiteral("A label longer than the page is wide, never cut off"));
  auto* tall = new QLabel(QStringLiteral("tall"));
  tall->setFixedHeight(400);
  auto* bottom = new QLabel(QStringLiteral("bottom"));
  auto* rows = new QVBoxLayout;
  rows->addWidget(top);
  rows->addWidget(tall);
  rows->addWidget(bottom);
  QWidget* content = SetPageLayout(&page, &scroll, rows);
  page.show();
  QApplication::processEvents();

  ASSERT_EQ(content->parentWidget(), &page);
  EXPECT_EQ(content->objectName(), "pageContent");
  EXPECT_EQ(top->parentWidget(), content);
  EXPECT_GE(top->width(), top->sizeHint().width());
  EXPECT_EQ(scroll.DisplaySize(), content->size());
  EXPECT_GT(content->height(), 400);
  EXPECT_GT(content->width(), 300);
  EXPECT_TRUE(scroll.Bar(Qt::Vertical)->isVisible());

  // Scrolling moves the content; the last control comes into view.
  scroll.OnVScroll(CScrollManager::ThumbTrack, 10000);
  EXPECT_EQ(content->y(), -scroll.Position().y());
  const int bottomOnPage = bottom->mapTo(&page, QPoint(0, bottom->height())).y();
  EXPECT_LE(bottomOnPage, page.height());
  EXPECT_GT(bottomOnPage, 0);

  // The tall part hidden: the content fits, the bar goes and the page is
  // back at its top.
  tall->hide();
  QApplication::processEvents();
  EXPECT_EQ(scroll.DisplaySize(), content->size());
  EXPECT_LT(content->height(), 200);
  EXPECT_FALSE(scroll.Bar(Qt::Vertical)->isVisible());
  EXPECT_EQ(content->y(), 0);

  // Shown again: taller than the page once more, at once when asked.
  tall->show();
  UpdatePageLayout(content, &scroll);
  EXPECT_GT(scroll.DisplaySize().height(), 400);
  EXPECT_EQ(scroll.DisplaySize(), content->size());
  EXPECT_TRUE(scroll.Bar(Qt::Vertical)->isVisible());
}

}  // namespace
