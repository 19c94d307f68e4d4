#include "shell/mac_edit.h"

#include <QClipboard>
#include <algorithm>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionFrame>

#include "shell/text_checks.h"

namespace {

const QString kZeroMac = QStringLiteral("00:00:00:00:00:00");

bool IsSeparatorPos(int pos) { return pos % 3 == 2 && pos < CMacEdit::kLength; }

}  // namespace

CMacEdit::CMacEdit(QWidget* parent) : QLineEdit(parent) {
  setMaxLength(kLength);
  setAcceptDrops(false);  // a drop would insert text past the fixed form
  setAttribute(Qt::WA_InputMethodEnabled, false);
  setMinimumWidth(WholeAddressWidth());
}

int CMacEdit::WholeAddressWidth() const {
  // The widest address: each digit the widest hexadecimal digit of the font.
  const QFontMetrics fm = fontMetrics();
  QChar widest = u'0';
  for (QChar c : QStringLiteral("0123456789ABCDEF"))
    if (fm.horizontalAdvance(c) > fm.horizontalAdvance(widest)) widest = c;
  QString address;
  for (int i = 0; i < 6; ++i) address += (i ? QStringLiteral(":") : QString()) + QString(2, widest);
  // The line edit's own margin (2 pixels each side), its text margins and
  // the caret after the last digit, then the frame the style adds.
  const QMargins margins = textMargins();
  const QSize text(fm.horizontalAdvance(address) + 2 * 2 + margins.left() + margins.right() + 1, fm.height());
  QStyleOptionFrame option;
  initStyleOption(&option);
  return style()->sizeFromContents(QStyle::CT_LineEdit, &option, text, this).width();
}

void CMacEdit::changeEvent(QEvent* event) {
  QLineEdit::changeEvent(event);
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
    setMinimumWidth(WholeAddressWidth());
}

void CMacEdit::SetMac(const QString& text) {
  if (text.isEmpty()) return setText(kZeroMac);
  if (text == QLatin1String("000000000000")) return setText(QString());
  if (text.contains(u':')) return setText(text.toUpper());
  QString out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (i > 0 && i % 2 == 0) out += u':';
    out += text[i];
  }
  setText(out.toUpper());
}

QString CMacEdit::Compact() const {
  return text().isEmpty() ? QStringLiteral("000000000000") : MacToCompact(text());
}

void CMacEdit::InitIfEmpty() {
  if (!text().isEmpty()) return;
  setMaxLength(kLength);  // (before placing the caret: it re-sets the text)
  setText(kZeroMac);
  setCursorPosition(0);  // typing starts at the first digit
  resize(110, 20);  // never narrower than a whole address (the minimum width)
}

void CMacEdit::mousePressEvent(QMouseEvent* event) {
  InitIfEmpty();
  QLineEdit::mousePressEvent(event);
}

void CMacEdit::keyPressEvent(QKeyEvent* event) {
  InitIfEmpty();
  if (event == QKeySequence::Paste) return Paste();
  if (event == QKeySequence::Cut) return Cut();
  if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) return DeleteKey(false);
  if (event->key() == Qt::Key_Backspace && event->modifiers() == Qt::NoModifier) return DeleteKey(true);
  const QString typed = event->text();
  const bool command = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  // Text that a plain line edit would insert: printable characters, and
  // also invisible format characters (a soft hyphen, a zero-width joiner)
  // or several characters at once from an input method.  Only its
  // hexadecimal digits are typed; inserting the rest would break the form.
  const bool text = !typed.isEmpty() && std::none_of(typed.begin(), typed.end(), [](QChar c) {
    return c.category() == QChar::Other_Control;
  });
  if (!command && text) {
    for (QChar c : typed)
      if (IsHexDigit(c)) TypeDigit(c);
    return;  // other characters are ignored
  }
  QLineEdit::keyPressEvent(event);
}

void CMacEdit::TypeDigit(QChar digit) {
  int pos = hasSelectedText() ? selectionStart() : cursorPosition();
  if (pos >= kLength) return;
  if (IsSeparatorPos(pos)) ++pos;
  QString t = text();
  if (t.size() < kLength) t += kZeroMac.mid(t.size());  // a short text set by a page
  t[pos] = digit.toUpper();
  ++pos;
  if (IsSeparatorPos(pos)) ++pos;
  setText(t);
  setCursorPosition(pos);
}

void CMacEdit::ZeroRange(int from, int to) {
  QString t = text();
  for (int i = std::max(0, from); i < std::min<int>(to, t.size()); ++i)
    if (!IsSeparatorPos(i)) t[i] = u'0';
  setText(t);
}

void CMacEdit::DeleteKey(bool backspace) {
  if (hasSelectedText()) {
    const int from = selectionStart();
    ZeroRange(from, from + int(selectedText().size()));
    setCursorPosition(from);
    return;
  }
  int pos = cursorPosition();
  if (backspace) {
    if (pos == 0) return;
    --pos;
    ZeroRange(pos, pos + 1);
    setCursorPosition(pos);
  } else {
    if (pos >= text().size()) return;
    ZeroRange(pos, pos + 1);
    setCursorPosition(pos + 1);
  }
}

void CMacEdit::Paste() {
  const QString clip = QGuiApplication::clipboard()->text();
  for (QChar c : clip)
    if (IsHexDigit(c)) TypeDigit(c);
}

void CMacEdit::Cut() {
  if (!hasSelectedText()) return;
  copy();
  DeleteKey(false);
}

// The standard menu, less the entries that would break the fixed form.
void CMacEdit::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = createStandardContextMenu();
  for (QAction* action : menu->actions()) {
    const QString name = action->objectName();
    if (name == QLatin1String("edit-cut")) {
      action->disconnect();
      connect(action, &QAction::triggered, this, &CMacEdit::Cut);
    } else if (name == QLatin1String("edit-paste")) {
      action->disconnect();
      connect(action, &QAction::triggered, this, &CMacEdit::Paste);
    } else if (name == QLatin1String("edit-delete")) {
      action->disconnect();
      connect(action, &QAction::triggered, this, [this] { DeleteKey(false); });
    }
  }
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}
