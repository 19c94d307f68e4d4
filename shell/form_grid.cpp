#include "shell/form_grid.h"

#include <QEvent>
#include <QGridLayout>
#include <QVariant>
#include <QHBoxLayout>
#include <QLabel>
#include <QWidget>

#include "shell/scroll_manager.h"

CFormGrid::CFormGrid(QWidget* parent) : grid_(new QGridLayout(parent)) {
  // The third column takes what is left over, so the rows keep to the left.
  grid_->setColumnStretch(2, 1);
}

QLabel* CFormGrid::Label(const QString& text, QWidget* control) {
  auto* l = new QLabel(text);
  l->setObjectName(QStringLiteral("label_") + control->objectName());
  // The label names the field in messages about it (FieldName).
  l->setBuddy(control);
  return l;
}

QBoxLayout* CFormGrid::Line(std::initializer_list<QWidget*> controls) {
  auto* line = new QHBoxLayout;
  for (QWidget* c : controls) line->addWidget(c);
  line->addStretch(1);
  return line;
}

QLabel* CFormGrid::Row(const QString& label, QWidget* control, int minWidth) {
  QLabel* l = Label(label, control);
  grid_->addWidget(l, row_, 0);
  Field(control, minWidth);
  return l;
}

QLabel* CFormGrid::Row(const QString& label, std::initializer_list<QWidget*> controls) {
  // The line's field is its first control that is not a caption of its own.
  QWidget* field = *controls.begin();
  for (QWidget* c : controls)
    if (!qobject_cast<QLabel*>(c)) {
      field = c;
      break;
    }
  QLabel* l = Label(label, field);
  grid_->addWidget(l, row_, 0);
  Field(controls);
  return l;
}

void CFormGrid::Field(QWidget* control, int minWidth) {
  control->setMinimumWidth(minWidth > 0 ? minWidth : kFieldWidth);
  grid_->addWidget(control, row_++, 1, Qt::AlignLeft);
}

void CFormGrid::Field(std::initializer_list<QWidget*> controls) { grid_->addLayout(Line(controls), row_++, 1); }

void CFormGrid::Wide(QWidget* control) { grid_->addWidget(control, row_++, 0, 1, 3); }

void CFormGrid::Space(int pixels) { grid_->setRowMinimumHeight(row_++, pixels); }

QWidget* PageBody(QWidget* page) {
  auto* body = new QWidget(page);
  body->setObjectName(QStringLiteral("body"));
  return body;
}

namespace {

void Fit(QWidget* body, CScrollManager* scroll) {
  body->resize(body->sizeHint().expandedTo(body->minimumSizeHint()));
  scroll->SetDisplaySize(body->width(), body->height());
  // An active layout asks again (a layout request) whenever what it holds
  // changes its needs.
  if (body->layout()) body->layout()->activate();
}

// Fits the body again whenever its layout asks: a panel that opens, a
// control that learns its font when the page is first shown.
class CBodyFitter : public QObject {
 public:
  CBodyFitter(QWidget* body, CScrollManager* scroll) : QObject(body), body_(body), scroll_(scroll) {
    body->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == body_ && event->type() == QEvent::LayoutRequest) Fit(body_, scroll_);
    return false;
  }

 private:
  QWidget* body_;
  CScrollManager* scroll_;
};

}  // namespace

void FitBody(QWidget* body, CScrollManager* scroll) {
  static const char* const kFitted = "kavBodyFitted";
  if (!body->property(kFitted).toBool()) {
    new CBodyFitter(body, scroll);
    body->setProperty(kFitted, true);
  }
  Fit(body, scroll);
}
