/*
 * Removes lines by widening a gap that is moved to each removed line, so a removal costs the
 * distance from the last one. The gap starts empty behind the last line, and lines_ keeps its size
 * until Commit writes the lines on both sides back and closes the gap. Origins rise across both
 * sides throughout, which the binary searches need.
 */
#include "engine/pass_lines.h"

#include <algorithm>

namespace quillet {

PassLines::PassLines(LineList& list) : list_(list) {
  const std::int32_t count = list.Count();
  lines_.reserve(static_cast<std::size_t>(count));
  for (std::int32_t position = 1; position <= count; ++position) {
    lines_.push_back({list.GetLine(position), position});
  }
  gap_begin_ = lines_.size();
  gap_end_ = lines_.size();
}

std::int32_t PassLines::PositionOf(std::int32_t origin) const {
  // Origins rise with the positions, on either side of the gap.
  const auto by_origin = [](const Line& line, std::int32_t o) { return line.origin < o; };
  const auto before_end = lines_.begin() + static_cast<std::ptrdiff_t>(gap_begin_);
  const auto before = std::lower_bound(lines_.begin(), before_end, origin, by_origin);
  if (before != before_end) return static_cast<std::int32_t>(before - lines_.begin()) + 1;
  const auto after = std::lower_bound(lines_.begin() + static_cast<std::ptrdiff_t>(gap_end_),
                                      lines_.end(), origin, by_origin);
  return static_cast<std::int32_t>(after - lines_.begin() -
                                   static_cast<std::ptrdiff_t>(GapSize())) +
         1;
}

void PassLines::MoveGap(std::size_t count) {
  if (count < gap_begin_) {
    // The lines from `count` on go behind the gap.
    const std::size_t moved = gap_begin_ - count;
    // The ranges may overlap, so the lines are moved last one first; the other branch moves them
    // first one first.
    std::move_backward(lines_.begin() + static_cast<std::ptrdiff_t>(count),
                       lines_.begin() + static_cast<std::ptrdiff_t>(gap_begin_),
                       lines_.begin() + static_cast<std::ptrdiff_t>(gap_end_));
    gap_begin_ -= moved;
    gap_end_ -= moved;
  } else if (count > gap_begin_) {
    const std::size_t moved = count - gap_begin_;
    std::move(lines_.begin() + static_cast<std::ptrdiff_t>(gap_end_),
              lines_.begin() + static_cast<std::ptrdiff_t>(gap_end_ + moved),
              lines_.begin() + static_cast<std::ptrdiff_t>(gap_begin_));
    gap_begin_ += moved;
    gap_end_ += moved;
  }
}

std::int32_t PassLines::Remove(std::int32_t position) {
  MoveGap(static_cast<std::size_t>(position - 1));
  // The line right behind the gap joins it.
  return lines_[gap_end_++].origin;
}

void PassLines::Commit() {
  // A list that lost no line is not rebuilt.
  if (GapSize() == 0) return;
  // The views point into the list's own storage, which a cleared list keeps
  // for as long as it lives.
  list_.ClearList();
  list_.Reserve(Count());
  for (std::size_t i = 0; i < gap_begin_; ++i) list_.AddView(lines_[i].text);
  for (std::size_t i = gap_end_; i < lines_.size(); ++i) list_.AddView(lines_[i].text);
  // Closing the gap lets further removals and another Commit follow.
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(gap_begin_),
               lines_.begin() + static_cast<std::ptrdiff_t>(gap_end_));
  gap_end_ = gap_begin_;
}

}  // namespace quillet
