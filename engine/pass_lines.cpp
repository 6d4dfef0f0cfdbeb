#include "engine/pass_lines.h"

namespace quillet {

PassLines::PassLines(LineList& list) : list_(list) {
  const std::int32_t count = list.Count();
  after_.reserve(static_cast<std::size_t>(count));
  for (std::int32_t position = count; position >= 1; --position) {
    after_.push_back({list.GetLine(position), position});
  }
  before_.reserve(after_.size());
}

std::string_view PassLines::Get(std::int32_t position) const {
  const auto index = static_cast<std::size_t>(position - 1);
  if (index < before_.size()) return before_[index].text;
  return after_[after_.size() - 1 - (index - before_.size())].text;
}

void PassLines::MoveGap(std::size_t count) {
  while (before_.size() > count) {
    after_.push_back(before_.back());
    before_.pop_back();
  }
  while (before_.size() < count) {
    before_.push_back(after_.back());
    after_.pop_back();
  }
}

std::int32_t PassLines::Remove(std::int32_t position) {
  MoveGap(static_cast<std::size_t>(position - 1));
  const std::int32_t origin = after_.back().origin;
  after_.pop_back();
  removed_ = true;
  return origin;
}

void PassLines::Commit() {
  if (!removed_) return;
  // The views point into the list's own storage, which a cleared list keeps
  // for as long as it lives.
  list_.ClearList();
  list_.Reserve(Count());
  for (const Line& line : before_) list_.AddView(line.text);
  for (auto it = after_.rbegin(); it != after_.rend(); ++it) list_.AddView(it->text);
  removed_ = false;
}

}  // namespace quillet
