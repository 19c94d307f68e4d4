/*
 * Asks the operator to confirm applying a configuration template, showing per device what would
 * change before anything is sent. TemplateReview carries the preview results and the verify,
 * rollback and reveal choices; the dialog holds it by reference, shows them, and writes the
 * choices back on accept, so the caller reads them after the dialog closes. Toggling the reveal
 * box updates the review at once and rebuilds the table through fill, while verify and rollback
 * are only copied on accept. Apply stays disabled when no device would change, and Cancel is the
 * default.
 */
#include "host/template_review_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "host/secrets.h"
#include "host/window_fit.h"
#include "host/wording.h"

namespace kav::host {

// A device counts only when its preview succeeded and lists at least one change; failed and
// unchanged devices are left out.
QStringList TemplateReview::devicesToChange() const {
  QStringList out;
  for (const TemplateResult& r : preview)
    if (r.ok && !r.changes.empty()) out << r.address;
  return out;
}

// review_ is a reference, so the review must outlive the dialog.
TemplateReviewDialog::TemplateReviewDialog(TemplateReview& review, QWidget* parent)
    : QDialog(parent), review_(review) {
  setWindowTitle("Apply template");
  const QStringList devices = review.devicesToChange();
  question_ = new QLabel;
  question_->setObjectName("question");
  question_->setWordWrap(true);
  // Only the template's file name is shown: "/a/b/x.dcf" appears as "x.dcf".
  question_->setText(devices.isEmpty()
                         ? QStringLiteral("The template %1 would change nothing on the selected devices.")
                               .arg(QFileInfo(review.templateFile).fileName())
                         : QStringLiteral("Apply the template %1 to %2?  Each device takes the new settings and "
                                          "restarts.")
                               .arg(QFileInfo(review.templateFile).fileName(), devicesPhrase(devices)));
  table_ = new QTableWidget(0, kColumns);
  table_->setObjectName("preview");
  table_->setHorizontalHeaderLabels({"Device", "Setting", "Old value", "New value"});
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->verticalHeader()->hide();
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->setWordWrap(false);
  verify_ = new QCheckBox("Verify: read each device back afterwards and check it holds the new values");
  verify_->setObjectName("verify");
  verify_->setChecked(review.verify);
  rollback_ = new QCheckBox("Roll back: put a device's own settings back when its job or its check fails");
  rollback_->setObjectName("rollback");
  rollback_->setChecked(review.rollback);
  reveal_ = new QCheckBox("Show secrets (pass phrases, keys, passwords, communities)");
  reveal_->setObjectName("reveal");
  reveal_->setChecked(review.reveal);
  // Unlike the other boxes, reveal takes effect immediately: the value goes into review_ and the
  // table is rebuilt with the values shown or masked.
  connect(reveal_, &QCheckBox::toggled, this, [this](bool on) {
    review_.reveal = on;
    fill();
  });
  auto* buttons = new QDialogButtonBox;
  // The label counts the devices: one gives "Apply to 1 device", three give "Apply to 3 devices".
  apply_ = buttons->addButton(devices.isEmpty() ? QStringLiteral("Apply")
                                                : QStringLiteral("Apply to %1 device%2")
                                                      .arg(devices.size())
                                                      .arg(devices.size() == 1 ? "" : "s"),
                              QDialogButtonBox::AcceptRole);
  apply_->setObjectName("apply");
  apply_->setEnabled(!devices.isEmpty());
  buttons->addButton(QDialogButtonBox::Cancel)->setDefault(true);  // Enter changes nothing
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(question_);
  layout->addWidget(table_, 1);
  layout->addWidget(verify_);
  layout->addWidget(rollback_);
  layout->addWidget(reveal_);
  layout->addWidget(buttons);
  fill();
  resize(900, 560);
  fitWindowToScreen(this);
}

void TemplateReviewDialog::fill() {
  // Clearing the rows first keeps a refill after a reveal toggle from doubling the table.
  table_->setRowCount(0);
  auto add = [this](const QString& device, const QString& setting, const QString& before, const QString& after) {
    const int row = table_->rowCount();
    table_->insertRow(row);
    const QString values[kColumns] = {device, setting, before, after};
    for (int c = 0; c < kColumns; ++c) table_->setItem(row, c, new QTableWidgetItem(values[c]));
  };
  for (const TemplateResult& r : review_.preview) {
    if (!r.ok) {
      // A leading "FAIL: " is dropped, so "FAIL: no answer" reads "not changed: no answer".
      add(r.address, "not changed: " + (r.text.startsWith("FAIL: ") ? r.text.mid(6) : r.text), QString(), QString());
      continue;
    }
    // A device with nothing to change still gets a row, so every previewed device appears.
    if (r.changes.empty()) add(r.address, "nothing to change", QString(), QString());
    for (const SettingChange& c : r.changes)
      add(r.address, c.path, c.hasBefore ? shownValue(c.path, c.before, review_.reveal) : QStringLiteral("(none)"),
          c.hasAfter ? shownValue(c.path, c.after, review_.reveal) : QStringLiteral("(none)"));
  }
  table_->resizeColumnsToContents();
}

void TemplateReviewDialog::accept() {
  // Rejecting skips this, so verify and rollback keep their earlier values, though reveal may
  // already have changed through its toggle.
  review_.verify = verify_->isChecked();
  review_.rollback = rollback_->isChecked();
  review_.reveal = reveal_->isChecked();
  QDialog::accept();
}

}  // namespace kav::host
