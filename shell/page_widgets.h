// Small makers of the widgets pages lay out by hand: a control carrying the
// object name the page's bindings and tests find it by, a grey section
// heading, a plain label at a place.
#pragma once

#include <QColor>
#include <QLabel>
#include <QPalette>
#include <QRect>
#include <QString>
#include <QWidget>

template <typename Control>
Control* Named(QWidget* parent, const QString& name) {
  auto* c = new Control(parent);
  c->setObjectName(name);
  return c;
}

template <typename Control>
Control* Named(QWidget* parent, const char* name) {
  return Named<Control>(parent, QString::fromLatin1(name));
}

// A section heading: the text on a grey band across the page.
inline QLabel* SectionHeading(QWidget* parent, const char* text, int y, int width = 560) {
  auto* l = new QLabel(QString::fromLatin1(text), parent);
  l->setAutoFillBackground(true);
  QPalette p = l->palette();
  p.setColor(QPalette::Window, QColor(200, 200, 200));
  l->setPalette(p);
  l->setGeometry(20, y, width, 22);
  return l;
}

inline QLabel* PlacedLabel(QWidget* parent, const char* text, QRect where) {
  auto* l = new QLabel(QString::fromLatin1(text), parent);
  l->setGeometry(where);
  return l;
}
