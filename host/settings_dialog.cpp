/*
 * Shows the FTP and TFTP settings in a form, filled from the saved settings when the dialog is
 * constructed, and saves them on OK. values() starts from the settings loaded then and overwrites
 * only the fields the form shows, so every other field passes through unchanged. accept() checks
 * and saves the values before it closes the dialog.
 */
#include "host/settings_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>

namespace kav::host {

SettingsDialog::SettingsDialog(QWidget* parent) : QDialog(parent), loaded_(AdvanceSystem::load()) {
  setWindowTitle("FTP settings");
  // The widgets are made without parents; setLayout() at the end hands them to the dialog, which
  // then owns and deletes them.
  auto* form = new QFormLayout;
  method_ = new QComboBox;
  method_->addItems({"This computer's FTP server", "A remote FTP server"});
  // Any stored method other than 0 shows as the remote server, and values() writes the index back,
  // so a stored 5 is saved as 1.
  method_->setCurrentIndex(loaded_.ftpMethod == 0 ? 0 : 1);
  port_ = new QSpinBox;
  port_->setRange(1, 65535);
  // QSpinBox clamps to its range, so a saved port outside 1 to 65535 shows, and is saved, as the
  // nearest bound.
  port_->setValue(loaded_.ftpPort);
  user_ = new QLineEdit(loaded_.ftpUserName);
  password_ = new QLineEdit(loaded_.ftpPasswordTmp);
  password_->setEchoMode(QLineEdit::Password);
  remote_ = new QLineEdit(loaded_.remoteFtpIpAddress);
  remotePassword_ = new QLineEdit(loaded_.ftpPassword);
  remotePassword_->setEchoMode(QLineEdit::Password);
  home_ = new QLineEdit(loaded_.homedir);
  auto* browse = new QPushButton("Browse...");
  connect(browse, &QPushButton::clicked, this, [this] {
    QString dir = QFileDialog::getExistingDirectory(this, "FTP home folder", home_->text());
    // A cancelled folder dialog returns an empty string, which leaves the field as it was.
    if (!dir.isEmpty()) home_->setText(dir);
  });
  auto* homeRow = new QHBoxLayout;
  homeRow->addWidget(home_);
  homeRow->addWidget(browse);
  form->addRow("Server", method_);
  form->addRow("Port of this computer's server", port_);
  form->addRow("Account name", user_);
  // This computer's server makes a fresh password on every run of the host.
  form->addRow("Account password (remote server, pages)", password_);
  form->addRow("Remote server address", remote_);
  form->addRow("Remote server password (batch upgrade)", remotePassword_);
  form->addRow("Home folder", homeRow);
  tftpPort_ = new QSpinBox;
  tftpPort_->setObjectName("tftpPort");
  tftpPort_->setRange(0, 65535);
  // The special text appears in place of the minimum, 0, which is also what values() returns for
  // it.
  tftpPort_->setSpecialValueText("any free port");
  tftpPort_->setValue(loaded_.tftpPort);
  tftpPort_->setToolTip("Port the log page of a configuration window receives device logs on; "
                        "69 needs administrator rights on most systems.");
  form->addRow("Port for device logs (TFTP)", tftpPort_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  form->addRow(buttons);
  setLayout(form);
}

AdvanceSystem SettingsDialog::values() const {
  AdvanceSystem a = loaded_;
  a.ftpMethod = method_->currentIndex();
  a.ftpPort = port_->value();
  a.ftpUserName = user_->text();
  a.ftpPasswordTmp = password_->text();
  a.remoteFtpIpAddress = remote_->text();
  a.ftpPassword = remotePassword_->text();
  a.homedir = home_->text();
  a.tftpPort = tftpPort_->value();
  return a;
}

void SettingsDialog::accept() {
  QString error = values().problem();
  // The first failure, from problem() or from save(), is shown, and the dialog stays open with the
  // edits kept.
  if (!error.isEmpty() || !values().save(&error)) {
    QMessageBox::warning(this, "FTP settings", error);
    return;
  }
  QDialog::accept();
}

}  // namespace kav::host
