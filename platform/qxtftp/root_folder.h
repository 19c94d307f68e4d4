// The folder a server writes into.  Every file lands inside it: names are
// split by splitFileName() and walked one folder at a time without following
// symbolic links, and each file is written under a temporary name in its
// folder and linked to its name only when complete, so a transfer cut short
// never leaves part of a file under the real name.  An existing file is
// never replaced.
#pragma once

#include <memory>
#include <string>

#include "platform/qxtftp/packet.h"
#include "platform/qxtftp/receiver.h"

namespace qxtftp {

class RootFolder {
 public:
  RootFolder() = default;
  RootFolder(const RootFolder&) = delete;
  RootFolder& operator=(const RootFolder&) = delete;
  ~RootFolder();

  bool open(const std::string& path, std::string& error);
  void close();
  bool isOpen() const { return fd_ >= 0; }

  // A sink writing a temporary file for name, or null with the refusal to
  // send: traversal, a symbolic link on the way or at the name, a missing
  // folder, a name that is taken.
  std::unique_ptr<Sink> createFile(const std::string& name, Refusal& refusal) const;

  // Prefix of the temporary files, for whoever looks at the folder.
  static constexpr const char* kTemporaryMark = ".tftp-part-";

 private:
  int fd_ = -1;
};

}  // namespace qxtftp
