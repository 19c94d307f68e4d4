/*
 * Creates files inside a root folder so that each upload is written to a hidden temporary file and
 * takes its real name only once complete. RootFolder keeps a descriptor to the root. createFile
 * copies that descriptor and opens each folder on the way without following symbolic links. It
 * checks that the final name is free, then creates the temporary file with O_EXCL and hands both
 * descriptors to a TemporaryFile sink. The sink buffers writes, flushes from idle(), and on commit
 * closes the file and links it to its name; discard, also run by its destructor, removes it.
 */
#include "platform/qxtftp/root_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <vector>

namespace qxtftp {

namespace {

std::string errnoText(int e) { return std::strerror(e); }

// Writes through a buffer: one system call per 256 KB rather than one per
// block, made after the block's ACK went out.
class TemporaryFile : public Sink {
 public:
  TemporaryFile(int dirFd, int fd, std::string temporary, std::string final)
      : dirFd_(dirFd), fd_(fd), temporary_(std::move(temporary)), final_(std::move(final)) {
    buffer_.reserve(kCapacity);
  }
  ~TemporaryFile() override { discard(); }

  bool write(const uint8_t* p, size_t n, std::string& error) override {
    if (fd_ < 0) {
      error = "File already closed";
      return false;
    }
    // If the block would not fit, the buffer is written first: with 300 KB held, a 100 KB block
    // makes 400 KB, over the 384 KB capacity, so the 300 KB go out before the block is buffered.
    if (buffer_.size() + n > kCapacity && !flush(error)) return false;
    // A block of at least the whole capacity could never fit, so it goes straight to the file.
    if (n >= kCapacity) return writeAll(p, n, error);
    buffer_.insert(buffer_.end(), p, p + n);
    return true;
  }

  bool idle(std::string& error) override {
    // Nothing is written while the file is closed or under the threshold, so 200 KB held stays in
    // memory.
    return fd_ < 0 || buffer_.size() < kFlushAt || flush(error);
  }

  bool commit(std::string& error) override {
    if (fd_ < 0) {
      error = "File already closed";
      return false;
    }
    if (!flush(error)) return false;
    // The descriptor is marked closed before close() so that discard() never closes it a second
    // time, even when close() fails.
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
      error = "Cannot write the file: " + errnoText(errno);
      unlinkat(dirFd_, temporary_.c_str(), 0);
      closeDir();
      return false;
    }
    // A link, unlike a rename, never replaces a file that took the name
    // meanwhile.
    if (linkat(dirFd_, temporary_.c_str(), dirFd_, final_.c_str(), 0) != 0) {
      const int e = errno;
      error = e == EEXIST ? "A file \"" + final_ + "\" is already there"
                          : "Cannot store the file as \"" + final_ + "\": " + errnoText(e);
      unlinkat(dirFd_, temporary_.c_str(), 0);
      closeDir();
      return false;
    }
    // After the link both names lead to the same file, so removing the temporary name leaves only
    // the final one.
    unlinkat(dirFd_, temporary_.c_str(), 0);
    closeDir();
    return true;
  }

  void discard() override {
    if (fd_ >= 0) {
      ::close(fd_);
      fd_ = -1;
      unlinkat(dirFd_, temporary_.c_str(), 0);
    }
    closeDir();
  }

 private:
  // Written out from idle() once past kFlushAt; the room above it takes the
  // largest blocks without a write in the middle of a block.
  static constexpr size_t kFlushAt = 256 * 1024;
  // Capacity is 384 KB: the 256 KB threshold plus 128 KB of room.
  static constexpr size_t kCapacity = kFlushAt + 128 * 1024;

