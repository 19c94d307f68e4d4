/*
 * Moves values between a page's controls and its members in one direction per exchange: loading
 * copies each member into its control, saving copies each control back. Every exchange method
 * returns at once after a failure and otherwise makes its control the current one. Fail records
 * that current control and shows a warning through CShellUi. Finish then puts the focus on the
 * recorded control and reports the outcome.
 */
#include "shell/data_exchange.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "shell/mac_edit.h"
#include "shell/value_set.h"

#include "shell/message_catalogue.h"
#include "shell/shell_ui.h"

void CDataExchange::Text(QLineEdit* control, QString& value) {
  if (failed_) return;
  current_ = control;
  if (saving_) value = control->text();
  else control->setText(value);
}

void CDataExchange::Check(QAbstractButton* control, bool& value) {
  if (failed_) return;
  current_ = control;
  if (saving_) value = control->isChecked();
  else control->setChecked(value);
}

void CDataExchange::ComboIndex(QComboBox* control, int& value) {
  if (failed_) return;
  current_ = control;
  if (saving_) value = control->currentIndex();
  else control->setCurrentIndex(value);
}

void CDataExchange::ComboCode(QComboBox* control, const CValueSet& set, int& code) {
  if (failed_) return;
  current_ = control;
  if (saving_) {
    code = set.CodeAt(control->currentIndex());
    return;
  }
  // A box holding fewer entries than the set falls back to its first entry.
  const int index = set.IndexOf(code);
  // Example: IndexOf gives 3 for a box of two entries, so entry 0 is selected; an empty box gets
  // -1, meaning no selection.
  control->setCurrentIndex(index >= 0 && index < control->count() ? index : (control->count() > 0 ? 0 : -1));
}

void CDataExchange::ComboText(QComboBox* control, QString& value) {
  if (failed_) return;
  current_ = control;
  if (saving_) {
    value = control->currentText();
    return;
  }
  // Both sides are trimmed, and the first matching entry wins when texts repeat.
  const QString wanted = value.trimmed();
  for (int i = 0; i < control->count(); ++i) {
    if (control->itemText(i).trimmed() == wanted) return control->setCurrentIndex(i);
  }
  control->setCurrentIndex(control->count() > 0 ? 0 : -1);
}

void CDataExchange::Radio(const std::vector<QAbstractButton*>& group, int& index) {
  if (failed_ || group.empty()) return;
  // The first button stands for the group, so a validator failing next focuses it.
  current_ = group.front();
  int i = 0;
  if (saving_) {
    // Stays -1 when no button of the group is checked.
    index = -1;
    for (QAbstractButton* b : group) {
      if (b->isChecked()) {
        index = i;
        break;
      }
      ++i;
    }
    return;
  }
  for (QAbstractButton* b : group) {
    // Exclusive buttons would refuse to uncheck the last checked one.
    QButtonGroup* buttons = b->group();
    const bool groupExclusive = buttons && buttons->exclusive();
    if (buttons) buttons->setExclusive(false);
    const bool exclusive = b->autoExclusive();
    b->setAutoExclusive(false);
    // Only the button at `index` ends checked; an index outside the group unchecks all of them.
    b->setChecked(i++ == index);
    b->setAutoExclusive(exclusive);
    // Each button's and group's exclusivity is put back as it was, so the operator's clicks behave
    // as before.
    if (buttons) buttons->setExclusive(groupExclusive);
  }
}

void CDataExchange::MacCompact(CMacEdit* control, QString& compact) {
  if (failed_) return;
  current_ = control;
  if (saving_) compact = control->Compact();
  else control->SetMac(compact);
}

void CDataExchange::Static(QLabel* control, const QString& value) {
  if (failed_) return;
  // current_ is left alone, so a later failure still blames the control exchanged before this
  // label.
  if (!saving_) control->setText(value);
}

void CDataExchange::Int(QLineEdit* control, int& value) {
  if (failed_) return;
  current_ = control;
  if (!saving_) {
    control->setText(QString::number(value));
    return;
  }
  bool ok = false;
  // Base-10 parse; text out of int range also sets ok false, and `value` keeps its old content.
  int v = control->text().trimmed().toInt(&ok);
  if (!ok) return Fail(QStringLiteral("Please enter an integer."), 0);
  value = v;
}

void CDataExchange::Fail(const QString& text, int helpContext) {
  if (failed_) return;
  failed_ = true;
  // Null when no exchange has run yet, and Finish then moves no focus.
  failedControl_ = current_;
  CShellUi::Current().Message(dialog_, text, QString::fromLatin1(kModuleTitle),
                              QMessageBox::Warning, helpContext, QMessageBox::Ok);
}

void CDataExchange::FailWith(int id) { Fail(CatalogueText(id), id); }

void CDataExchange::FailShown() {
  if (failed_) return;
  failed_ = true;
  // Null keeps Finish from moving the focus away from the page's own message.
  failedControl_ = nullptr;
}

void CDataExchange::FailWarning(const QString& text, const QString& caption) {
  if (failed_) return;
  CShellUi::Current().Message(dialog_, text, caption, QMessageBox::Warning, 0, QMessageBox::Ok);
  // The box is shown before the failure is recorded, so only the first call shows one.
  FailShown();
}

bool CDataExchange::Finish() {
  if (!failed_) return true;
  if (failedControl_) {
    failedControl_->setFocus();
    // The whole text is selected so typing replaces the rejected entry.
    if (auto* edit = qobject_cast<QLineEdit*>(failedControl_)) edit->selectAll();
  }
  return false;
}
