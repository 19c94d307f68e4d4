// Places a page's controls in rows of a label on the left and its control
// on the right, laid out by Qt: texts take the room their fonts need, and
// the page scrolls when the rows need more room than the view has.
//
//   QVBoxLayout* column = PageColumn(this, ScrollManager());
//   CFormGrid rows(column);
//   rows.Row("Get IP From", getIpFrom_);        // label + control
//   rows.Row("Upload :", path_, {browse_, upload_});  // more controls after it
//   rows.Heading("Language Pack Upgrade");      // a grey band across the rows
//   rows.Skip(12);
//   rows.Field(save_);                          // in the control column
//
// A label is a QLabel named "label_" + the control's object name, so tests
// and binders find it, and has the control as its buddy, so messages about
// the control name the field by it.
#pragma once

#include <QString>
#include <QVBoxLayout>
#include <QWidget>
#include <initializer_list>

class CScrollManager;
class QGridLayout;
class QLabel;

// The label of a row: named "label_" + the control's object name, with the
// control as its buddy (see above).  For rows a page lays out itself.
QLabel* FieldLabel(const QString& text, QWidget* control, QWidget* parent = nullptr);

// The one child of a page that holds its controls, laid out by its layout.
// It sits at the page's top left as large as the layout asks, and the
// page's scrollable area is that size (so the scroll manager, which moves
// the page's children, scrolls it); both follow the layout whenever a
// control is shown, hidden or changes its text.  Content that fills the
// page (a list that grows with the window) is as large as the page, or as
// the layout asks where that is more; when it is taller than the page it
// leaves the vertical scroll bar's width free, so nothing lies under the bar.
class CPageContent : public QWidget {
  Q_OBJECT
 public:
  CPageContent(QWidget* page, CScrollManager* scroll);

  void SetFillsPage(bool fills) { fills_ = fills; }
  void SetScrollManager(CScrollManager* scroll) { scroll_ = scroll; }
  // Sizes the content and the scrollable area to the page and the layout,
  // running the layout first: a page that showed or hid a part calls it to
  // be laid out at once rather than when the event loop next runs.
  void Fit();

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* page_;
  CScrollManager* scroll_;
  bool fills_ = false;
  bool fitting_ = false;
};

// Gives `page` its content with a column layout (margins 20, 12 between
// rows) and returns the column.  Widgets added to it (or to layouts inside
// it) become the content's children.  `fillsPage`: the content is at least
// as large as the page, for a list that grows with the window.
QVBoxLayout* PageColumn(QWidget* page, CScrollManager* scroll, bool fillsPage = false);

// The content of a page that builds its layout itself: a CPageContent with
// no layout yet.  FitBody, once the layout is on it, gives it the page's
// scroll manager and fits it; from then on it follows its layout as above.
QWidget* PageBody(QWidget* page);
void FitBody(QWidget* body, CScrollManager* scroll);

// A grid of rows: labels in column 0, controls from column 1 on, and a
// spare column on the right that takes the width left over, so controls
// keep their own.  Buttons keep the width their text needs; a text box in
// the control column is at least kFieldWidth wide; a list box grows with
// its longest entry whenever its entries change.
class CFormGrid {
 public:
  static constexpr int kLabelWidth = 140;  // least width of the label column
  static constexpr int kFieldWidth = 180;
  static constexpr int kSpareColumn = 9;   // rows use the columns before it
  static constexpr int kHeadingHeight = 22;

  // A grid added to `column`.
  explicit CFormGrid(QBoxLayout* column);
  // A grid that is the layout of `box` (a group box or a panel).
  explicit CFormGrid(QWidget* box);

  // A label and its control on one row, then `after` in the columns to its
  // right; returns the label.  The label is named "label_" + the control's
  // object name and has the control as its buddy, so messages about the
  // control name the field by it.
  QLabel* Row(const QString& label, QWidget* control, std::initializer_list<QWidget*> after = {});
  // A label and its control, which is at least `minWidth` wide.
  QLabel* Row(const QString& label, QWidget* control, int minWidth);
  // A label and a line of controls from the control column on (captions of
  // their own, such as "From:", among them); the label is named after, and
  // is the buddy of, the first control that is not a caption.
  QLabel* Row(const QString& label, std::initializer_list<QWidget*> line);
  // A plain label (not named after a control) with controls from the
  // control column on.
  QLabel* Text(const QString& label, std::initializer_list<QWidget*> after = {});
  // Controls in the control column and after it, without a label.
  void Field(QWidget* control, std::initializer_list<QWidget*> after = {});
  // A control in the control column, at least `minWidth` wide.
  void Field(QWidget* control, int minWidth);
  // A line of controls from the control column on, without a label.
  void Field(std::initializer_list<QWidget*> line);
  // A widget over the whole row from the label column.
  void Wide(QWidget* widget);
  // A heading on a grey band across the row, 10 below the rows before it.
  QLabel* Heading(const QString& text);
  // Moves the next row down by `pixels` more.
  void Skip(int pixels);
  // A control the page keeps but never shows: hidden, beside the rows.
  void Keep(QWidget* widget);

  QGridLayout* Grid() const { return grid_; }
  // The row the next Row, Field, Wide or Heading goes to.
  int NextRow() const { return row_; }

 private:
  void Init();
  void Put(QWidget* control, int column);
  void After(int column, std::initializer_list<QWidget*> after);

  QGridLayout* grid_;
  int row_ = 0;
};