  bool flush(std::string& error) {
    if (buffer_.empty()) return true;
    const bool ok = writeAll(buffer_.data(), buffer_.size(), error);
    // The buffer is emptied even when the write fails.
    buffer_.clear();
    return ok;
  }
  bool writeAll(const uint8_t* p, size_t n, std::string& error) {
    while (n) {
      const ssize_t w = ::write(fd_, p, n);
      if (w < 0 && errno == EINTR) continue;
      // A write of zero bytes counts as a failure, which prevents an endless loop.
      if (w <= 0) {
        error = errno == ENOSPC || errno == EDQUOT ? "Disk full or allocation exceeded"
                                                   : "Cannot write the file: " + errnoText(errno);
        return false;
      }
      p += w;
      n -= static_cast<size_t>(w);
    }
    return true;
  }
  void closeDir() {
    if (dirFd_ >= 0) ::close(dirFd_);
    dirFd_ = -1;
  }

  int dirFd_;
  int fd_;
  std::string temporary_, final_;
  std::vector<uint8_t> buffer_;
};

std::string randomSuffix() {
  // Each thread seeds its own generator once.
  thread_local std::mt19937_64 rng{std::random_device{}()};
  static const char digits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string s;
  for (int i = 0; i < 8; ++i) s += digits[rng() % 36];
  return s;
}

}  // namespace

RootFolder::~RootFolder() { close(); }

bool RootFolder::open(const std::string& path, std::string& error) {
  // Any earlier descriptor is closed first, so a failed open leaves the object closed.
  close();
  fd_ = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) {
    error = "Cannot open the folder \"" + path + "\": " + errnoText(errno);
    return false;
  }
  return true;
}

void RootFolder::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

std::unique_ptr<Sink> RootFolder::createFile(const std::string& name, Refusal& refusal) const {
  std::vector<std::string> parts;
  if (!splitFileName(name, parts, refusal)) return nullptr;
  if (fd_ < 0) {
    refusal = {kNotDefined, "The server has no folder"};
    return nullptr;
  }
  // The walk needs its own copy because it closes each folder as it moves on, and the sink keeps
  // the last one.
  int dir = fcntl(fd_, F_DUPFD_CLOEXEC, 0);
  if (dir < 0) {
    refusal = {kNotDefined, "Server out of resources"};
    return nullptr;
  }
  // Folders on the way: no symbolic link is followed, so the walk cannot
  // leave the root.
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    const int next = openat(dir, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // errno is saved before close() can overwrite it.
    const int e = errno;
    ::close(dir);
    if (next < 0) {
      if (e == ENOENT)
        refusal = {kFileNotFound, "No folder \"" + parts[i] + "\""};
      else
        refusal = {kAccessViolation, "\"" + parts[i] + "\" is not a folder inside the server's root"};
      return nullptr;
    }
    dir = next;
  }
  const std::string& final = parts.back();
  struct stat st{};
  // Any existing entry refuses the name, and a symbolic link is seen as itself and not as its
  // target.
  if (fstatat(dir, final.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    ::close(dir);
    if (!S_ISREG(st.st_mode))
      refusal = {kAccessViolation, "\"" + final + "\" is not a plain file"};
    else
      refusal = {kFileExists, "\"" + final + "\" is already there"};
    return nullptr;
  } else if (errno != ENOENT) {
    const int e = errno;
    ::close(dir);
    refusal = {kAccessViolation, "Cannot write \"" + final.substr(0, 64) + "\": " + errnoText(e)};
    return nullptr;
  }
  // The temporary name stays within the length a folder entry may have.
  const std::string stem = final.substr(0, 200);
  // Only a name collision leads to another try; other errors end the attempt at once.
  for (int attempt = 0; attempt < 16; ++attempt) {
    std::string temporary = "." + stem + kTemporaryMark + randomSuffix();
    const int fd = openat(dir, temporary.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    // The sink now owns dir and closes it on commit or discard.
    if (fd >= 0) return std::make_unique<TemporaryFile>(dir, fd, std::move(temporary), final);
    if (errno == EEXIST) continue;
    const int e = errno;
    ::close(dir);
    if (e == ENOSPC || e == EDQUOT)
      refusal = {kDiskFull, "Disk full or allocation exceeded"};
    else
      refusal = {kAccessViolation, "Cannot create \"" + final + "\": " + errnoText(e)};
    return nullptr;
  }
  ::close(dir);
  refusal = {kNotDefined, "Cannot create a temporary file"};
  return nullptr;
}

}  // namespace qxtftp
