/*
 * Shows rows of text in a table whose rows can form groups, with clickable icons in up to two
 * action columns. Column 0 of each row stores a group value: a positive value starts a group of
 * that many rows, and a non-positive value links a following row back to the group's first row at
 * row + value. Selecting any row of a group highlights the whole group, and grid lines are drawn
 * only between groups. A left click on an action icon sends kMsgActionClick to the page, and
 * ClickedList names the list for as long as that message is being sent.
 */
#include "shell/grid_list_ctrl.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <algorithm>

#include "platform/win/messages.h"
#include "shell/grid_cell_delegate.h"

namespace {
// Role on the column-0 item that holds the group value; a row without it counts as a group of 1
// (GroupValue).
constexpr int kGroupRole = Qt::UserRole + 1;
const QColor kGridLine(233, 233, 200);
constexpr int kIconArea = 16;
constexpr int kTextRightMargin = 6;

// Counts lines, not newlines: "a\nb" gives 2, and an empty text gives 1.
int LineCount(const QString& text) { return int(text.count(u'\n')) + 1; }
}  // namespace

CGridListCtrl::CGridListCtrl(QWidget* parent) : QTableWidget(parent) {
  // Rows have a fixed height because the vertical header is hidden and set to Fixed.
  setItemDelegate(new CGridCellDelegate(this));
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Per-cell lines are drawn in PaintCell, so a line appears only where EndsGroup says a group
  // stops.
  setShowGrid(false);  // grid lines follow the groups, drawn per cell
  setWordWrap(false);
  setMouseTracking(true);
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(20);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setStretchLastSection(false);
  horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  connect(this, &QTableWidget::itemSelectionChanged, this, &CGridListCtrl::OnSelectionChanged);
}

int CGridListCtrl::InsertColumn(int column, const QString& heading, int width) {
  // A negative or too-large index appends the column at the end.
  if (column < 0 || column > columnCount()) column = columnCount();
  insertColumn(column);
  setHorizontalHeaderItem(column, new QTableWidgetItem(heading));
  // A shown column is never narrower than its heading; a width of 0 keeps
  // the column hidden.
  setColumnWidth(column, width > 0 ? std::max(width, HeadingWidth(heading)) : width);
  return column;
}

template <typename Measure>
int CGridListCtrl::CachedWidth(WidthCache& cache, const QFont& font, const QStyle* style, const QString& text,
                               Measure measure) {
  // A few hundred texts at most (the lists hold tens of rows); an unusual
  // run of different ones starts the cache afresh.
  constexpr qsizetype kKept = 512;
  // The widths depend on font and style, so a change of either clears the cache. Reaching 512
  // entries also clears it, which keeps its size bounded.
  if (cache.style != style || cache.font != font || cache.widths.size() >= kKept) {
    cache.font = font;
    cache.style = style;
    cache.widths.clear();
  }
  auto it = cache.widths.constFind(text);
  if (it != cache.widths.cend()) return *it;
  const int width = measure();
  cache.widths.insert(text, width);
  return width;
}

int CGridListCtrl::HeadingWidth(const QString& heading) const {
  const QHeaderView* header = horizontalHeader();
  // The heading's text width plus the header margin on each side.
  return CachedWidth(headingWidths_, header->font(), header->style(), heading, [&] {
    return header->fontMetrics().horizontalAdvance(heading) +
           2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
  });
}

int CGridListCtrl::CellTextWidth(int column, const QString& text) const {
  int widest = 0;
  for (const QString& line : text.split(u'\n'))
    widest = std::max(widest, CachedWidth(lineWidths_, font(), style(), line,
                                          [&] { return fontMetrics().horizontalAdvance(line); }));
  // The text starts 6 pixels into the cell (2 in column 0); as much again
  // is kept free on the right.
  return widest + (column == 0 ? 2 : 6) + kTextRightMargin;
}

