// The bar above the window's results pane that chooses which lines of the
// history it shows: a device (or part of its address), an operation, and
// a time to start from.
#pragma once

#include <QWidget>

#include "host/store.h"

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLineEdit;

namespace kav::host {

class HistoryBar : public QWidget {
  Q_OBJECT
 public:
  explicit HistoryBar(QWidget* parent = nullptr);
  // The choice as the store reads it; devices holds the device text as
  // typed (one address), empty for all.
  HistoryFilter filter() const;
  // The operations offered (those the history holds), keeping the choice.
  void setOperations(const QStringList& operations);

 signals:
  void changed();

 private:
  QLineEdit* device_ = nullptr;
  QComboBox* operation_ = nullptr;
  QCheckBox* useSince_ = nullptr;
  QDateTimeEdit* since_ = nullptr;
};

}  // namespace kav::host
