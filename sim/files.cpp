#include "sim/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

namespace kav::sim {
namespace {

std::string folderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// Takes written files to the disk on a thread of its own.  One simulator
// process is a whole fleet of devices, and a flush waits for the disk (tens
// of milliseconds on a busy machine): on the thread that answers every
// device's requests, a fleet's writes would queue behind each other, which
// no fleet of real devices, each with its own flash, does.  Files are
// flushed in the order they were written; a file written again before its
// turn is flushed once, with its newest contents.
class Flusher {
 public:
  ~Flusher() {
    {
      std::lock_guard<std::mutex> lock(m_);
      stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

  void add(const std::string& path) {
    std::lock_guard<std::mutex> lock(m_);
    if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    if (queued_.insert(path).second) queue_.push_back(path);
    wake_.notify_all();
  }

 private:
  void run() {
    std::unique_lock<std::mutex> lock(m_);
    for (;;) {
      wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
      if (queue_.empty()) return;  // stopping, nothing left
      const std::string path = queue_.front();
      queue_.pop_front();
      queued_.erase(path);
      lock.unlock();
      flush(path);
      lock.lock();
    }
  }

  static void flush(const std::string& path) {
    // The file as it is now: a later write of it is flushed too.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
      if (::fsync(fd) != 0)
        std::fprintf(stderr, "kav7420-sim: cannot flush %s: %s\n", path.c_str(), std::strerror(errno));
      ::close(fd);
    }
    // The rename must reach the disk too.
    int dfd = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
      ::fsync(dfd);
      ::close(dfd);
    }
  }

  std::mutex m_;
  std::condition_variable wake_;
  std::deque<std::string> queue_;
  std::set<std::string> queued_;
  bool stop_ = false;
  std::thread thread_;
};

// Destroyed at exit, after what is queued has been flushed.
Flusher& flusher() {
  static Flusher f;
  return f;
}

}  // namespace

bool writeFileAtomic(const std::string& path, std::string_view data, std::string* error) {
  auto fail = [&](const std::string& what, int err) {
    if (error) *error = what + ": " + std::strerror(err);
    return false;
  };
  std::string tmpl = path + ".XXXXXX";
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  int fd = ::mkstemp(name.data());
  if (fd < 0) return fail("cannot create a file beside " + path, errno);
  auto abandon = [&](const std::string& what) {
    int err = errno;
    ::close(fd);
    ::unlink(name.data());
    return fail(what, err);
  };
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return abandon("cannot write " + std::string(name.data()));
    done += static_cast<size_t>(n);
  }
  if (::fchmod(fd, 0644) != 0) return abandon("cannot set the rights of " + std::string(name.data()));
  if (::close(fd) != 0) {
    int err = errno;
    ::unlink(name.data());
    return fail("cannot close " + std::string(name.data()), err);
  }
  if (::rename(name.data(), path.c_str()) != 0) {
    int err = errno;
    ::unlink(name.data());
    return fail("cannot replace " + path, err);
  }
  flusher().add(path);
  return true;
}

std::optional<std::string> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return ss.str();
}

bool makeDirs(const std::string& path, std::string* error) {
  std::string cur;
  size_t pos = 0;
  while (pos <= path.size()) {
    size_t slash = path.find('/', pos);
    if (slash == std::string::npos) slash = path.size();
    cur = path.substr(0, slash);
    pos = slash + 1;
    if (cur.empty()) continue;
    if (::mkdir(cur.c_str(), 0755) != 0 && errno != EEXIST) {
      if (error) *error = "cannot create " + cur + ": " + std::strerror(errno);
      return false;
    }
  }
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    if (error) *error = path + " is not a folder";
    return false;
  }
  return true;
}

bool fileExists(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0;
}

}  // namespace kav::sim
