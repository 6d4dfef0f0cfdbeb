// Finding the first occurrences of many texts in one scan of a line.
//
// A rule list, a names list or a skip list is a set of texts; for a message
// line the engine needs, for each text of the set, where its first
// occurrence in the line begins. A FirstOccurrenceTable answers that for the
// whole set in one pass over the line, at a cost that does not grow with the
// number of texts.
//
// The table is built once and never changes afterwards: any number of
// threads may scan with one table at the same time. What a scan finds goes
// into a FirstOccurrences object, which belongs to the thread that scans.
#ifndef QUILLET_ENGINE_FIRST_OCCURRENCE_H_
#define QUILLET_ENGINE_FIRST_OCCURRENCE_H_

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/match_line.h"

namespace quillet {

// The id of a distinct text of a table, 0 to TextCount() - 1.
using TextId = std::int32_t;

class FirstOccurrenceTable;

// The results of one scan: which texts occur in the line and where the first
// occurrence of each begins. One object serves scans with any number of
// tables, one scan at a time; each scan replaces the results of the one
// before. It also holds the thread's MatchLine, the line that the prepared
// sets are asked about, and with it the way they look (match_line.h). Not
// to be shared between threads; aligned to a cache line of its own, so that
// the results of threads side by side never share one.
class alignas(64) FirstOccurrences {
 public:
  explicit FirstOccurrences(MatchPath path = MatchPath::kWordStarts) : line_(path) {}

  MatchLine& Line() { return line_; }

  // The ids of the texts that occur, in the order in which their first
  // occurrences end.
  std::span<const TextId> Found() const { return found_; }
  // 1-based position of the first occurrence of `id`; 0 when it does not
  // occur.
  std::int32_t FirstPosition(TextId id) const {
    const auto index = static_cast<std::size_t>(id);
    if (index >= mark_.size() || mark_[index] != scan_ || scan_ == 0) return 0;
    return static_cast<std::int32_t>(start_[index]) + 1;
  }

 private:
  friend class FirstOccurrenceTable;

  // A text was found by the current scan when its mark holds the scan's
  // number, so a new scan forgets the last one without clearing anything.
  std::uint32_t scan_ = 0;
  std::vector<std::uint32_t> mark_;
  std::vector<std::uint32_t> start_;  // 0-based
  std::vector<TextId> found_;
  std::vector<std::uint32_t> candidates_;  // of ScanStarts
  MatchLine line_;
};

class FirstOccurrenceTable {
 public:
  using ByteMap = std::array<unsigned char, 256>;

  FirstOccurrenceTable();
  ~FirstOccurrenceTable();
  FirstOccurrenceTable(const FirstOccurrenceTable&) = delete;
  FirstOccurrenceTable& operator=(const FirstOccurrenceTable&) = delete;

  // Adds a text to look for (not empty) and returns the number of the
  // addition: 0, 1, 2, ... Only before Build.
  std::int32_t Add(std::string_view text);
  // Makes room for adding `count` texts of `bytes` bytes in all.
  void Reserve(std::size_t count, std::size_t bytes);

  // Makes the table ready for the texts added so far; until then it finds
  // nothing. Equal texts become one text with one id. Each byte of a scanned
  // line is taken through `input_map` (when given) before it is compared
  // with the texts, so that a line can be looked at folded without being
  // copied. A large table is built with several threads.
  void Build(const ByteMap* input_map = nullptr);

  // After Build: the id of the text of addition `added`.
  TextId TextOf(std::int32_t added) const { return text_of_[static_cast<std::size_t>(added)]; }
  std::int32_t TextCount() const { return static_cast<std::int32_t>(lengths_.size()); }
  std::size_t TextLength(TextId id) const { return lengths_[static_cast<std::size_t>(id)]; }

  // Finds the first occurrence of every text in `line` into `results`.
  void Scan(std::string_view line, FirstOccurrences& results) const;

  // Whether any of the texts occurs in `line`; stops at the first.
  bool AnyOccurs(std::string_view line) const;

