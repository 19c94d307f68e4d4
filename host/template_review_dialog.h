// The question the window asks before it applies a template: the devices
// it would change, what it would change on each (the dry run as a table:
// device, setting, old value, new value; secrets hidden until the operator
// asks to see them), and whether to check each device afterwards and to put
// a failed device's own settings back.
#pragma once

#include <QDialog>
#include <vector>

#include "host/cli_commands.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace kav::host {

struct TemplateReview {
  QString templateFile;
  std::vector<TemplateResult> preview;  // one per device, in the list's order
  bool verify = true;    // read each device back afterwards and compare
  bool rollback = true;  // put a failed device's own settings back
  bool reveal = false;   // secrets shown in clear
  // The devices the template would change (the preview's, without those
  // that failed or would change nothing).
  QStringList devicesToChange() const;
};

class TemplateReviewDialog : public QDialog {
  Q_OBJECT
 public:
  enum Column { kDevice = 0, kSetting, kOld, kNew, kColumns };

  explicit TemplateReviewDialog(TemplateReview& review, QWidget* parent = nullptr);

  QTableWidget* table() const { return table_; }
  QLabel* question() const { return question_; }
  QCheckBox* verifyBox() const { return verify_; }
  QCheckBox* rollbackBox() const { return rollback_; }
  QCheckBox* revealBox() const { return reveal_; }
  QPushButton* applyButton() const { return apply_; }

  void accept() override;

 private:
  void fill();

  TemplateReview& review_;
  QLabel* question_ = nullptr;
  QTableWidget* table_ = nullptr;
  QCheckBox* verify_ = nullptr;
  QCheckBox* rollback_ = nullptr;
  QCheckBox* reveal_ = nullptr;
  QPushButton* apply_ = nullptr;
};

}  // namespace kav::host
