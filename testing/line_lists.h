// Line lists from texts and back, for tests and benchmarks that hand lines
// to the code under test and compare what it leaves.
#ifndef QUILLET_TESTING_LINE_LISTS_H_
#define QUILLET_TESTING_LINE_LISTS_H_

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "lists/line_list.h"

namespace quillet::testing {

// A new list holding `lines` in order.
template <typename Texts>
LineListVar ListOfTexts(const Texts& lines) {
  LineListVar list;
  NewList(list);
  list->Reserve(static_cast<std::int32_t>(lines.size()));
  for (const auto& line : lines) list->AddLine(line);
  return list;
}
inline LineListVar ListOf(const std::vector<std::string>& lines) { return ListOfTexts(lines); }
inline LineListVar ListOf(std::initializer_list<std::string_view> lines) {
  return ListOfTexts(lines);
}

// The lines of `list` in order; none for no list.
inline std::vector<std::string> LinesOf(LineList* list) {
  std::vector<std::string> lines;
  if (list == nullptr) return lines;
  for (std::int32_t p = 1; p <= list->Count(); ++p) lines.emplace_back(list->GetLine(p));
  return lines;
}

}  // namespace quillet::testing

#endif  // QUILLET_TESTING_LINE_LISTS_H_
