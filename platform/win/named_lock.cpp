/*
 * Keeps a mutex-guarded map from name to weak pointer. Create returns the lock still alive under a
 * name, or makes and records a new one. Holders reads the count of owners sharing it.
 */
#include "platform/win/named_lock.h"

#include <map>
#include <mutex>

namespace kav::win {
namespace {

constexpr size_t kMaxNameLength = 260;

struct Table {
  std::mutex mutex;
  std::map<std::string, std::weak_ptr<NamedLock>> locks;
};

// Leaked on purpose: locks may be released from other static destructors.
Table& table() {
  static Table* t = new Table;
  return *t;
}

}  // namespace

std::shared_ptr<NamedLock> NamedLock::Create(const std::string& name) {
  if (name.empty() || name.size() > kMaxNameLength) return nullptr;
  Table& t = table();
  std::lock_guard<std::mutex> guard(t.mutex);
  // operator[] adds an empty slot for a new name, and expired slots stay in the map and are filled
  // again.
  std::weak_ptr<NamedLock>& slot = t.locks[name];
  if (std::shared_ptr<NamedLock> existing = slot.lock()) return existing;
  auto lock = std::make_shared<NamedLock>(name);
  slot = lock;
  return lock;
}

long NamedLock::Holders(const std::string& name) {
  Table& t = table();
  std::lock_guard<std::mutex> guard(t.mutex);
  auto it = t.locks.find(name);
  // A weak_ptr's use_count counts the shared owners, so an expired slot reports 0.
  return it == t.locks.end() ? 0 : it->second.use_count();
}

}  // namespace kav::win
