#include "shell/form_rows.h"

#include <QLabel>
#include <algorithm>

CFormRows::CFormRows(QWidget* page) : CFormRows(page, Layout{}) {}

CFormRows::CFormRows(QWidget* page, const Layout& layout) : page_(page), layout_(layout), y_(layout.top) {}

void CFormRows::Place(QWidget* control, int x, int width, int height) {
  const int h = height > 0 ? height : layout_.height;
  control->setGeometry(x, y_, width > 0 ? width : layout_.fieldWidth, h);
  bottom_ = std::max(bottom_, y_ + h);
  // A taller control pushes the next row down by the same spacing.
  y_ += std::max(layout_.step, h + (layout_.step - layout_.height));
}

QLabel* CFormRows::Row(const QString& label, QWidget* control, int width, int height) {
  auto* l = new QLabel(label, page_);
  l->setObjectName(QStringLiteral("label_") + control->objectName());
  // The label names the field in messages about it (FieldName).
  l->setBuddy(control);
  l->setGeometry(layout_.left, y_, layout_.labelWidth, std::min(layout_.height, 22));
  Place(control, layout_.fieldX, width, height);
  return l;
}

void CFormRows::Field(QWidget* control, int width, int height) { Place(control, layout_.fieldX, width, height); }

void CFormRows::Wide(QWidget* control, int width, int height) { Place(control, layout_.left, width, height); }
