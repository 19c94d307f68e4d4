// Rows laid out by Qt layouts: labels named after their controls and naming
// them in messages, no text cut off at any font size, and a page body whose
// scrollable area follows what its layout needs.
#include "shell/form_grid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <ostream>
#include <type_traits>

#include "platform/testing/qt_wait.h"
#include "shell/device_text.h"
#include "shell/scroll_manager.h"

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QSize& size, std::ostream* os) { *os << size.width() << 'x' << size.height(); }

namespace {

template <typename W>
W* Make(const char* name, const QString& text = {}) {
  auto* w = new W;
  w->setObjectName(name);
  if constexpr (std::is_same_v<W, QCheckBox> || std::is_same_v<W, QPushButton> || std::is_same_v<W, QLabel>)
    w->setText(text);
  return w;
}

TEST(FormGrid, RowsNameTheirFieldsAndCutNothingOff) {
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
    auto* lease = Make<QLineEdit>("lease");
    auto* from = Make<QLineEdit>("from");
    auto* to = Make<QLineEdit>("to");
    auto* fromCaption = Make<QLabel>("", "From:");
    auto* toCaption = Make<QLabel>("", "To:");
    auto* on = Make<QCheckBox>("on", "Enable Daylight Saving");
    auto* save = Make<QPushButton>("save", "Save");
    QLabel* leaseLabel = rows.Row("Lease Time (60 - 31536000 sec)", lease, 100);
    QLabel* rangeLabel = rows.Row("IP Range", {fromCaption, from, toCaption, to});
    rows.Space(12);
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
