// Lays a page's controls out with Qt layouts instead of pixel positions: a
// column of rows, each a label on the left and its control (or a line of
// controls) on the right.  The label column is as wide as its longest text
// needs and every control at least its own size hint, so no text is cut
// off whatever the font.
//
//   QWidget* body = PageBody(this);             // the page's scrolled content
//   auto* column = new QVBoxLayout(body);
//   auto* group = new QGroupBox("DHCP Server Control");
//   column->addWidget(group);
//   CFormGrid rows(group);
//   rows.Row("Function Enable/Disable ", enable_);
//   rows.Row("IP Range", {from_, to_, add_});   // one line, the first names it
//   rows.Field(save_);                          // under the controls, no label
//   FitBody(body, ScrollManager());             // follows the body's size from then on
//
// A label is a QLabel named "label_" + the control's object name, so tests
// and binders find it, and has the control as its buddy, so messages about
// the control name the field by it.
#pragma once

#include <QString>
#include <initializer_list>

class CScrollManager;
class QBoxLayout;
class QGridLayout;
class QLabel;
class QWidget;

class CFormGrid {
 public:
  // Puts a grid layout on `parent`.
  explicit CFormGrid(QWidget* parent);

  // A label and its control; the control is at least `minWidth` wide
  // (0: the default field width).  Returns the label.
  QLabel* Row(const QString& label, QWidget* control, int minWidth = 0);
  // A label and a line of controls, left to right (captions of their own,
  // such as "From:", among them); the label is the first other control's.
  QLabel* Row(const QString& label, std::initializer_list<QWidget*> controls);
  // A control in the control column without a label.
  void Field(QWidget* control, int minWidth = 0);
  // A line of controls in the control column without a label.
  void Field(std::initializer_list<QWidget*> controls);
  // A control across both columns.
  void Wide(QWidget* control);
  // Empty space of `pixels` before the next row.
  void Space(int pixels);

  QGridLayout* Grid() const { return grid_; }
  static constexpr int kFieldWidth = 180;

 private:
  QLabel* Label(const QString& text, QWidget* control);
  QBoxLayout* Line(std::initializer_list<QWidget*> controls);

  QGridLayout* grid_;
  int row_ = 0;
};

// A page's content as one child widget, laid out by Qt layouts; the page's
// scroll manager moves it.
QWidget* PageBody(QWidget* page);
// Sizes `body` to what its layout needs and makes that the scrollable area,
// now and whenever the layout's needs change (a panel that opens, a control
// that learns its font when the page is first shown).
void FitBody(QWidget* body, CScrollManager* scroll);
