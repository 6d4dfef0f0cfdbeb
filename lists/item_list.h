// The item list: an ordered list of typed items at 1-based positions.
//
// An item is either owned by the list (a value it holds) or borrowed (a
// pointer the caller keeps alive and the list never releases). Copies of a
// list copy owned items into independent values and share borrowed ones.
// Operations record their outcome in LastError (list_head.h has the codes
// and what holds for threads).
//
// In C++ a list always releases what it owns when the item goes; the plain
// and the "Free" variants of delete and clear differ where the caller wants
// the data back: DeleteItem hands an owned item back to the caller.
#ifndef QUILLET_LISTS_ITEM_LIST_H_
#define QUILLET_LISTS_ITEM_LIST_H_

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "lists/list_head.h"

namespace quillet {

template <typename T>
class ItemList : public ListHead {
 public:
  // The item at the position (cyclic lookup), or nullptr (902 when empty).
  T* ItemData(std::int32_t position) {
    const std::int32_t index = LookUp(position);
    return index < 0 ? nullptr : entries_[static_cast<std::size_t>(index)].data;
  }
  std::uint32_t SerialAt(std::int32_t position) {
    const std::int32_t index = LookUp(position);
    return index < 0 ? 0 : entries_[static_cast<std::size_t>(index)].serial;
  }
  // True when the item at the position is borrowed.
  bool IsBorrowed(std::int32_t position) {
    const std::int32_t index = LookUp(position);
    return index >= 0 && entries_[static_cast<std::size_t>(index)].owned == nullptr;
  }

  void InsertItem(std::unique_ptr<T> item, std::int32_t position) {
    T* data = item.get();
    Link(Entry{std::move(item), data, 0}, position);
  }
  void InsertBorrowed(T* item, std::int32_t position) { Link(Entry{nullptr, item, 0}, position); }
  void AppendItem(std::unique_ptr<T> item) { InsertItem(std::move(item), Count() + 1); }
  void AppendCopy(const T& item) { AppendItem(std::make_unique<T>(item)); }
  void AppendBorrowed(T* item) { InsertBorrowed(item, Count() + 1); }

  // Unlinks the item; an owned item is handed back to the caller (nullptr
  // for a borrowed one or a failed delete).
  std::unique_ptr<T> DeleteItem(std::int32_t position) {
    const std::int32_t index = DeleteIndex(position);
    if (index < 0) return nullptr;
    std::unique_ptr<T> owned = std::move(entries_[static_cast<std::size_t>(index)].owned);
    entries_.erase(entries_.begin() + index);
    Deleted(position);
    return owned;
  }
  // Unlinks the item and releases it when owned.
  void DeleteItemFree(std::int32_t position) { (void)DeleteItem(position); }

  void ClearList() {
    entries_.clear();
    Cleared();
  }
  void ClearListFree() { ClearList(); }

  // A new list holding copies of items from..to (from below 1 means 1, to
  // beyond Count means Count; from above to gives an empty copy).
  std::unique_ptr<ItemList<T>> CopyRange(std::int32_t from, std::int32_t to) const {
    auto copy = std::make_unique<ItemList<T>>();
    if (from < 1) from = 1;
    if (to > Count()) to = Count();
    for (std::int32_t p = from; p <= to; ++p)
      copy->LinkCopyOf(entries_[static_cast<std::size_t>(p - 1)], p - from + 1);
    return copy;
  }
  // Inserts copies of all items of `source` at start, start + 1, ...
  void InsertListCopy(const ItemList<T>& source, std::int32_t start) {
    const std::int32_t n = source.Count();
    for (std::int32_t i = 0; i < n; ++i)
      LinkCopyOf(source.entries_[static_cast<std::size_t>(i)], start + i);
  }

 private:
  struct Entry {
    std::unique_ptr<T> owned;  // null for a borrowed item
    T* data;
    std::uint32_t serial;
  };

  void Link(Entry entry, std::int32_t position) {
    const std::int32_t index = InsertIndex(position, entry.serial);
    if (index < 0) return;
    entries_.insert(entries_.begin() + index, std::move(entry));
    Inserted(index);
  }
  void LinkCopyOf(const Entry& entry, std::int32_t position) {
    if (entry.owned != nullptr) {
      InsertItem(std::make_unique<T>(*entry.owned), position);
    } else {
      InsertBorrowed(entry.data, position);
    }
  }

  std::vector<Entry> entries_;
};

// A list variable: holds a list or none.
template <typename T>
using ItemListVar = std::unique_ptr<ItemList<T>>;

template <typename T>
void NewList(ItemListVar<T>& var) {
  var = std::make_unique<ItemList<T>>();
}

// Removes all items and the list; the variable holds none afterwards.
// 906 in ListError when it held none already.
template <typename T>
void DisposeList(ItemListVar<T>& var) {
  if (var == nullptr) {
    SetListError(kListMissing);
    return;
  }
  var.reset();
}
template <typename T>
void FreeList(ItemListVar<T>& var) {
  DisposeList(var);
}

}  // namespace quillet

#endif  // QUILLET_LISTS_ITEM_LIST_H_
