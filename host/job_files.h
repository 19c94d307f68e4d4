// The files the module's template job leaves in the folder the host's FTP
// server serves: "<address>_<tag>.dcf", "<address>_<tag>.xml" and
// "u<address>_<tag>.dcf", the tag being 32 hexadecimal digits of the job's
// own.  A run of a large fleet removes each device's files once its job has
// reported, on a thread of its own, instead of all of them at the end: on a
// busy disk removing thousands of files takes seconds, which the devices
// still working hide.
#pragma once

#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <mutex>
#include <set>

namespace kav::host {

// The device address a job file belongs to, or an empty text for any other
// name (the server's own files, another program's).
QString jobFileDevice(const QString& fileName);

class JobFileSweeper {
 public:
  explicit JobFileSweeper(QString folder);
  // Waits for what is queued.
  ~JobFileSweeper();
  JobFileSweeper(const JobFileSweeper&) = delete;
  JobFileSweeper& operator=(const JobFileSweeper&) = delete;

  // The device's job has reported: nothing writes its files any more.
  void jobOver(const QString& address);
  // Returns once the files of every device handed over so far are gone
  // (before another job for any of them may start).
  void wait();

 private:
  static constexpr int kSweeps = 4;
  void sweep();

  QString folder_;
  std::mutex m_;
  std::set<QString> over_;
  QThreadPool pool_;
};

}  // namespace kav::host
