#include "pages/network/config_file_page.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "shell/form_rows.h"
#include "shell/page_widgets.h"
#include "shell/shell_ui.h"
#include "shell/transfer_settings.h"

namespace {

constexpr const char* kUploadFail = "Upgrade Configuration file fail,please try again !";
constexpr const char* kSaveFail = "Save Configuration file fail,please try again !";

// The file the host's FTP server stores a backup as: the preparation gives a
// name without ".dcf" (or ".DCF") that extension.
QString BackupFile(const QString& target) {
  const QString name = target.mid(target.lastIndexOf(QLatin1Char('/')) + 1);
  return name.contains(QLatin1String(".dcf")) || name.contains(QLatin1String(".DCF")) ? target
                                                                                       : target + QStringLiteral(".dcf");
}

}  // namespace

CConfigFilePage::CConfigFilePage(AP_HANDLE session, QWidget* parent)
    : CDevicePage(kConfigFilePageId, parent),
      uploadPath_(Named<QLineEdit>(this, "uploadPath")),
      browse_(Named<QPushButton>(this, "browse")),
      upload_(Named<QPushButton>(this, "upload")),
      downloadLabel_(nullptr),
      download_(Named<QPushButton>(this, "download")),
      downloadName_(Named<QLineEdit>(this, "downloadName")) {
  kav::shell::ReadFtpMethod();
  remote_ = !kav::shell::IsHostFtpServer();
  browse_->setText(QStringLiteral("Browse"));
  upload_->setText(QStringLiteral("Upload"));
  download_->setText(QStringLiteral("Download"));

  CFormGrid rows(PageColumn(this, ScrollManager()));
  rows.Heading(QStringLiteral("Upload Configuration File"));
  // A remote server takes the backup by the name typed below: "Download"
  // stands beside "Upload" where "Browse" was.
  rows.Row(QStringLiteral("Upload File :"), uploadPath_, {remote_ ? download_ : browse_, upload_});
  rows.Heading(QStringLiteral("Download Configuration File"));
  if (remote_) {
    rows.Keep(browse_);
    downloadLabel_ = new QLabel(QStringLiteral("Load settings to Remote the ftp server home directory."));
    rows.Wide(downloadLabel_);
    rows.Field(downloadName_);
  } else {
    downloadLabel_ = rows.Text(QStringLiteral("Load settings to Local Hard Drive"), {download_});
    rows.Keep(downloadName_);
  }
  downloadLabel_->setObjectName(QStringLiteral("label_download"));

  connect(browse_, &QPushButton::clicked, this, &CConfigFilePage::OnBrowse);
  connect(upload_, &QPushButton::clicked, this, &CConfigFilePage::OnUpload);
  connect(download_, &QPushButton::clicked, this, &CConfigFilePage::OnDownload);

  SetHandle(apSysCommandObjOpen(session, 0));
}

void CConfigFilePage::OnBrowse() {
  const QString path =
      CShellUi::Current().FileOpen(this, QStringLiteral("Config File(*.dcf)|*.dcf||"), uploadPath_->text());
  if (!path.isEmpty()) uploadPath_->setText(path);
}

void CConfigFilePage::OnUpload() {
  kind_ = kUpload;
  std::string path = uploadPath_->text().toStdString(), server;
  if (!kav::shell::PrepareFileTransfer(path, user_, password_, server, kUpload)) return;
  Start(path, server);
}

void CConfigFilePage::OnDownload() {
  QString target;
  if (!remote_) {
    target = CShellUi::Current().FileSave(this, QStringLiteral("(*.DCF)|*.dcf|(*.*)|*.*||"), QString());
    if (target.isEmpty()) return;
    // The old file to remove is the one the backup will be written to, so
    // the name gets its extension first.  A file left there would make the
    // server refuse the new one; one that cannot be deleted stays and the
    // transfer starts all the same.
    target = BackupFile(target);
    if (QFile::exists(target)) QFile::remove(target);
  } else {
    // The name is the server's; nothing on this computer is touched.
    target = downloadName_->text();
  }
  kind_ = kDownload;
  std::string path = target.toStdString(), server;
  if (!kav::shell::PrepareFileTransfer(path, user_, password_, server, kDownload)) return;
  Start(path, server);
}

void CConfigFilePage::Start(const std::string& path, const std::string& server) {
  const std::string name = kav::shell::AfterLastSeparator(path);
  ShowWaitDialog(QStringLiteral("Connect to Server, please wait..."));
  const int kind = kind_;
  const int timeoutMs = kind == kUpload ? kUploadTimeoutMs : kDownloadTimeoutMs;
  const int rc = CallAsync(
      [&](AP_CALLBACK callback, void* context) {
        return apSysUpGradeFTP(Handle(), kind, server.c_str(), user_.c_str(), password_.c_str(), name.c_str(),
                               timeoutMs, callback, context, 2);
      },
      [this](const CCompletion& c) { OnTransferDone(c.status, c.message); });
  // Refused before anything was sent: the wait ends as for a failure.
  if (rc != AP_OK) OnTransferDone(rc);
}

void CConfigFilePage::OnTransferDone(int status, const QString& reason) {
  reason_ = status == 0 ? QString() : reason;
  std::string why;
  if (!kav::shell::EndFileTransfer(status == 0, &why)) {
    // The device says it stored the file, but this computer has none.
    status = AP_E_TRANSFER;
    reason_ = QString::fromStdString(why);
  }
  status_ = status;
  QString wait, text;
  int ms = kShortWaitMs;
  if (kind_ == kUpload) {
    if (status == 0) {
      wait = text = QStringLiteral("Upgrade Configuration file success ! Device is rebooting...");
      ms = kRestartWaitMs;
    } else {
      text = QString::fromLatin1(kUploadFail);
      wait = status == AP_WRONG_IMAGE ? QStringLiteral("Wrong image file!") : text;
    }
  } else {
    wait = text = status == 0 ? QStringLiteral("Save Configuration file Success.") : QString::fromLatin1(kSaveFail);
  }
  if (CWaitDlg* w = WaitDialog()) w->SetText(wait);
  SetStatusText(text);
  ShowStatus(text);
  StartTimer(kTimerEnd, ms);
}

void CConfigFilePage::OnTimer(int id) {
  if (id != kTimerEnd) return;
  StopTimer(kTimerEnd);
  EndWaitDialog();
  uploadPath_->clear();
  downloadName_->clear();
  const char* message;
  if (kind_ == kUpload)
    message = status_ == 0 ? "Upgrade Configuration file success !"
              : status_ == AP_WRONG_IMAGE ? "Wrong image file!"
                                          : kUploadFail;
  else
    message = status_ == 0 ? "Download Configuration file success!"
                           : "Download Configuration file fail,please try again !";
  CShellUi::Show(this, status_ == 0 ? QString::fromLatin1(message) : kav::shell::TransferFailureText(message, reason_));
}
