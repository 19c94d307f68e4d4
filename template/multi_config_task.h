// CMultiConfigTask: applies a configuration template to one device.
//
// The device saves its configuration file to the host's FTP server, the
// task unpacks it to XML, applies the template, packs the result, has the
// device fetch the new file, take it as its configuration and restart.  It
// runs as a chain of asynchronous completions of the device access library
// on the event loop and starts no thread.
//
// Contract:
//   - Start() returns at once.  Progress texts "Device(<address>), ..." go
//     to the environment's progress sink; the end of the job goes to the
//     environment's report exactly once, except for the silent ends: remote FTP
//     mode ("Ftp setting error!" is shown instead) and a new file that has
//     vanished when sending begins.
//   - The task deletes itself after its report (or silent end), later, on
//     the event loop; no completion touches it afterwards.
//   - One job per device address at a time: a second job for an address
//     whose job still runs is refused with one "FAIL" report, because both
//     would work on the same temporary files.
//   - Message boxes go to the environment's notice function, which must not
//     block (other devices' jobs run on the same event loop).
//   - The job's files in the temporary folder are named after the device
//     and a random part of the task's own ("<address>_<tag>.dcf", ".xml",
//     "u<address>_<tag>.dcf"): the host's FTP server serves that folder to
//     every device of a job, and a device knows only the names it is told.
//   - Each transfer waits 4 s, and 50 ms more for every other job running
//     (at most two minutes): the jobs' devices share one FTP server.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "KAV7420apHelp.h"
#include "template/progress.h"
#include "template/template_engine.h"

namespace kav::win {
class NamedLock;
}

namespace kav::tmpl {

// The job record: the five fields of command 9 (device address, three fields
// echoed in every result, template path).  Field widths hold the longest
// text plus its terminating zero.
struct MultiConfigJob {
  char field1[300];
  char field2[300];
  char field3[255];
  char field4[255];
  char field5[514];
};

// What the task needs of the module around it.
struct MultiConfigEnv {
  // The module's current SNMP parameters, for the task's own two sessions.
  int port = 161;
  std::string readCommunity;
  std::string writeCommunity;
  int timeoutMs = 3000;
  int retries = 0;  // tries after the first of every request
  // The file-transfer settings: true when files move through the host's own
  // FTP server; then the account, and publishing a folder as its home.
  std::function<bool()> hostFtpServer;
  std::function<void(std::string& user, std::string& password)> ftpAccount;
  std::function<void(const std::string& folder)> publishHomeFolder;
  // The local address a device can reach (empty text when there is none).
  std::function<std::string(const std::string& device)> localAddressFor;
  // Message boxes; must return at once.
  std::function<void(const std::string& text)> notice;
  // Progress texts for the host window.
  MessageSink progress;
  // The end of the job: 0 success or 1 failure, its message, the device
  // address (the job's first field) and the result text.  Not called for
  // the silent ends.
  std::function<void(int code, const std::string& message, const std::string& address, const std::string& result)>
      report;
};

// Fills a job record from command 9's two texts: three fields from the
// address text, two from the argument text, with one running position
// shared by all five (see the .cpp for the exact walk).
void SplitJobFields(const char* addressText, const char* argumentText, MultiConfigJob& job);

class CMultiConfigTask {
 public:
  // Null when the task's lock cannot be made ("error create object of
  // single_access_lock" goes to *error); no task starts then and no report
  // follows.
  static CMultiConfigTask* Create(const std::string& device, const std::string& templatePath,
                                  MultiConfigEnv env, std::string* error = nullptr);
  ~CMultiConfigTask();

  // Takes the job record and starts stage 0.
  void Start(std::unique_ptr<MultiConfigJob> job);

  // Files of the job, for tests and the host.
  static std::string TempFolderFor(const std::string& templatePath);
  const std::string& DownloadFile() const { return downloadFile_; }
  const std::string& XmlFile() const { return xmlFile_; }
  const std::string& NewFile() const { return newFile_; }

  // How many tasks are alive (for tests: all of them end).
  static int LiveTasks();

 private:
  CMultiConfigTask(std::string device, std::string templatePath, MultiConfigEnv env,
                   std::shared_ptr<win::NamedLock> lock);

  static int StageCallbackA(intptr_t handle, int status, const char* message, void* context,
                            const char* address);
  static int StageCallbackB(intptr_t handle, int status, const char* message, void* context,
                            const char* address);
  static int ConversionCallback(intptr_t handle, int status, const char* message, void* context,
                                const char* address);
  static int RestartCallback(intptr_t handle, int status, const char* message, void* context,
                             const char* address);

  void OnStageA(int status);
  void OnStageB(int status);
  // The conversion is the job's one long step: the tasks that are ready
  // for it take turns, one per pass of the event loop, so that the answers
  // other devices' jobs wait for are read between two of them instead of
  // after a whole fleet's conversions.
  void QueueConversion();
  static void RunNextConversion();
  void OnConverted();
  // The device's restart was answered (or not): the job is over.
  void OnRestarted();
  void BeginStage1();
  // FTP settings for a transfer; false after a silent or reported end.
  bool PrepareFtp(const std::string& folder);
  // Runs a library transfer; a request the library refuses ends in the same
  // callback with its error, later on the event loop.
  void Transfer(int command, const std::string& fileName, AP_CALLBACK callback);

  void Send(const std::string& text) const;
  void Notice(const std::string& text) const;
  std::string Fields() const;
  // Ends the job with its one report.
  void Report(int code, const std::string& text, const std::string& result);
  // Ends the job with no report.
  void EndSilently();
  void Release();
  // Lets another job for the device start.
  void FreeAddress();

  std::string device_;
  std::string templatePath_;
  MultiConfigEnv env_;
  std::shared_ptr<win::NamedLock> lock_;
  std::unique_ptr<MultiConfigJob> job_;
  CTemplateEngine engine_;
  std::string downloadFile_;
  std::string xmlFile_;
  std::string newFile_;
  std::string server_;
  std::string user_;
  std::string password_;
  std::string fileName_;
  int stage_ = 0;
  AP_HANDLE commandSession_ = 0;
  AP_HANDLE wirelessSession_ = 0;
  AP_HANDLE commandHandle_ = 0;
  AP_HANDLE wirelessHandle_ = 0;
  ChannelLists channels_;
  bool ended_ = false;
  bool ownsAddress_ = false;
};

}  // namespace kav::tmpl
