#include "lists/list_head.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "lists/cyclic_index.h"

namespace quillet {
namespace {

// The error word and the serial numbers belong to the thread that uses the
// lists, so that threads filtering messages side by side neither race on
// them nor see each other's codes.
thread_local std::uint16_t list_error = 0;
thread_local std::uint32_t item_serial = 0;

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

bool IsLive(const ListHead* list) {
  RegistryShard& shard = ShardOf(list);
  const std::lock_guard<std::mutex> lock(shard.mutex);
  return shard.lists.Contains(list);
}

void Register(const ListHead* list) {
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

void Unregister(const ListHead* list) {
  RegistryShard& shard = ShardOf(list);
  const std::lock_guard<std::mutex> lock(shard.mutex);
  shard.lists.Remove(list);
}

}  // namespace

std::uint16_t ListError() { return list_error; }
void SetListError(std::uint16_t code) { list_error = code; }
std::uint32_t ItemSerial() { return item_serial; }

ListHead::ListHead() { Register(this); }

ListHead::~ListHead() { Unregister(this); }

std::int32_t ListHead::LookUp(std::int32_t position) {
  if (count_ == 0) {
    last_error_ = kListEmpty;
    return -1;
  }
  if (position != cursor_index_ && (position < 1 || position > count_)) {
    WrapIndex(position, count_);
  }
  cursor_index_ = position;
  last_error_ = 0;
  return position <= 1 ? 0 : position - 1;
}

std::int32_t ListHead::InsertIndex(std::int32_t position, std::uint32_t& serial) {
  last_error_ = kListNoNode;
  if (position <= 0) {
    last_error_ = kListBelowBase;
    return -1;
  }
  serial = ++item_serial;
  if (count_ == 0) return 0;
  if (position <= count_ + 1) return position - 1;
  // Beyond Count + 1 the predecessor is taken cyclically: the new item goes
  // after item ((p - 2) mod Count) + 1. (Computed here in full 32 bits: the
  // 16-bit CycleIndex would misplace it in a list of more than 65,535 items.)
  return ((position - 2) % count_) + 1;
}

void ListHead::Inserted(std::int32_t index) {
  ++count_;
  cursor_index_ = index + 1;
  last_error_ = 0;
}

std::int32_t ListHead::DeleteIndex(std::int32_t position) {
  if (position <= 0) {
    last_error_ = kListBelowBase;
    return -1;
  }
  if (count_ == 0) {
    last_error_ = kListEmpty;
    return -1;
  }
  if (position > count_) {
    last_error_ = kListBeyondCount;
    return -1;
  }
  return position - 1;
}

void ListHead::Deleted(std::int32_t position) {
  if (count_ == 1) {
    cursor_index_ = 0;
  } else if (position == 1) {
    cursor_index_ = count_ - 1;  // the last item, counted after the delete
  } else {
    cursor_index_ = position - 1;
  }
  --count_;
  last_error_ = 0;
}

void ListHead::Cleared() {
  count_ = 0;
  cursor_index_ = 0;
  last_error_ = 0;
}

std::uint16_t CheckList(const ListHead* list) {
  std::uint16_t code = 0;
  if (list == nullptr) {
    code = kListMissing;
  } else if (!IsLive(list) || list->CacheSlot() > kCacheSlotMax ||
             list->StorageKind() > kStorageKindMax) {
    // A reference that is not a live list is never dereferenced: the
    // registry test comes first.
    code = kListInvalid;
  }
  list_error = code;
  return code;
}

}  // namespace quillet
