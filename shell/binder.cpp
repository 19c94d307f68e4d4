/*
 * Builds rows through chained setters, connects their controls' change signals, and runs the rows
 * for Load and Save. LoadRows runs every exchange in loading mode and then the enabling rules.
 * SaveRows runs each row's exchange and then, unless its CheckWhen refuses, its range and checks
 * in declared order, stopping at the first failure. The page's extra check runs only when every
 * row has passed.
 */
#include "shell/binder.h"

#include "shell/validators.h"

CBinderBase::Row& CBinderBase::Row::Check(Checker check) {
  checks.push_back(std::move(check));
  return *this;
}

CBinderBase::Row& CBinderBase::Row::Check(Validator validator, int msg) {
  // The function pointer and message number are captured by value, so the row keeps its own copy
  // of both.
  return Check([validator, msg](CDataExchange& dx, const QString& text) { return validator(dx, text, msg); });
}

CBinderBase::Row& CBinderBase::Row::Require(std::function<bool(const QString&)> ok, const QString& text) {
  return Check([ok = std::move(ok), text](CDataExchange& dx, const QString& value) {
    if (ok(value)) return true;
    dx.Fail(text, 0);
    return false;
  });
}

CBinderBase::Row& CBinderBase::Row::WarnInPlace(std::function<bool(const QString&)> ok, const QString& text,
                                                const QString& caption) {
  return Check([ok = std::move(ok), text, caption](CDataExchange& dx, const QString& value) {
    if (ok(value)) return true;
    dx.FailWarning(text, caption);
    return false;
  });
}

CBinderBase::Row& CBinderBase::Row::Warn(std::function<bool(const QString&)> ok, const QString& text,
                                         const QString& caption) {
  return Check([ok = std::move(ok), text, caption](CDataExchange& dx, const QString& value) {
    if (ok(value)) return true;
    dx.FailWarning(text, caption);
    // This is the only difference from WarnInPlace: the focus goes to the control the exchange
    // last marked current.
    if (QWidget* control = dx.Current()) control->setFocus();
    return false;
  });
}

CBinderBase::Row& CBinderBase::Row::Length(int min, int max, int msg) {
  return Check([min, max, msg](CDataExchange& dx, const QString& text) {
    return ValidateLengthRange(dx, text, min, max, msg);
  });
}

CBinderBase::Row& CBinderBase::Row::Range(long long lo, long long hi) {
  min = lo;
  // Save checks a range only when max >= min, so the default of 0 and -1 means no range.
  max = hi;
  return *this;
}

CBinderBase::Row& CBinderBase::Row::CheckWhen(Predicate when) {
  checkWhen = std::move(when);
  return *this;
}

CBinderBase::Row& CBinderBase::Row::EnabledWhen(Predicate when) {
  enabledWhen = std::move(when);
  return *this;
}

CBinderBase::Row& CBinderBase::Row::Shown(std::function<QString(const QString&)> map) {
  shown = std::move(map);
  return *this;
}

CBinderBase::Row& CBinderBase::Row::NoDeviceTextCheck() {
  deviceText = false;
  return *this;
}

CBinderBase::Row& CBinderBase::AddRow(std::vector<QWidget*> controls, Row::Exchange exchange) {
  auto row = std::make_unique<Row>();
  row->controls = std::move(controls);
  row->exchange = std::move(exchange);
  // Only combo boxes and checkable buttons get connected, and a null control from a failed Find
  // gets nothing.
  for (QWidget* c : row->controls) Watch(c);
  rows_.push_back(std::move(row));
  return *rows_.back();
}

// A choice the user makes may change what else is enabled.
void CBinderBase::Watch(QWidget* control) {
  if (auto* combo = qobject_cast<QComboBox*>(control)) {
    QObject::connect(combo, &QComboBox::currentIndexChanged, watcher_.get(), [this] { ApplyRules(); });
  } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    if (button->isCheckable())
      QObject::connect(button, &QAbstractButton::toggled, watcher_.get(), [this] { ApplyRules(); });
  }
}

CBinderBase::Row& CBinderBase::CheckOnly(const char* name) {
  auto* c = Find<QLineEdit>(name);
  // Loading leaves the edit untouched. A missing edit leaves the text empty for the checks.
  return AddRow({c}, [c](CDataExchange& dx, void*, QString& text, const Row&) {
    if (c && dx.IsSaving()) dx.Text(c, text);
  });
}

CBinderBase::Row& CBinderBase::CheckOnly(QWidget* control, std::function<QString()> value) {
  return AddRow({control}, [control, value = std::move(value)](CDataExchange& dx, void*, QString& text, const Row&) {
    if (!dx.IsSaving()) return;
    // Marking the control current makes any failing check blame it.
    dx.SetCurrent(control);
    text = value();
  });
}

void CBinderBase::EnableWhen(QWidget* widget, Predicate when) {
  // A null widget is dropped here, so ApplyRules never dereferences it.
  if (widget) rules_.emplace_back(widget, std::move(when));
}

void CBinderBase::ApplyRules() {
  for (const auto& row : rows_) {
    if (!row->enabledWhen) continue;
    const bool on = row->enabledWhen();
    for (QWidget* c : row->controls)
      if (c) c->setEnabled(on);
  }
  // Widget rules run after the row rules, so a widget governed by both ends with its rule's state.
  for (const auto& [widget, when] : rules_) widget->setEnabled(when());
}

void CBinderBase::LoadRows(const void* record) {
  CDataExchange dx(page_, false);
  QString text;
  for (const auto& row : rows_) row->exchange(dx, const_cast<void*>(record), text, *row);
  ApplyRules();
}

bool CBinderBase::SaveRows(void* record, const std::function<void(CDataExchange&)>& more) {
  CDataExchange dx(page_, true);
  for (const auto& row : rows_) {
    // A fresh text for each row keeps a row's checks from seeing the previous row's value.
    QString text;
    row->exchange(dx, record, text, *row);
    // An exchange can fail by itself (a device text or an address box), and then the row's checks
    // do not run.
    if (dx.Failed()) break;
    if (row->checkWhen && !row->checkWhen()) continue;
    // A non-numeric text converts to 0, so for example a Range(1, 10) row holding "abc" is checked
    // as 0.
    if (row->max >= row->min) ValidateIntRange(dx, text.toLongLong(), row->min, row->max);
    for (const Checker& check : row->checks) {
      if (dx.Failed()) break;
      check(dx, text);
    }
    if (dx.Failed()) break;
  }
  if (!dx.Failed() && more) more(dx);
  return dx.Finish();
}
