// A skip list prepared for matching: texts that protect an origin line.
#ifndef QUILLET_ENGINE_SKIP_SET_H_
#define QUILLET_ENGINE_SKIP_SET_H_

#include <string_view>

#include "engine/first_occurrence.h"
#include "lists/line_list.h"

namespace quillet {

class SkipSet {
 public:
  // The entries of `skip`; nullptr gives a set that protects nothing. Every
  // line is an entry; a blank one never matches.
  explicit SkipSet(LineList* skip);

  // Whether some entry, upper-cased, occurs anywhere in `line` folded with
  // FoldForMatch (which upper-cases it too). Changes nothing: threads may
  // share the set.
  bool Protects(std::string_view line) const;

 private:
  FirstOccurrenceTable table_;
};

}  // namespace quillet

#endif  // QUILLET_ENGINE_SKIP_SET_H_
