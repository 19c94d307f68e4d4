#include "host/job_files.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace kav::host {

QString jobFileDevice(const QString& fileName) {
  static const QRegularExpression shape("^u?([0-9]{1,3}(?:\\.[0-9]{1,3}){3})_[0-9a-f]{32}\\.(?:dcf|xml)$");
  const QRegularExpressionMatch m = shape.match(fileName);
  if (!m.hasMatch()) return {};
  // "u" + address only for the new file, which is a .dcf.
  if (fileName.startsWith('u') && !fileName.endsWith(".dcf")) return {};
  return m.captured(1);
}

JobFileSweeper::JobFileSweeper(QString folder) : folder_(std::move(folder)) {
  // Removing a file that reached the disk waits for it (milliseconds a file
  // where freed blocks are discarded at once), and such waits overlap: a
  // few sweeps run at once.  Each lists the folder once for every device
  // handed over meanwhile and removes only those devices' files, so no two
  // sweeps remove the same file.
  pool_.setMaxThreadCount(kSweeps);
}

JobFileSweeper::~JobFileSweeper() { wait(); }

void JobFileSweeper::jobOver(const QString& address) {
  {
    std::lock_guard<std::mutex> lock(m_);
    over_.insert(address);
  }
  pool_.start([this] { sweep(); });
}

void JobFileSweeper::wait() { pool_.waitForDone(); }

void JobFileSweeper::sweep() {
  std::set<QString> over;
  {
    std::lock_guard<std::mutex> lock(m_);
    over.swap(over_);
  }
  if (over.empty()) return;
  const QDir dir(folder_);
  for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
    const QString device = jobFileDevice(name);
    if (!device.isEmpty() && over.count(device)) QFile::remove(dir.filePath(name));
  }
}

}  // namespace kav::host
