#include "host/history_bar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace kav::host {

HistoryBar::HistoryBar(QWidget* parent) : QWidget(parent) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new QLabel("History of"));
  device_ = new QLineEdit;
  device_->setObjectName("historyDevice");
  device_->setPlaceholderText("every device");
  device_->setClearButtonEnabled(true);
  layout->addWidget(device_);
  operation_ = new QComboBox;
  operation_->setObjectName("historyOperation");
  operation_->addItem("every operation");
  layout->addWidget(operation_);
  useSince_ = new QCheckBox("since");
  useSince_->setObjectName("historyUseSince");
  layout->addWidget(useSince_);
  since_ = new QDateTimeEdit(QDateTime::currentDateTime().addDays(-1));
  since_->setObjectName("historySince");
  since_->setDisplayFormat("yyyy-MM-dd HH:mm");
  since_->setCalendarPopup(true);
  since_->setEnabled(false);
  layout->addWidget(since_);
  layout->addStretch(1);
  connect(device_, &QLineEdit::editingFinished, this, &HistoryBar::changed);
  connect(operation_, &QComboBox::currentIndexChanged, this, &HistoryBar::changed);
  connect(useSince_, &QCheckBox::toggled, this, [this](bool on) {
    since_->setEnabled(on);
    emit changed();
  });
  connect(since_, &QDateTimeEdit::dateTimeChanged, this, &HistoryBar::changed);
}

HistoryFilter HistoryBar::filter() const {
  HistoryFilter f;
  if (const QString d = device_->text().trimmed(); !d.isEmpty()) f.devices << d;
  if (operation_->currentIndex() > 0) f.operation = operation_->currentText();
  if (useSince_->isChecked()) f.since = since_->dateTime().toUTC();
  return f;
}

void HistoryBar::setOperations(const QStringList& operations) {
  const QString chosen = operation_->currentIndex() > 0 ? operation_->currentText() : QString();
  QSignalBlocker quiet(operation_);
  while (operation_->count() > 1) operation_->removeItem(1);
  operation_->addItems(operations);
  if (!chosen.isEmpty()) {
    const int at = operation_->findText(chosen);
    if (at > 0) {
      operation_->setCurrentIndex(at);
    } else {
      operation_->addItem(chosen);
      operation_->setCurrentIndex(operation_->count() - 1);
    }
  }
}

}  // namespace kav::host
