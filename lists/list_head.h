// What every list of the system shares: 1-based positions with a cursor,
// the cyclic lookup, the per-list error word, the module-wide error word and
// serial numbers, and the registry of live lists behind CheckList.
//
// Threads: a list is used by one thread at a time (it may move from one
// thread to another between uses). The module-wide error word and the
// serial numbers are each thread's own; the registry of live lists serves
// every thread, so that CheckList answers the same on any of them.
//
// Positions follow one set of rules for every list:
// - a lookup of a position beyond Count wraps around ((p - 1) mod Count + 1);
//   position 0 and negative positions give the first item;
// - an insert at 1..Count+1 puts the item there; beyond that the position is
//   taken cyclically, so the item lands after item ((p - 2) mod Count) + 1;
// - a position at or below 0 can be neither inserted at nor deleted.
// Items live in one contiguous array, so reading by position, appending and
// walking in order cost constant time; the cursor is kept for what it tells
// (the position last looked up), not for speed.
#ifndef QUILLET_LISTS_LIST_HEAD_H_
#define QUILLET_LISTS_LIST_HEAD_H_

#include <cstdint>

namespace quillet {

// List error codes.
inline constexpr std::uint16_t kListChainBroken = 900;  // clear found fewer items
inline constexpr std::uint16_t kListBeyondCount = 901;  // delete beyond Count
inline constexpr std::uint16_t kListEmpty = 902;        // lookup or delete on empty
inline constexpr std::uint16_t kListNoNode = 903;       // linking had no node
inline constexpr std::uint16_t kListBelowBase = 904;    // position below 1
inline constexpr std::uint16_t kListMissing = 906;      // no list given
inline constexpr std::uint16_t kListInvalid = 908;      // not a live list

inline constexpr std::uint8_t kCacheSlotMax = 10;
inline constexpr std::uint8_t kStorageKindMax = 36;

// The module-wide error word of the calling thread: 906 whenever an
// operation is given no list, and the result of CheckList.
std::uint16_t ListError();
void SetListError(std::uint16_t code);

// The serial number that the calling thread last gave to an inserted item
// (0 before the first). Each thread numbers its insertions into any list 1,
// 2, 3, ...; in a program with one thread every insertion gets the next
// number.
std::uint32_t ItemSerial();

class ListHead {
 public:
  ListHead();
  virtual ~ListHead();
  ListHead(const ListHead&) = delete;
  ListHead& operator=(const ListHead&) = delete;

  std::int32_t Count() const { return count_; }
  std::uint16_t LastError() const { return last_error_; }
  std::int32_t CursorIndex() const { return cursor_index_; }

  // Held for an index cache and storage kinds that this system never uses;
  // CheckList keeps their bounds.
  std::uint8_t CacheSlot() const { return cache_slot_; }
  std::uint8_t StorageKind() const { return storage_kind_; }
  void SetCacheSlot(std::uint8_t slot) { cache_slot_ = slot; }
  void SetStorageKind(std::uint8_t kind) { storage_kind_ = kind; }

 protected:
  // The 0-based array index of position p, or -1 (LastError 902) when the
  // list is empty. Moves the cursor and sets LastError 0 on success.
  std::int32_t LookUp(std::int32_t position);
  // The 0-based index at which an insert at `position` links the new item,
  // or -1 (LastError 904) for a position below 1. Takes a new serial number
  // into `serial`. The caller then calls Inserted.
  std::int32_t InsertIndex(std::int32_t position, std::uint32_t& serial);
  void Inserted(std::int32_t index);
  // The 0-based index to delete, or -1 with LastError 904, 902 or 901.
  std::int32_t DeleteIndex(std::int32_t position);
  void Deleted(std::int32_t position);
  void Cleared();
  void SetLastError(std::uint16_t code) { last_error_ = code; }

 private:
  std::int32_t count_ = 0;
  std::int32_t cursor_index_ = 0;
  std::uint16_t last_error_ = 0;
  std::uint8_t cache_slot_ = 0;
  std::uint8_t storage_kind_ = 0;
};

// 0 for a live list, 906 for none, 908 for a reference that no list
// operation created (never dereferenced to decide) or a list whose cache slot
// or storage kind is out of range. Also stored in ListError. Safe on any
// thread, for lists made on any thread.
std::uint16_t CheckList(const ListHead* list);

}  // namespace quillet

#endif  // QUILLET_LISTS_LIST_HEAD_H_
