// The MAC address box as an operator types into it: the input is a text the
// page sets, then a series of edits (characters typed, Delete, Backspace,
// caret moves, selections, paste of any clipboard text, cut).  Once the box
// holds the form "XX:XX:XX:XX:XX:XX", no edit may break it.
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <algorithm>
#include <cstdint>

#include "shell/mac_edit.h"
#include "shell/text_checks.h"

namespace {

void EnsureApp() {
  static int argc = 1;
  static char name[] = "shell_mac_edit_fuzz";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);
  }();
  (void)app;
}

bool WellFormed(const QString& t) {
  if (t.size() != CMacEdit::kLength) return false;
  for (qsizetype i = 0; i < t.size(); ++i)
    if (i % 3 == 2 ? t[i] != u':' : !IsHexDigit(t[i])) return false;
  return true;
}

void Key(CMacEdit& edit, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
  QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(&edit, &event);
}

}  // namespace

// The application object lives as long as the process, and Qt keeps what
// it made for it until then: not leaks of the box under test.
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EnsureApp();
  size_t at = 0;
  auto next = [&]() -> uint8_t { return at < size ? data[at++] : 0; };
  const size_t length = std::min<size_t>(next() % 24, size - at);
  CMacEdit edit;
  edit.SetMac(QString::fromLatin1(reinterpret_cast<const char*>(data + at), static_cast<qsizetype>(length)));
  at += length;
  for (int edits = 0; at < size && edits < 64; ++edits) {
    const bool formed = WellFormed(edit.text());
    const uint8_t op = next();
    const Qt::KeyboardModifiers shift = (op & 8) ? Qt::ShiftModifier : Qt::NoModifier;
    switch (op % 8) {
      case 0: Key(edit, Qt::Key_unknown, Qt::NoModifier, QString(QLatin1Char(static_cast<char>(next())))); break;
      case 1: Key(edit, Qt::Key_Delete); break;
      case 2: Key(edit, Qt::Key_Backspace); break;
      case 3: Key(edit, Qt::Key_Left, shift); break;
      case 4: Key(edit, Qt::Key_Right, shift); break;
      case 5: {
        const int from = next() % 20;
        edit.setSelection(from, next() % 20);
        break;
      }
      case 6: {
        QString clip;
        for (int n = next() % 24; n > 0 && at < size; --n) clip += QLatin1Char(static_cast<char>(next()));
        QGuiApplication::clipboard()->setText(clip);
        Key(edit, Qt::Key_V, Qt::ControlModifier);
        break;
      }
      default: Key(edit, Qt::Key_X, Qt::ControlModifier); break;
    }
    if (formed && !WellFormed(edit.text())) __builtin_trap();  // the form survives every edit
  }
  return 0;
}
