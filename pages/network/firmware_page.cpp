/*
 * Uploads firmware, an SSL certificate, its key or a language pack to the access point, and shows
 * the firmware version read from it. Each of the four rows has a path box, a Browse button and an
 * Upload button; Browse fills the path, and Upload sends that file over FTP asynchronously behind
 * a wait dialog. The completion records the result and changes the wait text, then a timer closes
 * the dialog, clears every path and shows the final message. mode_, success_, status_ and reason_
 * carry the upload's outcome from the completion to the timer. The key row's buttons are enabled
 * only after a certificate upload succeeds, and a successful key upload hands them back to the
 * certificate.
 */
#include "pages/network/firmware_page.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "shell/form_rows.h"
#include "shell/shell_ui.h"
#include "shell/transfer_settings.h"

namespace {

// Description and pattern alternate, separated by '|', and the list ends with "||". Every row
// except the key uses this filter.
constexpr const char* kPictureFilter =
    "All Files(*.*)|*.*|JPG File(*.jpg)|*.jpg|GIF File(*.gif)|*.gif|HTM File(*.htm)|*.htm|HTML File(*.html)|*.html||";
constexpr const char* kWriteFail = "Write file fail!Please try again!";
constexpr const char* kWrongImage = "Wrong image file!";

}  // namespace

CFirmwarePage::CFirmwarePage(AP_HANDLE session, QWidget* parent)
    : CDevicePage(kFirmwarePageId, parent), versionText_(new QLabel(this)) {
  versionText_->setObjectName(QStringLiteral("firmwareVersion"));
  versionText_->setText(version_);
  CFormGrid rows(PageColumn(this, ScrollManager()));
  rows.Row(QStringLiteral("Firmware Version :"), versionText_);
  rows.Heading(QStringLiteral("Update Firmware From Local Hard Drive"));
  AddRow(rows, firmware_, "firmware", "Upload Firmware From File :", kFirmware);
  rows.Heading(QStringLiteral("Update SSL Certification From Local Hard Drive"));
  AddRow(rows, certificate_, "certificate", "Upload Certificate From File:", kCertificate);
  AddRow(rows, key_, "key", "Upload Key From File :", kKey);
  rows.Heading(QStringLiteral("Language Pack Upgrade"));
  AddRow(rows, languagePack_, "languagePack", "Upload :", kLanguagePack);
  // The key follows a certificate.
  EnableRow(key_, false);

  // The command handle opened here is what the version read and every upload use.
  SetHandle(apSysCommandObjOpen(session, 0));
}

void CFirmwarePage::AddRow(CFormGrid& rows, Row& row, const char* name, const char* label, Kind kind) {
  const QString base = QString::fromLatin1(name);
  row.path = new QLineEdit(this);
  // Object names are the row name plus "Path", "Browse" or "Upload", such as "firmwarePath".
  row.path->setObjectName(base + "Path");
  row.browse = new QPushButton(QStringLiteral("Browse"), this);
  row.browse->setObjectName(base + "Browse");
  row.upload = new QPushButton(QStringLiteral("Upload"), this);
  row.upload->setObjectName(base + "Upload");
  rows.Row(QString::fromLatin1(label), row.path, {row.browse, row.upload});
  // `kind` is captured by value, so each button reports its own row.
  connect(row.browse, &QPushButton::clicked, this, [this, kind] { OnBrowse(kind); });
  connect(row.upload, &QPushButton::clicked, this, [this, kind] { OnUpload(kind); });
}

CFirmwarePage::Row& CFirmwarePage::RowOf(Kind kind) {
  switch (kind) {
    case kCertificate: return certificate_;
    case kKey: return key_;
    case kLanguagePack: return languagePack_;
    // Any kind not listed, including kFirmware, maps to the firmware row.
    default: return firmware_;
  }
}

void CFirmwarePage::EnableRow(Row& row, bool enable) {
  row.browse->setEnabled(enable);
  row.upload->setEnabled(enable);
}

void CFirmwarePage::OnGetDone() {
  // The 40 bytes start zeroed.
  char buffer[40] = {};
  CheckResult(apSysGetFWversion(Handle(), buffer, sizeof buffer));
  CheckResult(apStyleModify(Handle(), kVersionStyle, 0));
  // Terminates the text even when the call filled all 40 bytes.
  buffer[sizeof buffer - 1] = '\0';
  version_ = QString::fromLatin1(buffer);
  versionText_->setText(version_);
}

