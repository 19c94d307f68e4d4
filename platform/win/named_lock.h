// Process-wide named locks.  Creating a lock under a name that is already
// in use hands out another reference to the same lock, so every holder of
// one name shares one object; the lock lives until its last reference goes.
// Nothing blocks on these locks: they mark that someone holds a name, and
// Holders() tells how many do.
#pragma once

#include <memory>
#include <string>

namespace kav::win {

class NamedLock {
 public:
  // Null for a name that cannot name a lock (empty, or longer than 260
  // characters, the longest name the host system takes).
  static std::shared_ptr<NamedLock> Create(const std::string& name);
  // References held now under `name` (0 when nobody holds it).
  static long Holders(const std::string& name);

  const std::string& Name() const { return name_; }

  explicit NamedLock(std::string name) : name_(std::move(name)) {}
  NamedLock(const NamedLock&) = delete;
  NamedLock& operator=(const NamedLock&) = delete;

 private:
  std::string name_;
};

}  // namespace kav::win
