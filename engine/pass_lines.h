// The lines of a message while the passes work on them.
//
// A pass reads and removes lines by position as the line list would, but a
// list removes a line by moving every line after it, which makes a pass over
// a long message that removes many lines cost the square of its length.
// PassLines holds views of the lines in a gap buffer instead: one array of
// the lines in order with a gap in it, moved to wherever a line is removed.
// A pass moves forwards line by line and walks only short ways back and forth
// around its current line, so each read and removal costs about the same
// whatever the message's length; a window pass at the top or the bottom
// costs its window, and the message's passes share one object. The list is
// updated once, when the passes are done.
//
// Each line keeps the position it had when the object was made, its origin,
// so that a pass can tell whether a line it removes lay inside a window, and
// so that a line can be told by a number that does not change while lines
// around it go.
#ifndef QUILLET_ENGINE_PASS_LINES_H_
#define QUILLET_ENGINE_PASS_LINES_H_

#include <cstdint>
#include <string_view>
#include <vector>

#include "lists/line_list.h"

namespace quillet {

class PassLines {
 public:
  // Views of every line of `list`, which must outlive this object.
  explicit PassLines(LineList& list);

  std::int32_t Count() const { return static_cast<std::int32_t>(lines_.size() - GapSize()); }
  // The line at `position`, 1 to Count. The view stays valid while the list
  // lives, also after the line is removed.
  std::string_view Get(std::int32_t position) const { return At(position).text; }
  // The origin of the line at `position`, 1 to Count.
  std::int32_t Origin(std::int32_t position) const { return At(position).origin; }
  // The position of the first line left whose origin is `origin` or later:
  // Count + 1 when there is none.
  std::int32_t PositionOf(std::int32_t origin) const;
  // Removes the line at `position`, 1 to Count; the lines after it move up.
  // Returns the line's origin.
  std::int32_t Remove(std::int32_t position);

  // Puts the lines as they are now into the list, when any was removed.
  void Commit();

 private:
  struct Line {
    std::string_view text;
    std::int32_t origin;
  };

  std::size_t GapSize() const { return gap_end_ - gap_begin_; }
  const Line& At(std::int32_t position) const {
    const auto index = static_cast<std::size_t>(position - 1);
    return lines_[index < gap_begin_ ? index : index + GapSize()];
  }
  // Moves the gap so that `count` lines stand before it.
  void MoveGap(std::size_t count);

  LineList& list_;
  // The lines before the gap, the gap, the lines after it.
  std::vector<Line> lines_;
  std::size_t gap_begin_ = 0;
  std::size_t gap_end_ = 0;
};

}  // namespace quillet

#endif  // QUILLET_ENGINE_PASS_LINES_H_