void CFirmwarePage::OnBrowse(Kind kind) {
  Row& row = RowOf(kind);
  // The key's dialog has no filter.
  const QString filter = kind == kKey ? QString() : QString::fromLatin1(kPictureFilter);
  const QString path = CShellUi::Current().FileOpen(this, filter, row.path->text());
  // A cancelled dialog returns an empty path, which keeps the earlier text.
  if (!path.isEmpty()) row.path->setText(path);
}

void CFirmwarePage::OnUpload(Kind kind) {
  // Set before anything can fail, because OnTransferDone and OnTimer read it to choose their
  // messages.
  mode_ = kind;
  std::string path = RowOf(kind).path->text().toStdString(), server;
  // Fills the server and the credentials from the path. A refusal returns before any dialog is
  // shown.
  if (!kav::shell::PrepareFileTransfer(path, user_, password_, server, kind)) return;
  const char* text = kind == kFirmware       ? "Firmware upgrade , please wait..."
                     : kind == kCertificate  ? "Certificate upgrade, please wait..."
                     : kind == kKey          ? "Key upgrade, please wait..."
                                             : "Language Pack upgrade, please wait...";
  ShowWaitDialog(QString::fromLatin1(text));
  fileName_ = kav::shell::AfterLastSeparator(path);
  // The firmware gets its own timeout; every other kind shares one.
  const int timeoutMs = kind == kFirmware ? kFirmwareTimeoutMs : kOtherTimeoutMs;
  const int rc = CallAsync(
      [&](AP_CALLBACK callback, void* context) {
        return apSysUpGradeFTP(Handle(), kind, server.c_str(), user_.c_str(), password_.c_str(), fileName_.c_str(),
                               timeoutMs, callback, context, 2);
      },
      [this](const CCompletion& c) { OnTransferDone(c.status, c.message); });
  // Refused before anything was sent: the wait ends as for a failure.
  if (rc != AP_OK) OnTransferDone(rc);
}

void CFirmwarePage::OnTransferDone(int status, const QString& reason) {
  CWaitDlg* wait = WaitDialog();
  // Every file of this page goes to the device: nothing comes back to keep.
  kav::shell::EndFileTransfer(status == 0, nullptr);
  status_ = status;
  // The reason is kept only on failure, for the final message built in OnTimer.
  reason_ = status == 0 ? QString() : reason;
  success_ = status == 0;
  if (!success_) {
    // AP_WRONG_IMAGE gets its own text; every other failure shows the generic write failure.
    if (wait) wait->SetText(QString::fromLatin1(status == AP_WRONG_IMAGE ? kWrongImage : kWriteFail));
    StartTimer(kTimerEnd, kShortWaitMs);
    return;
  }
  QString text;
  int ms = kShortWaitMs;
  switch (mode_) {
    case kFirmware:
      text = QStringLiteral("Upgrade firmware success ! Device reboot...");
      // Firmware and language pack uploads reboot the device, so the wait runs longer.
      ms = kRestartWaitMs;
      break;
    case kCertificate:
      text = QStringLiteral("Update SSL Certification success.Please update key now!");
      // After a certificate, only the key row can upload, until the key succeeds.
      EnableRow(certificate_, false);
      EnableRow(key_, true);
      break;
    case kKey:
      text = QStringLiteral("Update SSL key success.");
      EnableRow(certificate_, true);
      EnableRow(key_, false);
      break;
    default:
      text = QStringLiteral("Upgrade Language Pack success ! Device reboot...");
      ms = kRestartWaitMs;
      break;
  }
  if (wait) wait->SetText(text);
  StartTimer(kTimerEnd, ms);
}

void CFirmwarePage::OnTimer(int id) {
  if (id != kTimerEnd) return;
  // Stopped at once so the end runs only one time.
  StopTimer(kTimerEnd);
  EndWaitDialog();
  // All four paths are cleared, whichever row uploaded.
  for (Row* row : {&firmware_, &certificate_, &key_, &languagePack_}) row->path->clear();
  const char* message;
  if (!success_) {
    // Repeats the choice made in OnTransferDone, adding the kept reason to the text.
    const char* text = status_ == AP_WRONG_IMAGE ? kWrongImage : kWriteFail;
    CShellUi::Show(this, kav::shell::TransferFailureText(text, reason_));
    return;
  }
  if (mode_ == kFirmware) message = "Upgrade firmware success!";
  else if (mode_ == kLanguagePack) message = "Upgrade Language Pack success ! Device reboot...";
  else if (mode_ == kCertificate) message = "Update SSL key success,Please update key now!";
  else message = "Update SSL key success,Please reboot the device for update SSL key setting! ";
  CShellUi::Show(this, QString::fromLatin1(message));
}
