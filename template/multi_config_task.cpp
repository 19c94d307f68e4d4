#include "template/multi_config_task.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <arpa/inet.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <set>

#include "platform/win/deferred.h"
#include "platform/win/named_lock.h"
#include "template/config_file.h"
#include "template/device_channels.h"

namespace kav::tmpl {
namespace {

// Every task holds the same name: the lock says that a task exists.
constexpr const char* kLockName = "file_out_MultiTask";
constexpr const char* kLockError = "error create object of single_access_lock";

// apPlugSysUpGradeFTPEx commands of the job.
constexpr int kFetchNewFile = 7;
constexpr int kRestart = 9;
constexpr int kSaveForTransfer = 10;
constexpr int kPutConfiguration = 11;
constexpr int kTakeNewFile = 12;
// A device's transfer through the host's FTP server: 4 s for one device,
// and a little more for each other job that shares the server meanwhile,
// whose transfers go before (at most two minutes).
constexpr int kTransferTimeoutMs = 4000;
constexpr int kTransferWaitPerJobMs = 50;
constexpr int kTransferWaitMaxMs = 120000;

constexpr const char* kFtpAddressFail = "Get FTP SERVER IP Address fail.";
constexpr const char* kBusyDevice = "A configuration job for this device is still running.";

int gLiveTasks = 0;

// Tasks waiting for their turn to convert, first come first served, and
// whether a turn is already queued on the event loop.
std::deque<CMultiConfigTask*>& waitingConversions() {
  static auto* tasks = new std::deque<CMultiConfigTask*>;
  return *tasks;
}
bool gConversionQueued = false;
// Addresses whose job is running; a second job would share their files.
std::set<std::string>& runningAddresses() {
  static std::set<std::string>* s = new std::set<std::string>;
  return *s;
}

int transferWaitMs() {
  const int others = std::max<int>(1, static_cast<int>(runningAddresses().size())) - 1;
  return std::min(kTransferWaitMaxMs, kTransferTimeoutMs + kTransferWaitPerJobMs * others);
}

// A part of the job's file names that no other device can guess: the
// host's FTP server keeps every device's files of a job in one folder, and
// a device is told only its own names.
std::string unguessableTag() {
  quint32 words[4];
  QRandomGenerator::system()->fillRange(words);
  char text[33];
  std::snprintf(text, sizeof text, "%08x%08x%08x%08x", words[0], words[1], words[2], words[3]);
  return text;
}

template <size_t N>
void copyField(char (&field)[N], const std::string& text) {
  const size_t n = std::min(text.size(), N - 1);
  std::memcpy(field, text.data(), n);
  std::memset(field + n, 0, N - n);
}

template <size_t N>
std::string fieldText(const char (&field)[N]) {
  return std::string(field, strnlen(field, N));
}

bool fileExists(const std::string& path) { return QFileInfo(QString::fromStdString(path)).isFile(); }

void removeFile(const std::string& path) { QFile::remove(QString::fromStdString(path)); }

std::string fileNameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool parseAddress(const std::string& text, uint32_t& out) {
  in_addr a{};
  if (inet_pton(AF_INET, text.c_str(), &a) != 1) return false;
  out = ntohl(a.s_addr);
  return true;
}

// The server must be a well-formed address in the device's /24.
bool sameSubnet(const std::string& server, const std::string& device) {
  uint32_t s = 0, d = 0;
  if (!parseAddress(server, s) || !parseAddress(device, d)) return false;
  return (s & 0xFFFFFF00u) == (d & 0xFFFFFF00u);
}

}  // namespace

void SplitJobFields(const char* addressText, const char* argumentText, MultiConfigJob& job) {
  const std::string texts[2] = {addressText ? addressText : "", argumentText ? argumentText : ""};
  size_t pos = 0;
  // A field runs from the shared position to the next "|" (the position
  // moves past it) or to the end of its text (the position returns to 0).
  auto next = [&pos](const std::string& text) {
    if (pos >= text.size()) {
      pos = 0;
      return std::string();
    }
    const size_t bar = text.find('|', pos);
    std::string field;
    if (bar == std::string::npos) {
      field = text.substr(pos);
      pos = 0;
    } else {
      field = text.substr(pos, bar - pos);
      pos = bar + 1;
    }
    return field;
  };
  copyField(job.field1, next(texts[0]));
  copyField(job.field2, next(texts[0]));
  copyField(job.field3, next(texts[0]));
  copyField(job.field4, next(texts[1]));
  copyField(job.field5, next(texts[1]));
}

CMultiConfigTask* CMultiConfigTask::Create(const std::string& device, const std::string& templatePath,
                                           MultiConfigEnv env, std::string* error) {
  std::shared_ptr<win::NamedLock> lock = win::NamedLock::Create(kLockName);
  if (!lock) {
    if (error) *error = kLockError;
    return nullptr;
  }
  return new CMultiConfigTask(device, templatePath, std::move(env), std::move(lock));
}

CMultiConfigTask::CMultiConfigTask(std::string device, std::string templatePath, MultiConfigEnv env,
                                   std::shared_ptr<win::NamedLock> lock)
    : device_(std::move(device)),
      templatePath_(std::move(templatePath)),
      env_(std::move(env)),
      lock_(std::move(lock)),
      engine_(device_, env_.progress) {
  ++gLiveTasks;
}

CMultiConfigTask::~CMultiConfigTask() {
  auto& waiting = waitingConversions();
  waiting.erase(std::remove(waiting.begin(), waiting.end(), this), waiting.end());
  for (AP_HANDLE h : {commandHandle_, wirelessHandle_, commandSession_, wirelessSession_})
    if (h) apHandleClose(h);
  FreeAddress();
  --gLiveTasks;
}

int CMultiConfigTask::LiveTasks() { return gLiveTasks; }

std::string CMultiConfigTask::TempFolderFor(const std::string& templatePath) {
  // The folder named Temp beside the folder that holds the template.
  const std::string file = QFileInfo(QString::fromStdString(templatePath)).absoluteFilePath().toStdString();
  const std::string folder = folderOf(file);
  return folderOf(folder) + "/Temp/";
}

void CMultiConfigTask::Start(std::unique_ptr<MultiConfigJob> job) {
  job_ = std::move(job);
  if (!runningAddresses().insert(device_).second) {
    Report(1, std::string("ERROR, Because of the ") + kBusyDevice,
           "FAIL|" + Fields() + "|" + kBusyDevice);
    return;
  }
  ownsAddress_ = true;

  const std::string temp = TempFolderFor(templatePath_);
  QDir().mkpath(QString::fromStdString(temp));
  const std::string tag = device_ + "_" + unguessableTag();
  downloadFile_ = temp + tag + ".dcf";
  xmlFile_ = temp + tag + ".xml";
  newFile_ = temp + "u" + tag + ".dcf";

  commandSession_ = apSnmpOpenSession(38, "rny0043");
  wirelessSession_ = apSnmpOpenSession(38, "rny0043");
  for (AP_HANDLE s : {commandSession_, wirelessSession_}) {
    apSnmpSetSession(s, env_.port, env_.readCommunity.c_str(), env_.writeCommunity.c_str(), env_.timeoutMs,
                     device_.c_str(), 1);
    apSnmpSetRetries(s, env_.retries);
  }
  commandHandle_ = apSysCommandObjOpen(commandSession_, 0);
  wirelessHandle_ = apWirelessOpen(wirelessSession_, 0);

  removeFile(downloadFile_);
  if (!PrepareFtp(folderOf(downloadFile_))) return;
  fileName_ = fileNameOf(downloadFile_);
  Transfer(kSaveForTransfer, fileName_, StageCallbackA);
}

bool CMultiConfigTask::PrepareFtp(const std::string& folder) {
  if (!env_.hostFtpServer || !env_.hostFtpServer()) {
    Notice("Ftp setting error!");
    EndSilently();
    return false;
  }
  if (env_.publishHomeFolder) env_.publishHomeFolder(folder);
  // Read once the host serves the folder: it writes its run's password then.
  user_.clear();
  password_.clear();
  if (env_.ftpAccount) env_.ftpAccount(user_, password_);
  server_.clear();
  if (server_.empty() || server_ == "0.0.0.0")
    server_ = env_.localAddressFor ? env_.localAddressFor(device_) : std::string();
  if (!sameSubnet(server_, device_)) {
    Report(0, std::string("ERROR, Because of the ") + kFtpAddressFail, "FAIL|" + Fields() + "|" + kFtpAddressFail);
    return false;
  }
  return true;
}

void CMultiConfigTask::Transfer(int command, const std::string& fileName, AP_CALLBACK callback) {
  const bool withServer = command == kSaveForTransfer || command == kFetchNewFile;
  const std::string none;
  const int rc = apPlugSysUpGradeFTPEx(commandHandle_, command, withServer ? server_.c_str() : "",
                                       withServer ? user_.c_str() : "", withServer ? password_.c_str() : "",
                                       withServer ? fileName.c_str() : "", transferWaitMs(), callback, this,
                                       AP_MODE_ASYNC);
  if (rc == 0) return;
  // The library refused to start it: no completion would ever come, so the
  // job ends in the callback's failure branch like any failed transfer.
  win::Defer([this, callback, rc] {
    char message[256];
    apSnmpGetErrorMsg(rc, message);
    callback(0, rc, message, this, device_.c_str());
  });
}

int CMultiConfigTask::StageCallbackA(intptr_t, int status, const char*, void* context, const char*) {
  static_cast<CMultiConfigTask*>(context)->OnStageA(status);
  return 0;
}

int CMultiConfigTask::StageCallbackB(intptr_t, int status, const char*, void* context, const char*) {
  static_cast<CMultiConfigTask*>(context)->OnStageB(status);
  return 0;
}

int CMultiConfigTask::RestartCallback(intptr_t, int, const char*, void* context, const char*) {
  static_cast<CMultiConfigTask*>(context)->OnRestarted();
  return 0;
}

int CMultiConfigTask::ConversionCallback(intptr_t, int, const char*, void* context, const char*) {
  static_cast<CMultiConfigTask*>(context)->QueueConversion();
  return 0;
}

void CMultiConfigTask::QueueConversion() {
  waitingConversions().push_back(this);
  if (gConversionQueued) return;
  gConversionQueued = true;
  win::Defer(&CMultiConfigTask::RunNextConversion);
}

void CMultiConfigTask::RunNextConversion() {
  gConversionQueued = false;
  auto& waiting = waitingConversions();
  if (waiting.empty()) return;
  CMultiConfigTask* task = waiting.front();
  waiting.pop_front();
  task->OnConverted();
  // The next turn is queued behind whatever this one set going.
  if (!waiting.empty() && !gConversionQueued) {
    gConversionQueued = true;
    win::Defer(&CMultiConfigTask::RunNextConversion);
  }
}

void CMultiConfigTask::OnStageA(int status) {
  if (ended_) return;
  if (stage_ == 0) {
    if (status == 0) {
      Transfer(kPutConfiguration, "", StageCallbackB);
      Send("), Put File...");
    } else {
      Send("), Save Configuration file fail.Please try again!");
      Notice("Save Configuration file fail!Please try again!");
      Report(1, "", "FAIL|" + Fields());
    }
    return;
  }
  if (status == 0) {
    // The restart goes out like every other request of the job: waiting for
    // its answer on the spot would hold every other device's job on the
    // event loop meanwhile, for the whole time-out of a device that is
    // already gone.  Its outcome changes nothing: the device has its file.
    const int rc = apPlugSysUpGradeFTPEx(commandHandle_, kRestart, "", "", "", "", kTransferTimeoutMs,
                                         RestartCallback, this, AP_MODE_ASYNC);
    if (rc != 0) win::Defer([this] { OnRestarted(); });
  } else {
    Send("), Upgrade file fail.");
    Notice("Upgrade file fail!Please try again!");
    Report(1, "", "FAIL|" + Fields());
  }
}

void CMultiConfigTask::OnRestarted() {
  if (ended_) return;
  const std::string message = "Device(" + device_ + "), Upgrade configuration file success.";
  Send("), Upgrade configuration file success.");
  Report(0, "OK, " + message, "OVER|" + Fields());
}

void CMultiConfigTask::OnStageB(int status) {
  if (ended_) return;
  if (status != 0) {
    const std::string text = "), Connect Server Fail! Please check FTP server and file name.";
    const std::string message = "Device(" + device_ + text;
    Send(text);
    Report(0, "ERROR, Because of the " + message, "FAIL|" + Fields() + "|" + message);
    return;
  }
  if (stage_ == 1) {
    Send("), Server connected, upgrade configuration file.");
    Transfer(kTakeNewFile, "", StageCallbackA);
    return;
  }
  apStyleModify(wirelessHandle_, kChannelListGroup, 0);
  const int rc = apSnmpSendGetRequest(wirelessHandle_, ConversionCallback, this, AP_MODE_ASYNC, 0);
  if (rc != 0) {
    // Without the read the lists stay empty; the job goes on as after a
    // failed read, later on the event loop.
    QueueConversion();
  }
}

void CMultiConfigTask::OnConverted() {
  if (ended_) return;
  channels_ = ChannelListsOf(wirelessHandle_);

  auto fail = [this](const std::string& text) {
    const std::string message = "Device(" + device_ + text;
    Send(text);
    Report(0, "ERROR, Because of the " + message, "FAIL|" + Fields() + "|" + message);
  };
  removeFile(xmlFile_);
  removeFile(newFile_);
  if (!fileExists(downloadFile_))
    return fail("), Configuration file is not exits, Download Configuration file fail.");
  Send("), Download Configuration file Success.");
  if (!UnpackConfigFile(downloadFile_, xmlFile_)) return fail("), Convert Configuration file to XML file Fail.");
  Send("), Convert Configuration file to XML file Success.");
  std::string root;
  if (!fileExists(xmlFile_) || !engine_.ApplyTemplate(xmlFile_, templatePath_, channels_, &root))
    return fail("), Update XML file by telplete file Fail.");
  Send("), Update XML file by telplete file Success.");
  if (!PackConfigFile(xmlFile_, newFile_, root)) return fail("), Convert XML file to Configuration file Fail.");
  Send("), Convert XML file to Configuration file Success.");
  if (!fileExists(newFile_)) return fail("), Create new Configuration file Fail.");
  Send("), Create new Configuration file Success, Prepare for update file to device.");
  BeginStage1();
}

void CMultiConfigTask::BeginStage1() {
  stage_ = 1;
  if (!fileExists(newFile_)) return EndSilently();
  if (!PrepareFtp(folderOf(newFile_))) return;
  fileName_ = fileNameOf(newFile_);
  Transfer(kFetchNewFile, fileName_, StageCallbackB);
}

void CMultiConfigTask::Send(const std::string& text) const {
  if (env_.progress) env_.progress("Device(" + device_ + text);
}

void CMultiConfigTask::Notice(const std::string& text) const {
  if (env_.notice) env_.notice(text);
}

std::string CMultiConfigTask::Fields() const {
  if (!job_) return "||||";
  return fieldText(job_->field1) + "|" + fieldText(job_->field2) + "|" + fieldText(job_->field3) + "|" +
         fieldText(job_->field4) + "|" + fieldText(job_->field5);
}

void CMultiConfigTask::Report(int code, const std::string& text, const std::string& result) {
  if (ended_) return;
  ended_ = true;
  // The job is over once it is reported: the host may start the device's
  // next one from the report itself, before this task is deleted.
  FreeAddress();
  if (job_ && env_.report) env_.report(code, text, fieldText(job_->field1), result);
  Release();
}

void CMultiConfigTask::EndSilently() {
  if (ended_) return;
  ended_ = true;
  Release();
}

void CMultiConfigTask::FreeAddress() {
  if (ownsAddress_) runningAddresses().erase(device_);
  ownsAddress_ = false;
}

void CMultiConfigTask::Release() {
  // Later: this may run inside a completion of one of the task's handles.
  win::Defer([this] { delete this; });
}

}  // namespace kav::tmpl
