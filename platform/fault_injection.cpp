// The armed faults live in a few atomics, which the hooks read relaxed
// first: a program that arms nothing pays one load per hook. What an armed
// fault says is kept under one lock, which only an armed hook takes.
#include "platform/fault_injection.h"

#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

namespace quillet::platform {
namespace {

std::mutex& FaultMutex() {
  static std::mutex mutex;
  return mutex;
}

// The thread start refusal, under FaultMutex.
std::atomic<bool> refusing_starts{false};
int starts_seen = 0;
int starts_allowed = 0;
int starts_to_refuse = 0;
int starts_refused = 0;

// The file access denials, under FaultMutex.
struct Denial {
  std::uint64_t id;
  std::string path;
  FileAccess access;
};
std::atomic<int> denial_count{0};
std::uint64_t next_denial_id = 1;

std::vector<Denial>& Denials() {
  static std::vector<Denial> denials;
  return denials;
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// `path` is `denied`, or, when `denied` names a directory (a separator at
// its end), the directory itself or anything under it.
bool Covers(std::string_view denied, std::string_view path) {
  if (path == denied) return true;
  if (denied.empty() || !IsSeparator(denied.back())) return false;
  const std::string_view dir = denied.substr(0, denied.size() - 1);
  if (path == dir) return true;
  return path.size() > dir.size() && path.substr(0, dir.size()) == dir &&
         IsSeparator(path[dir.size()]);
}

}  // namespace

bool ThreadStartRefused() {
  if (!refusing_starts.load(std::memory_order_relaxed)) return false;
  const std::lock_guard<std::mutex> lock(FaultMutex());
  if (!refusing_starts.load(std::memory_order_relaxed)) return false;
  const int start = starts_seen++;
  if (start < starts_allowed) return false;
  if (starts_to_refuse != ThreadStartRefusal::kEveryStart &&
      start >= starts_allowed + starts_to_refuse) {
    return false;
  }
  ++starts_refused;
  return true;
}

bool FileAccessDenied(std::string_view path, FileAccess access) {
  if (denial_count.load(std::memory_order_relaxed) == 0) return false;
  const std::lock_guard<std::mutex> lock(FaultMutex());
  for (const Denial& denial : Denials()) {
    if (denial.access == access && Covers(denial.path, path)) return true;
  }
  return false;
}

bool OpenDenied(std::string_view path, HostOpen how) {
  if (denial_count.load(std::memory_order_relaxed) == 0) return false;
  const bool reads = how != HostOpen::kCreate;
  const bool changes =
      how == HostOpen::kReadWrite || how == HostOpen::kAppend || how == HostOpen::kCreate;
  return (reads && FileAccessDenied(path, FileAccess::kRead)) ||
         (changes && FileAccessDenied(path, FileAccess::kChange));
}

ThreadStartRefusal::ThreadStartRefusal(int allowed, int refused) {
  const std::lock_guard<std::mutex> lock(FaultMutex());
  starts_seen = 0;
  starts_allowed = allowed;
  starts_to_refuse = refused;
  starts_refused = 0;
  refusing_starts.store(true, std::memory_order_relaxed);
}

ThreadStartRefusal::~ThreadStartRefusal() {
  const std::lock_guard<std::mutex> lock(FaultMutex());
  refusing_starts.store(false, std::memory_order_relaxed);
}

int ThreadStartRefusal::Refused() const {
  const std::lock_guard<std::mutex> lock(FaultMutex());
  return starts_refused;
}

FileAccessDenial::FileAccessDenial(std::string path, FileAccess access) {
  const std::lock_guard<std::mutex> lock(FaultMutex());
  id_ = next_denial_id++;
  Denials().push_back({id_, std::move(path), access});
  denial_count.fetch_add(1, std::memory_order_relaxed);
}

FileAccessDenial::~FileAccessDenial() {
  const std::lock_guard<std::mutex> lock(FaultMutex());
  std::vector<Denial>& denials = Denials();
  for (auto it = denials.begin(); it != denials.end(); ++it) {
    if (it->id == id_) {
      denials.erase(it);
      break;
    }
  }
  denial_count.fetch_sub(1, std::memory_order_relaxed);
}

}  // namespace quillet::platform
