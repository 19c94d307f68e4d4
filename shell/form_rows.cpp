#include "shell/form_rows.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "shell/page_widgets.h"
#include "shell/scroll_manager.h"

QLabel* FieldLabel(const QString& text, QWidget* control, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(QStringLiteral("label_") + control->objectName());
  // The label names the field in messages about it (FieldName).
  l->setBuddy(control);
  return l;
}

CPageContent::CPageContent(QWidget* page, CScrollManager* scroll) : QWidget(page), page_(page), scroll_(scroll) {
  setObjectName(QStringLiteral("content"));
  page->installEventFilter(this);
}

void CPageContent::Fit() {
  if (fitting_ || !layout()) return;
  fitting_ = true;
  // Runs the layout now for what changed since it last ran, so a caller
  // that shows or hides a part gets the new size at once.
  layout()->activate();
  const QSize want = sizeHint().expandedTo(minimumSizeHint());
  QSize size = want;
  if (fills_) {
    // As wide and tall as the page, less the vertical bar's width when the
    // rows need more height than the page has: nothing lies under the bar.
    int width = std::max(page_->width(), want.width());
    if (want.height() > page_->height() && scroll_)
      width = std::max(page_->width() - scroll_->BarThickness(Qt::Vertical), want.width());
    size = QSize(width, std::max(page_->height(), want.height()));
  }
  resize(size);
  if (scroll_) scroll_->SetDisplaySize(want.width(), want.height());
  fitting_ = false;
}

bool CPageContent::event(QEvent* event) {
  const bool done = QWidget::event(event);
  // The layout asks for another size (a control was shown, hidden or
  // changed), or gave the content one as it showed a control.
  if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize) Fit();
  return done;
}

bool CPageContent::eventFilter(QObject* watched, QEvent* event) {
  if (watched == page_) {
    switch (event->type()) {
      case QEvent::Resize:
      case QEvent::Show:
      case QEvent::LayoutRequest:
        Fit();
        break;
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

QVBoxLayout* PageColumn(QWidget* page, CScrollManager* scroll, bool fillsPage) {
  auto* content = new CPageContent(page, scroll);
  content->SetFillsPage(fillsPage);
  auto* column = new QVBoxLayout(content);
  // The layout sizes the content itself whenever it runs, which Qt does at
  // once when a control is shown: no moment with the rows squeezed.
  column->setSizeConstraint(fillsPage ? QLayout::SetMinimumSize : QLayout::SetFixedSize);
  column->setContentsMargins(20, 20, 20, 20);
  column->setSpacing(12);
  return column;
}

QWidget* PageBody(QWidget* page) { return new CPageContent(page, nullptr); }

void FitBody(QWidget* body, CScrollManager* scroll) {
  auto* content = qobject_cast<CPageContent*>(body);
  if (!content) return;
  content->SetScrollManager(scroll);
  content->Fit();
}

CFormGrid::CFormGrid(QBoxLayout* column) : grid_(new QGridLayout) {
  column->addLayout(grid_);
  Init();
}

CFormGrid::CFormGrid(QWidget* box) : grid_(new QGridLayout(box)) { Init(); }

void CFormGrid::Init() {
  grid_->setColumnMinimumWidth(0, kLabelWidth);
  grid_->setColumnStretch(kSpareColumn, 1);
  grid_->setHorizontalSpacing(10);
  grid_->setVerticalSpacing(8);
}

// A button keeps its own width; text boxes and lists fill their column.  A
// list box grows with its longest entry, whenever its entries change, so
// none is cut off.
void CFormGrid::Put(QWidget* control, int column) {
  if (auto* box = qobject_cast<QComboBox*>(control)) box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  grid_->addWidget(control, row_, column, qobject_cast<QAbstractButton*>(control) ? Qt::AlignLeft : Qt::Alignment());
}

void CFormGrid::After(int column, std::initializer_list<QWidget*> after) {
  for (QWidget* w : after) Put(w, column++);
  ++row_;
}

QLabel* CFormGrid::Row(const QString& label, QWidget* control, std::initializer_list<QWidget*> after) {
  QLabel* l = FieldLabel(label, control);
  grid_->addWidget(l, row_, 0);
  Field(control, after);
  return l;
}

QLabel* CFormGrid::Row(const QString& label, QWidget* control, int minWidth) {
  control->setMinimumWidth(minWidth);
  return Row(label, control);
}

QLabel* CFormGrid::Row(const QString& label, std::initializer_list<QWidget*> line) {
  QWidget* field = *line.begin();
  for (QWidget* c : line)
    if (!qobject_cast<QLabel*>(c)) {
      field = c;
      break;
    }
  QLabel* l = FieldLabel(label, field);
  grid_->addWidget(l, row_, 0);
  After(1, line);
  return l;
}

void CFormGrid::Field(QWidget* control, int minWidth) {
  control->setMinimumWidth(minWidth);
  Put(control, 1);
  ++row_;
}

void CFormGrid::Field(std::initializer_list<QWidget*> line) { After(1, line); }

QLabel* CFormGrid::Text(const QString& label, std::initializer_list<QWidget*> after) {
  auto* l = new QLabel(label);
  grid_->addWidget(l, row_, 0);
  After(1, after);
  return l;
}

void CFormGrid::Field(QWidget* control, std::initializer_list<QWidget*> after) {
  if (qobject_cast<QLineEdit*>(control)) control->setMinimumWidth(std::max(control->minimumWidth(), kFieldWidth));
  Put(control, 1);
  After(2, after);
}

void CFormGrid::Wide(QWidget* widget) {
  grid_->addWidget(widget, row_++, 0, 1, kSpareColumn);
}

QLabel* CFormGrid::Heading(const QString& text) {
  // A section below rows starts a little further down.
  if (row_ > 0) Skip(10);
  QLabel* heading = HeadingBand(text);
  heading->setMinimumHeight(kHeadingHeight);
  Wide(heading);
  return heading;
}

void CFormGrid::Keep(QWidget* widget) {
  widget->hide();
  widget->setParent(grid_->parentWidget());
}

void CFormGrid::Skip(int pixels) {
  // An empty row adds its height and no spacing of its own.
  grid_->setRowMinimumHeight(row_++, std::max(0, pixels));
}