void CGridListCtrl::FitColumn(int column) {
  // A hidden column (width 0) stays hidden.
  if (column < 0 || column >= columnCount() || columnWidth(column) == 0) return;
  // Starts from the current width, so fitting only widens a column and never narrows one.
  int width = columnWidth(column);
  if (const QTableWidgetItem* h = horizontalHeaderItem(column)) width = std::max(width, HeadingWidth(h->text()));
  for (int row = 0; row < rowCount(); ++row)
    if (const QTableWidgetItem* cell = item(row, column)) width = std::max(width, CellTextWidth(column, cell->text()));
  setColumnWidth(column, width);
}

int CGridListCtrl::InsertRow(int row, const QString& text) {
  if (row < 0 || row > rowCount()) row = rowCount();
  insertRow(row);
  QTableWidgetItem* item = EnsureItem(row, 0);
  item->setText(text);
  // A new row starts a group as tall as its text's line count.
  item->setData(kGroupRole, LineCount(text));
  return row;
}

int CGridListCtrl::InsertRowWithImage(int row, const QString& text, const QIcon& image) {
  row = InsertRow(row, text);
  // InsertRow always leaves an item in column 0, so item() is not null here.
  item(row, 0)->setIcon(image);
  return row;
}

void CGridListCtrl::SetCellText(int row, int column, const QString& text) {
  if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return;
  EnsureItem(row, column)->setText(text);
  // Only a row that starts a group grows: following rows keep their
  // (non-positive) link to the group's first row.
  const int value = GroupValue(row);
  // For example, a group start with value 1 that receives a 3-line text becomes 3.
  if (value > 0 && LineCount(text) > value) SetGroupValue(row, LineCount(text));
}

QString CGridListCtrl::CellText(int row, int column) const {
  const QTableWidgetItem* it = item(row, column);
  return it ? it->text() : QString();
}

void CGridListCtrl::SetCellImage(int row, int column, const QIcon& image) {
  if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return;
  EnsureItem(row, column)->setIcon(image);
}

void CGridListCtrl::DeleteRow(int row) {
  if (row >= 0 && row < rowCount()) removeRow(row);
}

void CGridListCtrl::DeleteAllRows() { setRowCount(0); }

void CGridListCtrl::SetActionColumns(int first, int second) {
  actionColumns_[0] = first;
  actionColumns_[1] = second;
  viewport()->update();
}

bool CGridListCtrl::IsActionColumn(int column) const {
  return column >= 0 && (column == actionColumns_[0] || column == actionColumns_[1]);
}

int CGridListCtrl::GroupValue(int row) const {
  const QTableWidgetItem* it = item(row, 0);
  const QVariant v = it ? it->data(kGroupRole) : QVariant();
  // A missing item or missing role reads as 1, a group of one row that ends at itself.
  return v.isValid() ? v.toInt() : 1;
}

void CGridListCtrl::SetGroupValue(int row, int value) {
  if (row < 0 || row >= rowCount()) return;
  EnsureItem(row, 0)->setData(kGroupRole, value);
  viewport()->update();
}

bool CGridListCtrl::EndsGroup(int row) const {
  // A row ends its group when it is a single row, when it is the last row, or when the next row
  // starts a new group (value > 0).
  return GroupValue(row) == 1 || row == rowCount() - 1 || GroupValue(row + 1) > 0;
}

bool CGridListCtrl::IsRowHighlighted(int row) const {
  // selected_ is the selected row from OnSelectionChanged, or -1 when nothing is selected.
  const int s = selected_;
  if (s < 0 || row < 0 || row >= rowCount()) return false;
  if (row == s) return true;
  const int value = GroupValue(row);
  // Example: row 3 has value 3, and rows 4 and 5 have -1 and -2. With row 5 selected, row 3 is lit
  // because 3 < 5 < 6, and row 4 is lit because its first row is 4 + (-1) = 3 and 5 lies in [3,
  // 6).
  if (value >= 2 && row + 1 < rowCount() && GroupValue(row + 1) <= 0)
    return s > row && s < row + value;  // first row of the selected row's group
  if (value <= 0) {                     // following row: its group starts at row + value
    const int first = row + value;
    return first >= 0 && s >= first && s < first + GroupValue(first);
  }
  return false;
}

