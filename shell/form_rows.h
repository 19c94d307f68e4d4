// Places a page's controls as the dialog templates do: a column of rows,
// each a label on the left and its control on the right, at fixed pixel
// positions (pages are not resizable forms; the scroll manager handles a
// page larger than the view).
//
//   CFormRows rows(this);                       // defaults below
//   rows.Row("Get IP From", getIpFrom_);        // label + control
//   rows.Row("IP Address", ipAddress_);
//   rows.Skip(12);
//   rows.Field(save_, 90, 28);                  // under the controls, no label
//   ScrollManager()->SetDisplaySize(600, rows.Bottom());
//
// Every row starts `step` pixels below the previous one (or its height plus
// `spacing`, when taller).  A label is a QLabel named "label_" + the
// control's object name, so tests and binders find it, and has the control
// as its buddy, so messages about the control name the field by it.
#pragma once

#include <QString>

class QLabel;
class QWidget;

class CFormRows {
 public:
  struct Layout {
    int left = 30;         // x of the labels
    int top = 30;          // y of the first row
    int labelWidth = 140;
    int fieldX = 180;      // x of the controls
    int fieldWidth = 180;
    int height = 24;       // of a control
    int step = 36;         // from the top of one row to the next
  };

  explicit CFormRows(QWidget* page);
  CFormRows(QWidget* page, const Layout& layout);

  // A label and its control on one row; returns the label.  `width` and
  // `height` 0 take the layout's.
  QLabel* Row(const QString& label, QWidget* control, int width = 0, int height = 0);
  // A control in the control column without a label.
  void Field(QWidget* control, int width = 0, int height = 0);
  // A control over the whole row from the label column.
  void Wide(QWidget* control, int width, int height = 0);
  // Moves the next row down by `pixels` more.
  void Skip(int pixels) { y_ += pixels; }

  int Y() const { return y_; }
  // The lowest edge placed so far.
  int Bottom() const { return bottom_; }
  const Layout& layout() const { return layout_; }

 private:
  void Place(QWidget* control, int x, int width, int height);

  QWidget* page_;
  Layout layout_;
  int y_;
  int bottom_ = 0;
};
