#include "engine/match_line.h"

#include "engine/match_fold.h"

namespace quillet {

void MatchLine::Reset(std::string_view line) {
  line_ = line;
  once_ready_ = false;
  twice_ready_ = false;
  starts_ready_ = false;
}

std::string_view MatchLine::FoldedOnce() {
  if (!once_ready_) {
    FoldInto(line_, once_);
    once_ready_ = true;
  }
  return once_;
}

std::string_view MatchLine::FoldedTwice() {
  if (!twice_ready_) {
    FoldInto(line_, twice_, kFoldTwiceMap);
    twice_ready_ = true;
  }
  return twice_;
}

void MatchLine::FindStarts() {
  if (starts_ready_) return;
  FindWordStarts(
      line_,
      path_ == MatchPath::kScalarWordStarts ? WordStartFinder::kScalar : WordStartFinder::kVector,
      starts_, capitals_);
  starts_ready_ = true;
}

}  // namespace quillet
