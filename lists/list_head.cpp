#include "lists/list_head.h"

#include <cstdint>

#include "lists/cyclic_index.h"
#include "lists/live_lists.h"

namespace quillet {
namespace {

// The error word and the serial numbers belong to the thread that uses the
// lists, so that threads filtering messages side by side neither race on
// them nor see each other's codes.
thread_local std::uint16_t list_error = 0;
thread_local std::uint32_t item_serial = 0;

}  // namespace

std::uint16_t ListError() { return list_error; }
void SetListError(std::uint16_t code) { list_error = code; }
std::uint32_t ItemSerial() { return item_serial; }

ListHead::ListHead() { RegisterLiveList(this); }

ListHead::~ListHead() { UnregisterLiveList(this); }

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
  } else if (!IsLiveList(list) || list->CacheSlot() > kCacheSlotMax ||
             list->StorageKind() > kStorageKindMax) {
    // A reference that is not a live list is never dereferenced: the
    // registry test comes first.
    code = kListInvalid;
  }
  list_error = code;
  return code;
}

}  // namespace quillet
