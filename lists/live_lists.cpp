// Every list registers its address while it lives, so that CheckList can
// tell a live list from any other reference without touching it. Lists are
// made and checked on every thread, and a list made on one thread may be
// checked on another, so the registry is one for the process, spread over
// shards of their own locks to keep threads from waiting for each other.
//
// Nothing allocates under a shard's lock: a thread that ran out of memory
// there would leave every other thread waiting for the lock. Each shard is
// an open-addressed table of addresses (linear probing, at most half full,
// a deletion closing its gap by moving later entries back); a table that
// must grow gets a larger one made outside the lock, and the entries move
// into it under the lock.
#include "lists/live_lists.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace quillet {
namespace {

constexpr std::size_t kRegistryShards = 64;
constexpr std::size_t kFirstTableSize = 16;

class AddressTable {
 public:
  bool Contains(const ListHead* list) const {
    if (places_.empty()) return false;
    for (std::size_t at = Home(list);; at = Next(at)) {
      if (places_[at] == list) return true;
      if (places_[at] == nullptr) return false;
    }
  }

  // Adds `list`, which the table does not hold; false, with nothing done,
  // when the table has no room for it.
  bool Add(const ListHead* list) {
    if (2 * (count_ + 1) > places_.size()) return false;
    std::size_t at = Home(list);
    while (places_[at] != nullptr) at = Next(at);
    places_[at] = list;
    ++count_;
    return true;
  }

  void Remove(const ListHead* list) {
    if (places_.empty()) return;
    std::size_t gap = Home(list);
    while (places_[gap] != list) {
      if (places_[gap] == nullptr) return;
      gap = Next(gap);
    }
    // An entry after the gap moves into it unless its home lies in the
    // cyclic range (gap, at]: it would then no longer be found from there.
    for (std::size_t at = Next(gap); places_[at] != nullptr; at = Next(at)) {
      const std::size_t home = Home(places_[at]);
      const bool stays = gap < at ? gap < home && home <= at : gap < home || home <= at;
      if (!stays) {
        places_[gap] = places_[at];
        gap = at;
      }
    }
    places_[gap] = nullptr;
    --count_;
  }

  // The size of the table to grow into for one more entry.
  std::size_t GrownSize() const { return std::max(kFirstTableSize, places_.size() * 2); }

  // Moves the entries into `larger` (all empty, of at least GrownSize()
  // places), which takes this table's place; `larger` gets the old places.
  void MoveInto(std::vector<const ListHead*>& larger) {
    larger.swap(places_);
    count_ = 0;
    for (const ListHead* list : larger) {
      if (list != nullptr) (void)Add(list);
    }
  }

 private:
  // A list takes more than 16 bytes, so the lowest four bits of its address
  // tell little; the multiplier spreads the rest over the table's bits.
  std::size_t Home(const ListHead* list) const {
    const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(list));
    return static_cast<std::size_t>(((address >> 4) * 0x9E3779B97F4A7C15u) >> 32) &
           (places_.size() - 1);
  }
  std::size_t Next(std::size_t at) const { return (at + 1) & (places_.size() - 1); }

  std::vector<const ListHead*> places_;  // a power of two of them, or none
  std::size_t count_ = 0;
};

struct alignas(64) RegistryShard {
  std::mutex mutex;
  AddressTable lists;
};

RegistryShard& ShardOf(const ListHead* list) {
  // Never destroyed: lists of static objects may outlive any destructor.
  static auto* shards = new RegistryShard[kRegistryShards];
  const auto address = reinterpret_cast<std::uintptr_t>(list);
  return shards[((address >> 4) ^ (address >> 12)) % kRegistryShards];
}

}  // namespace

bool IsLiveList(const ListHead* list) {
  RegistryShard& shard = ShardOf(list);
  const std::lock_guard<std::mutex> lock(shard.mutex);
  return shard.lists.Contains(list);
}

void RegisterLiveList(const ListHead* list) {
  RegistryShard& shard = ShardOf(list);
  std::vector<const ListHead*> larger;
  for (;;) {
    std::size_t wanted = 0;
    {
      const std::lock_guard<std::mutex> lock(shard.mutex);
      if (shard.lists.Add(list)) return;
      wanted = shard.lists.GrownSize();
      if (larger.size() >= wanted) {
        shard.lists.MoveInto(larger);
        (void)shard.lists.Add(list);
        break;
      }
    }
    // Another thread may have grown the table meanwhile: the loop looks again.
    larger.assign(wanted, nullptr);
  }
  // `larger` holds the old places now, given back outside the lock.
}

void UnregisterLiveList(const ListHead* list) {
  RegistryShard& shard = ShardOf(list);
  const std::lock_guard<std::mutex> lock(shard.mutex);
  shard.lists.Remove(list);
}

}  // namespace quillet
