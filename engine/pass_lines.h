// The lines of a message while one pass works on them.
//
// A pass reads and removes lines by position as the line list would, but a
// list removes a line by moving every line after it, which makes a pass over
// a long message that removes many lines cost the square of its length.
// PassLines holds views of the lines in a gap buffer instead: the lines
// before the gap in order, the lines after it in reverse, the gap moved to
// wherever a line is removed. A pass moves forwards line by line and walks
// only short ways back and forth around its current line, so each read and
// removal costs about the same whatever the message's length. The list is
// updated once, when the pass is done.
//
// Each line keeps the position it had when the pass began, its origin, so
// that the pass can tell whether a line it removes lay inside a window.
#ifndef QUILLET_ENGINE_PASS_LINES_H_
#define QUILLET_ENGINE_PASS_LINES_H_

#include <cstdint>
#include <string_view>
#include <vector>

#include "storage/line_list.h"

namespace quillet {

class PassLines {
 public:
  // Views of every line of `list`, which must outlive this object.
  explicit PassLines(LineList& list);

  std::int32_t Count() const { return static_cast<std::int32_t>(before_.size() + after_.size()); }
  // The line at `position`, 1 to Count. The view stays valid while the list
  // lives, also after the line is removed.
  std::string_view Get(std::int32_t position) const;
  // Removes the line at `position`, 1 to Count; the lines after it move up.
  // Returns the position the line had in the list when this object was made.
  std::int32_t Remove(std::int32_t position);

  // Puts the lines as they are now into the list, when any was removed.
  void Commit();

 private:
  // Moves the gap so that `count` lines stand before it.
  void MoveGap(std::size_t count);

  struct Line {
    std::string_view text;
    std::int32_t origin;
  };

  LineList& list_;
  std::vector<Line> before_;  // positions 1, 2, ...
  std::vector<Line> after_;   // the last line first
  bool removed_ = false;
};

}  // namespace quillet

#endif  // QUILLET_ENGINE_PASS_LINES_H_
