// Finding the first occurrences of many texts in one scan of a line.
//
// A rule list, a names list or a skip list is a set of texts; for a message
// line the engine needs, for each text of the set, where its first
// occurrence in the line begins. The scanner answers that for the whole set
// in one pass over the line, at a cost that does not grow with the number of
// texts.
#ifndef QUILLET_ENGINE_FIRST_OCCURRENCE_H_
#define QUILLET_ENGINE_FIRST_OCCURRENCE_H_

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quillet {

// The id of a text added to a scanner: 0, 1, 2, ... in the order of Add.
using TextId = std::int32_t;

class FirstOccurrenceScanner {
 public:
  using ByteMap = std::array<unsigned char, 256>;

  FirstOccurrenceScanner();
  ~FirstOccurrenceScanner();
  FirstOccurrenceScanner(const FirstOccurrenceScanner&) = delete;
  FirstOccurrenceScanner& operator=(const FirstOccurrenceScanner&) = delete;

  // Adds a text to look for and returns its id; an equal text added before
  // gets the id it got then. `text` must not be empty. Only before Build.
  TextId Add(std::string_view text);

  // Makes the scanner ready for the texts added so far; until then it finds
  // nothing. Each byte of a scanned line is taken through
  // `input_map` (when given) before it is compared with the texts, so that a
  // line can be looked at folded without being copied.
  void Build(const ByteMap* input_map = nullptr);

  std::int32_t TextCount() const { return static_cast<std::int32_t>(lengths_.size()); }
  std::size_t TextLength(TextId id) const { return lengths_[static_cast<std::size_t>(id)]; }

  // Finds the first occurrence of every text in `line`. The results stay
  // until the next Scan: Found lists the ids of the texts that occur, in the
  // order in which their first occurrences end; FirstPosition gives where
  // the first occurrence of a text begins. A scanner holds the results of one
  // scan at a time.
  void Scan(std::string_view line) const;
  std::span<const TextId> Found() const { return found_; }
  // 1-based position of the first occurrence of `id` in the line last
  // scanned; 0 when it does not occur.
  std::int32_t FirstPosition(TextId id) const;

  // Whether any of the texts occurs in `line`; stops at the first.
  bool AnyOccurs(std::string_view line) const;

 private:
  using State = std::int32_t;

  // The state after `state` on a byte of `byte_class`.
  State Step(State state, std::uint16_t byte_class) const {
    if (static_cast<std::size_t>(state) < dense_states_) {
      return dense_next_[(static_cast<std::size_t>(state) << row_shift_) + byte_class];
    }
    return DeepStep(state, byte_class);
  }
  State DeepStep(State state, std::uint16_t byte_class) const;
  // Records the texts of the report chain from `reported` that end at byte
  // `end` and were not found before.
  [[gnu::noinline]] void Record(State reported, std::size_t end) const;

  // While adding: the texts, by their content.
  std::unordered_map<std::string, TextId> ids_;
  std::vector<std::string> pending_;

  std::vector<std::size_t> lengths_;
  // Each byte value's class: 0 for bytes that no text contains.
  std::array<std::uint16_t, 256> byte_class_{};
  // The automaton, states in breadth-first order, the root 0. The edges of
  // state s are edges_[edge_begin_[s] .. edge_begin_[s + 1]), sorted by
  // class. The first dense_states_ states, the shallow ones where a scan
  // spends most of its bytes, also have a full row of next states over all
  // classes, failure edges already followed.
  std::vector<std::uint32_t> edge_begin_;
  std::vector<std::uint16_t> edge_class_;
  std::vector<State> edge_target_;
  // Rows are 2^row_shift_ entries long, room for every class.
  unsigned row_shift_ = 0;
  std::size_t dense_states_ = 0;
  std::vector<State> dense_next_;
  std::vector<State> fail_;
  // The text that ends at a state, or -1.
  std::vector<TextId> text_at_;
  // The deepest state on the failure chain of s (s itself included) at which
  // a text ends, or -1; and for such a state the next one further down.
  std::vector<State> report_;
  std::vector<State> report_next_;

  // Results of the last scan: a text was found in it when found_mark_ holds
  // the scan's number.
  mutable std::uint32_t scan_number_ = 0;
  mutable std::vector<std::uint32_t> found_mark_;
  mutable std::vector<std::uint32_t> first_end_;
  mutable std::vector<TextId> found_;
};

}  // namespace quillet

#endif  // QUILLET_ENGINE_FIRST_OCCURRENCE_H_
