#include "lists/line_list.h"

#include <algorithm>
#include <cstring>

#include "text/text_search.h"

namespace quillet {
namespace {

constexpr std::size_t kMaxArenaBlock = std::size_t{1} << 20;

}  // namespace

LineList::LineList() = default;
LineList::~LineList() = default;

std::string_view LineList::GetLine(std::int32_t position) {
  const std::int32_t index = LookUp(position);
  if (index < 0) return {};
  const Entry& e = entries_[static_cast<std::size_t>(index)];
  return {e.data, e.size};
}

std::uint32_t LineList::SerialAt(std::int32_t position) {
  const std::int32_t index = LookUp(position);
  return index < 0 ? 0 : entries_[static_cast<std::size_t>(index)].serial;
}

// Copies `text` into the arena. Blocks grow so that a list of a few lines
// stays small and a long list needs few blocks; a text larger than a block
// gets a block of its own.
const char* LineList::Store(std::string_view text) {
  if (text.empty()) return "";
  if (text.size() > arena_left_) {
    const std::size_t size = std::max(text.size(), next_block_);
    next_block_ = std::min(next_block_ * 2, kMaxArenaBlock);
    storage_.push_back(std::make_unique<char[]>(size));
    arena_next_ = storage_.back().get();
    arena_left_ = size;
  }
  char* out = arena_next_;
  std::memcpy(out, text.data(), text.size());
  arena_next_ += text.size();
  arena_left_ -= text.size();
  return out;
}

void LineList::Link(std::string_view stored, std::int32_t position) {
  Entry entry{stored.data(), static_cast<std::uint32_t>(stored.size()), 0};
  const std::int32_t index = InsertIndex(position, entry.serial);
  if (index < 0) return;
  entries_.insert(entries_.begin() + index, entry);
  Inserted(index);
}

void LineList::InsertLine(std::string_view text, std::int32_t position) {
  if (position <= 0) {  // nothing is stored for a refused position
    std::uint32_t unused = 0;
    (void)InsertIndex(position, unused);
    return;
  }
  Link({Store(text), text.size()}, position);
}

void LineList::AddLine(std::string_view text) { InsertLine(text, Count() + 1); }

void LineList::ReplaceLine(std::string_view text, std::int32_t position) {
  DeleteLine(position);
  InsertLine(text, position);
}

void LineList::DeleteLine(std::int32_t position) {
  const std::int32_t index = DeleteIndex(position);
  if (index < 0) return;
  entries_.erase(entries_.begin() + index);
  Deleted(position);
}

void LineList::ClearList() {
  entries_.clear();
  Cleared();
}

bool LineList::FindLineIn(std::string_view text, std::int32_t& position) const {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const Entry& e = entries_[i];
    if (PosNoCase({e.data, e.size}, text) > 0) {
      position = static_cast<std::int32_t>(i + 1);
      return true;
    }
  }
  position = 0;
  return false;
}

bool LineList::AnyLineIn(std::string_view text) const {
  std::int32_t position = 0;
  return FindLineIn(text, position);
}

void LineList::AdoptBuffer(std::unique_ptr<char[]> buffer) {
  storage_.push_back(std::move(buffer));
}

void LineList::AddView(std::string_view text) { Link(text, Count() + 1); }

void LineList::Reserve(std::int32_t count) {
  if (count > 0) entries_.reserve(static_cast<std::size_t>(count));
}

void NewList(LineListVar& var) { var = std::make_unique<LineList>(); }

void DisposeList(LineListVar& var) {
  if (var == nullptr) {
    SetListError(kListMissing);
    return;
  }
  var.reset();
}

void FreeList(LineListVar& var) { DisposeList(var); }

void CopyRange(LineList* list, LineListVar& copy, std::int32_t from, std::int32_t to) {
  if (list == nullptr) {
    copy.reset();
    SetListError(kListMissing);
    return;
  }
  // The copy is made before `copy` lets go of what it held, which may be the
  // very list being copied.
  LineListVar fresh;
  NewList(fresh);
  if (from < 1) from = 1;
  if (to > list->Count()) to = list->Count();
  if (to >= from) fresh->Reserve(to - from + 1);
  for (std::int32_t p = from; p <= to; ++p) fresh->AddLine(list->GetLine(p));
  copy = std::move(fresh);
}

void CopyList(LineList* list, LineListVar& copy) {
  CopyRange(list, copy, 1, list != nullptr ? list->Count() : 0);
}

void InsertListCopy(LineList* source, LineListVar& dest, std::int32_t start) {
  if (source == nullptr) {
    SetListError(kListMissing);
    return;
  }
  if (dest == nullptr) NewList(dest);
  const std::int32_t n = source->Count();
  for (std::int32_t i = 1; i <= n; ++i) dest->InsertLine(source->GetLine(i), start + i - 1);
}

}  // namespace quillet