  // The looks from word starts. Each costs some of `work`, a count of steps
  // that the caller gives for the line; when it runs out they stop and
  // return false, and the caller has the line scanned whole instead, so
  // that no line costs much more than a scan of it.
  //
  // Finds, for every text that occurs beginning at a position marked in
  // `starts` (bit i % 64 of word i / 64), the first such position into
  // `results`: Found() lists them in the order of their positions, and
  // FirstPosition() gives the marked position, which is the text's first
  // occurrence unless OccursBefore says otherwise. Positions whose first
  // bytes begin no text are passed over after a look at two or three
  // bytes.
  bool ScanStarts(std::string_view line, std::span<const std::uint64_t> starts,
                  FirstOccurrences& results, std::int64_t& work) const;
  // Calls on_text(id) for every text that occurs beginning at `at`, the
  // shortest first.
  template <typename OnText>
  bool WalkFrom(std::string_view line, std::size_t at, std::int64_t& work, OnText&& on_text) const;
  // Whether text `id` occurs in `folded` (the line through the table's
  // input map) beginning before `at`.
  bool OccursBefore(TextId id, std::size_t at, std::string_view folded, std::int64_t& work) const;
  // The text of `id` as the table holds it.
  std::string_view Text(TextId id) const {
    return std::string_view(texts_).substr(text_begin_[static_cast<std::size_t>(id)],
                                           lengths_[static_cast<std::size_t>(id)]);
  }

 private:
  using State = std::int32_t;

  // A state of the automaton. The children of a state are consecutive
  // states, numbered first_child to first_child + children - 1 in the order
  // of their classes; class_of_[t] is the class of the byte that leads into
  // state t, and first_class repeats that of the first child, so that a
  // state with one child needs no second look-up. report is the longest
  // text that ends at the state (a suffix of the prefix that the state
  // stands for), or -1.
  struct Node {
    State first_child;
    State fail;
    TextId report;
    std::uint16_t children;
    std::uint16_t first_class;
  };

  // A row entry: the next state, and this bit when a text ends there.
  static constexpr std::uint32_t kReportFlag = std::uint32_t{1} << 31;

  // The state after `state` on a byte of `byte_class`.
  State Step(State state, std::uint16_t byte_class) const {
    if (static_cast<std::size_t>(state) < dense_states_) {
      return static_cast<State>(
          dense_next_[(static_cast<std::size_t>(state) << row_shift_) + byte_class] & ~kReportFlag);
    }
    return DeepStep(state, byte_class);
  }
  State DeepStep(State state, std::uint16_t byte_class) const;
  // The child of `state` on `byte_class`, or -1. Inline, for the walk of a
  // scan and for the table's build alike.
  State Child(State state, std::uint16_t byte_class) const;
  // Children tried one by one up to this count, by halving above it.
  static constexpr std::size_t kLinearChildMax = 8;
  // Records the texts of the report chain from `text` that end at byte
  // `end` and were not found before in this scan.
  [[gnu::noinline]] void Record(TextId text, std::size_t end, FirstOccurrences& results) const;

  class Builder;

  // While adding: the texts, one after another, and where each one ends.
  std::string pending_;
  std::vector<std::size_t> pending_end_;

  std::vector<TextId> text_of_;
  std::vector<std::uint32_t> lengths_;
  // Each byte value's class: 0 for bytes that no text contains.
  std::array<std::uint16_t, 256> byte_class_{};
  // The automaton, states in breadth-first order, the root 0; the first
  // dense_states_ states, the shallow ones where a scan spends most of its
  // bytes, also have a full row of next states over all classes, failure
  // edges already followed.
  std::unique_ptr<Node[]> nodes_;
  std::unique_ptr<std::uint16_t[]> class_of_;
  std::size_t state_count_ = 0;
  // Rows are 2^row_shift_ entries long, room for every class; an entry
  // carries kReportFlag when its state has a report, so that a walk in the
  // shallow states learns it without looking at the state.
  unsigned row_shift_ = 0;
  std::size_t dense_states_ = 0;
  std::vector<std::uint32_t> dense_next_;
  // For a text, the next shorter one that ends wherever it ends, or -1.
  std::vector<TextId> next_report_;
  // The pairs of classes that begin a text, a bit each at
  // (first << start_shift_) | second, and the classes of texts of one byte.
  unsigned start_shift_ = 0;
  std::vector<std::uint64_t> start_pairs_;
  std::vector<std::uint64_t> lone_starts_;
  // For the looks from word starts: the pairs of classes that are a whole
  // text or begin with one, and the triples that begin the longer texts,
  // hashed into 2^triple_bits_ bits; the first state of each depth, and
  // the end of the last; the distinct texts one after another.
  std::vector<std::uint64_t> short_pairs_;
  // start_pairs_ over the bytes of the line as they stand, 2^16 bits.
  std::vector<std::uint64_t> byte_pairs_;
  std::vector<std::uint64_t> start_triples_;
  unsigned triple_bits_ = 0;
  std::vector<std::size_t> level_begin_;
  std::string texts_;
  std::vector<std::size_t> text_begin_;

