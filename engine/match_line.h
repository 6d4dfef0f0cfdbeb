// A message line as the prepared sets look at it: the line, where its words
// begin, and its two folded forms, each made once, on first use, however
// many lists test the line.
//
// Rules compare the line folded twice, names (and the service-information
// tests of a pass) the line folded once. One MatchLine serves line after
// line and keeps its buffers, so that the passes of all messages on a thread
// share them.
#ifndef QUILLET_ENGINE_MATCH_LINE_H_
#define QUILLET_ENGINE_MATCH_LINE_H_

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/word_starts.h"

namespace quillet {

// How the prepared sets look for their texts in a line: from the word
// starts only, found 16 bytes at a time or byte by byte, or by the
// automaton over every byte. All three give the same matches; the last two
// are there to be checked against the first.
enum class MatchPath : std::uint8_t { kWordStarts, kScalarWordStarts, kFullScan };

class MatchLine {
 public:
  explicit MatchLine(MatchPath path = MatchPath::kWordStarts) : path_(path) {}

  // A new line to look at; it must outlive its use.
  void Reset(std::string_view line);

  std::string_view Text() const { return line_; }
  MatchPath Path() const { return path_; }

  // FoldForMatch of the line, and the line folded twice (kFoldTwiceMap).
  std::string_view FoldedOnce();
  std::string_view FoldedTwice();

  // The positions that begin a word, and those of them whose byte is no
  // small letter (word_starts.h).
  std::span<const std::uint64_t> WordStarts() {
    FindStarts();
    return starts_;
  }
  std::span<const std::uint64_t> CapitalStarts() {
    FindStarts();
    return capitals_;
  }

 private:
  void FindStarts();

  MatchPath path_;
  std::string_view line_;
  std::string once_;
  std::string twice_;
  std::vector<std::uint64_t> starts_;
  std::vector<std::uint64_t> capitals_;
  bool once_ready_ = false;
  bool twice_ready_ = false;
  bool starts_ready_ = false;
};

}  // namespace quillet

#endif  // QUILLET_ENGINE_MATCH_LINE_H_
