// Small makers of the widgets pages lay out by hand: a control carrying the
// object name the page's bindings and tests find it by, a grey section
// heading, a named push button, a plain label at a place.
#pragma once

#include <QColor>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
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

// A section heading: the text on a grey band, for a layout to place.
inline QLabel* SectionHeading(QWidget* parent, const QString& text) {
  auto* l = new QLabel(text, parent);
  l->setAutoFillBackground(true);
  QPalette p = l->palette();
  p.setColor(QPalette::Window, QColor(200, 200, 200));
  l->setPalette(p);
  return l;
}

// The same at `where`.
inline QLabel* SectionHeading(QWidget* parent, const QString& text, QRect where) {
  QLabel* l = SectionHeading(parent, text);
  l->setGeometry(where);
  return l;
}

// A section heading across the page.
inline QLabel* SectionHeading(QWidget* parent, const char* text, int y, int width = 560) {
  return SectionHeading(parent, QString::fromLatin1(text), QRect(20, y, width, 22));
}

// A push button with its object name and caption.
inline QPushButton* NamedButton(QWidget* parent, const char* name, const char* text) {
  auto* b = Named<QPushButton>(parent, name);
  b->setText(QString::fromLatin1(text));
  return b;
}

inline QLabel* PlacedLabel(QWidget* parent, const char* text, QRect where) {
  auto* l = new QLabel(QString::fromLatin1(text), parent);
  l->setGeometry(where);
  return l;
}