void CGridListCtrl::SetCheckBoxes(bool on) {
  checkBoxes_ = on;
  // Creates the column-0 item for every row. Turning boxes on also resets every row to unchecked.
  for (int row = 0; row < rowCount(); ++row) {
    QTableWidgetItem* it = EnsureItem(row, 0);
    it->setFlags(on ? it->flags() | Qt::ItemIsUserCheckable : it->flags() & ~Qt::ItemIsUserCheckable);
    if (on) it->setCheckState(Qt::Unchecked);
    else it->setData(Qt::CheckStateRole, QVariant());
  }
}

bool CGridListCtrl::IsChecked(int row) const {
  const QTableWidgetItem* it = item(row, 0);
  return it && it->checkState() == Qt::Checked;
}

void CGridListCtrl::SetChecked(int row, bool checked) {
  if (row >= 0 && row < rowCount()) EnsureItem(row, 0)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void CGridListCtrl::SetRowHeight(int pixels) { verticalHeader()->setDefaultSectionSize(pixels); }

namespace {
// QPointer becomes null if the list is destroyed, so ClickedList never returns a deleted list.
QPointer<CGridListCtrl> gClickedList;
}

QObject* CGridListCtrl::NotifyTarget() const {
  // An explicitly set target takes precedence over any search of the parents.
  if (target_) return target_.data();
  // A list inside a group box or a panel still talks to its page.
  for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
    // The search stops at the enclosing window, so it never crosses into another top-level widget.
    if (w->inherits("CDevicePage")) return w;
    if (w->isWindow()) break;
  }
  // With no page found, the direct parent gets the message, and it may be null.
  return parentWidget();
}

CGridListCtrl* CGridListCtrl::ClickedList() { return gClickedList.data(); }

QTableWidgetItem* CGridListCtrl::EnsureItem(int row, int column) {
  QTableWidgetItem* it = item(row, column);
  if (!it) {
    it = new QTableWidgetItem;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Items created after SetCheckBoxes(true) get a box too, just as the existing rows did.
    if (column == 0 && checkBoxes_) flags |= Qt::ItemIsUserCheckable;
    it->setFlags(flags);
    setItem(row, column, it);
    // The check state is set after setItem so the item already belongs to the table.
    if (column == 0 && checkBoxes_) it->setCheckState(Qt::Unchecked);
  }
  return it;
}

void CGridListCtrl::OnSelectionChanged() {
  const QModelIndexList rows = selectionModel()->selectedRows();
  // The mode is single selection, so the first selected row is the only one.
  const int now = rows.isEmpty() ? -1 : rows.first().row();
  if (now == selected_) return;
  previous_ = selected_;
  selected_ = now;
  // The whole viewport is repainted because the highlight changes on rows other than the two that
  // were selected.
  viewport()->update();  // highlighting spreads over whole groups
}

QRect CGridListCtrl::ActionHitRect(const QRect& cell) const {
  // A click counts only in the 16 by 16 square at the cell's top left, where PaintActionCell draws
  // the icon.
  return QRect(cell.topLeft(), QSize(kIconArea, kIconArea));
}

bool CGridListCtrl::ShowsActionIcon(int row, int column) const {
  const QTableWidgetItem* it = item(row, column);
  return it && !it->icon().isNull();
}

void CGridListCtrl::PaintBackground(QPainter* painter, const QRect& rect, int row) const {
  painter->fillRect(rect, palette().color(IsRowHighlighted(row) ? QPalette::Highlight : QPalette::Base));
}

