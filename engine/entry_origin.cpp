#include "engine/entry_origin.h"

#include <utility>

namespace quillet {

void EntryOrigins::Replace(OriginPart part) {
  parts_.clear();
  parts_.push_back(std::move(part));
}

void EntryOrigins::PutInFront(OriginPart part) { parts_.insert(parts_.begin(), std::move(part)); }

bool EntryOrigins::Locate(std::int32_t position, EntryPlace& place) const {
  if (position < 1) return false;
  for (const OriginPart& part : parts_) {
    if (position <= part.count) {
      place = EntryPlace{part.file, FileLineOf(part, position)};
      return true;
    }
    position -= part.count;
  }
  return false;
}

std::int32_t FileLineOf(const OriginPart& part, std::int32_t index) {
  // Each left-out line at or before the line found so far pushes it one
  // further; ascending order lets one walk do it.
  std::int32_t line = index;
  for (const std::int32_t left : part.left_out) {
    if (left > line) break;
    ++line;
  }
  return line;
}

}  // namespace quillet
