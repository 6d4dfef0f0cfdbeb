// The lines of a rule, names or skip list as read, copied into one block:
// what a prepared set keeps to name the entry that matched.
#ifndef QUILLET_ENGINE_RAW_LINES_H_
#define QUILLET_ENGINE_RAW_LINES_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "lists/line_list.h"

namespace quillet {

class RawLines {
 public:
  RawLines() = default;
  // Every line of `list`; none for no list.
  explicit RawLines(LineList* list);

  std::size_t Count() const { return end_.size(); }
  std::size_t Bytes() const { return bytes_.size(); }
  // Line `index`, 0 to Count() - 1.
  std::string_view Line(std::size_t index) const {
    const std::size_t begin = index == 0 ? 0 : end_[index - 1];
    return std::string_view(bytes_).substr(begin, end_[index] - begin);
  }

 private:
  std::string bytes_;
  std::vector<std::size_t> end_;  // where each line ends in bytes_
};

}  // namespace quillet

#endif  // QUILLET_ENGINE_RAW_LINES_H_