// The usual look of an action cell: its icon in the 16 by 16 area where a
// click counts, then its text.
void CGridListCtrl::PaintActionCell(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
  const QRect r = option.rect;
  // Unlike PaintBackground, this lights only the selected row itself and not the rest of its
  // group.
  const bool selected = index.row() == selected_;
  painter->fillRect(r, palette().color(selected ? QPalette::Highlight : QPalette::Base));
  const QTableWidgetItem* it = item(index.row(), index.column());
  if (!it) return;
  int textLeft = r.left() + 2;
  if (!it->icon().isNull()) {
    it->icon().paint(painter, ActionHitRect(r));
    // The text starts 4 pixels to the right of the icon area.
    textLeft = r.left() + kIconArea + 4;
  }
  painter->setPen(palette().color(selected ? QPalette::HighlightedText : QPalette::Text));
  painter->drawText(QRect(textLeft, r.top(), r.right() - textLeft, r.height()),
                    Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, it->text());
}

void CGridListCtrl::PaintCell(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
  const QRect r = option.rect;
  const int row = index.row(), column = index.column();
  painter->save();
  // The clip keeps multi-line text and lines inside the cell.
  painter->setClipRect(r);
  PaintBackground(painter, r, row);
  painter->setPen(palette().color(IsRowHighlighted(row) ? QPalette::HighlightedText : QPalette::Text));
  painter->setFont(option.font);
  // These offsets match the ones CellTextWidth adds, so a fitted column shows its whole text.
  const QRect textRect = r.adjusted(column == 0 ? 2 : 6, 0, 0, 0);
  painter->drawText(textRect, Qt::AlignLeft | Qt::AlignTop, index.data(Qt::DisplayRole).toString());
  painter->setPen(kGridLine);
  // Column 0 has no left line. Every other column draws a separator on its left edge.
  if (column != 0) painter->drawLine(r.topLeft(), r.bottomLeft());
  if (EndsGroup(row)) painter->drawLine(r.bottomLeft(), r.bottomRight());
  painter->restore();
}

void CGridListCtrl::mousePressEvent(QMouseEvent* event) {
  // The base class runs first, so the clicked row is already selected when the page handles the
  // click.
  QTableWidget::mousePressEvent(event);
  if (event->button() != Qt::LeftButton) return;
  const QPoint pos = event->position().toPoint();
  const QModelIndex index = indexAt(pos);
  if (!index.isValid() || !IsActionColumn(index.column())) return;
  if (!ActionHitRect(visualRect(index)).contains(pos)) return;
  // The previous value is restored after sendMessage returns, so a click handled inside another
  // list's click leaves the outer list's value in place.
  QPointer<CGridListCtrl> previous = gClickedList;
  gClickedList = this;
  // The column and row are sent as the message's two parameters.
  kav::win::sendMessage(NotifyTarget(), kMsgActionClick, index.column(), index.row());
  gClickedList = previous;
}

void CGridListCtrl::mouseMoveEvent(QMouseEvent* event) {
  QTableWidget::mouseMoveEvent(event);
  const QModelIndex index = indexAt(event->position().toPoint());
  // The hand shows anywhere over a cell that has an icon, including outside the 16 by 16 area that
  // accepts the click.
  SetHandCursor(index.isValid() && IsActionColumn(index.column()) &&
                ShowsActionIcon(index.row(), index.column()));
}

void CGridListCtrl::leaveEvent(QEvent* event) {
  // Leaving the list clears the hand cursor so it does not stay on the viewport.
  SetHandCursor(false);
  QTableWidget::leaveEvent(event);
}

void CGridListCtrl::SetHandCursor(bool on) {
  // handCursor_ tracks the current cursor, so a cursor that is already set is not set again on
  // every move.
  if (on == handCursor_) return;
  handCursor_ = on;
  if (on) viewport()->setCursor(Qt::PointingHandCursor);
  else viewport()->unsetCursor();
}