  static bool Bit(const std::vector<std::uint64_t>& bits, std::size_t at) {
    return (bits[at / 64] >> (at % 64) & 1) != 0;
  }
  std::size_t TripleBit(std::size_t first, std::size_t second, std::size_t third) const {
    const std::uint64_t key = (std::uint64_t{first} << 20) | (std::uint64_t{second} << 10) | third;
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ULL) >> (64 - triple_bits_));
  }
  // Whether a text may begin at `at`, by its first bytes.
  bool MayBeginAt(const unsigned char* bytes, std::size_t size, std::size_t at) const {
    if (at + 1 == size) return Bit(lone_starts_, byte_class_[bytes[at]]);
    if (!Bit(byte_pairs_, (std::size_t{bytes[at]} << 8) | bytes[at + 1])) return false;
    const std::size_t first = byte_class_[bytes[at]];
    const std::size_t second = byte_class_[bytes[at + 1]];
    if (at + 2 == size || Bit(short_pairs_, (first << start_shift_) | second)) return true;
    return Bit(start_triples_, TripleBit(first, second, byte_class_[bytes[at + 2]]));
  }

  // A look from the word starts walks from at most one position in this
  // many bytes of the line.
  static constexpr std::size_t kCandidatesPer = 4;
  // Clears `results` for a new scan.
  void BeginScan(FirstOccurrences& results) const;
  // Where the first text that the line may hold can begin: the size of the
  // line when none can.
  std::size_t FirstStart(std::string_view line) const;
};

inline FirstOccurrenceTable::State FirstOccurrenceTable::Child(State state,
                                                               std::uint16_t byte_class) const {
  const Node& node = nodes_[static_cast<std::size_t>(state)];
  if (node.children <= 1) {
    return node.children == 1 && node.first_class == byte_class ? node.first_child : -1;
  }
  const std::uint16_t* first = class_of_.get() + node.first_child;
  const std::uint16_t* last = first + node.children;
  if (node.children <= kLinearChildMax) {
    for (const std::uint16_t* c = first; c < last; ++c) {
      if (*c == byte_class) return static_cast<State>(c - class_of_.get());
    }
    return -1;
  }
  const std::uint16_t* it = std::lower_bound(first, last, byte_class);
  if (it != last && *it == byte_class) return static_cast<State>(it - class_of_.get());
  return -1;
}

template <typename OnText>
bool FirstOccurrenceTable::WalkFrom(std::string_view line, std::size_t at, std::int64_t& work,
                                    OnText&& on_text) const {
  // A walk from the root that only ever goes down to a child: the states it
  // passes are the prefixes of the texts that begin at `at`. A shallow
  // state's row also holds the failure edges; a step along one lands on a
  // state no deeper than the one it leaves, which the numbering by depth
  // tells at once. The row entry says whether the state has a report, so
  // the state's record is read only then.
  if (lengths_.empty()) return true;
  const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
  const std::size_t* level_begin = level_begin_.data();
  std::int64_t left = work;
  std::size_t state = 0;
  std::size_t depth = 0;
  bool done = true;
  for (std::size_t i = at; i < line.size(); ++i) {
    const std::uint16_t c = byte_class_[bytes[i]];
    if (c == 0) break;
    bool reports = true;
    if (state < dense_states_) {
      const std::uint32_t entry = dense_next_[(state << row_shift_) + c];
      const std::size_t next = entry & ~kReportFlag;
      if (next < level_begin[depth + 1]) break;
      reports = (entry & kReportFlag) != 0;
      state = next;
    } else {
      const State child = Child(static_cast<State>(state), c);
      if (child < 0) break;
      state = static_cast<std::size_t>(child);
    }
    ++depth;
    if (--left < 0) {
      done = false;
      break;
    }
    if (!reports) continue;
    const TextId report = nodes_[state].report;
    if (report >= 0 && lengths_[static_cast<std::size_t>(report)] == depth) on_text(report);
  }
  work = left;
  return done;
}

}  // namespace quillet

#endif  // QUILLET_ENGINE_FIRST_OCCURRENCE_H_
