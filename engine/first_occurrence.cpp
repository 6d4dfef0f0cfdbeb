// The table is an Aho-Corasick automaton over the texts of a set. Its states
// are the prefixes of the texts (a trie); from every state a failure edge
// leads to the state of the longest proper suffix of its prefix that is a
// prefix too, so that one walk over the line, a byte at a time, is at every
// moment in the state of the longest text prefix that ends there. A text
// occurs ending at a byte exactly when its state lies on the failure chain
// of the current state; a state's report names the longest such text and
// next_report_ leads from one to the next shorter.
//
// Only first occurrences are wanted. When the walk down a report chain meets
// a text that was already found, every text further down that chain (each a
// suffix of it) was found with it, so the walk stops there: a scan costs the
// length of the line plus the number of distinct texts that occur in it.
//
// No text begins before the first two bytes of the line whose classes begin
// some text (or before a byte that is a text of its own): the walk starts
// there, after a look at the pairs of classes that costs far less a byte than
// a step of the walk, and a line that holds no such pair is not walked at
// all.
//
// Bytes are grouped into classes, one per byte value that some text contains
// and class 0 for all others; a class-0 byte can continue no text, so the
// walk falls back to the root at once. The shallow states, numbered first,
// have a full row of next states over all classes (a deterministic
// automaton, one look-up per byte); the deeper ones keep their few children
// sorted by class and fall back along failure edges until they reach a
// state with a row. A deep state's record holds all that a step through it
// reads, so that a walk in the deep states costs one memory access a byte.
//
// A line can also be looked at from its word starts alone, where rules and
// names must begin to count (ScanStarts). Most positions there begin no
// text, which the classes of their first two bytes, or three for the
// texts that long, tell from two small bit sets; from the others a walk
// goes down the trie only (WalkFrom) and meets every text that begins
// there. A text found so at its first marked position has its first
// occurrence there unless it also occurs earlier, beginning inside a word
// or at a position not marked; the caller asks that (OccursBefore) only of
// the texts whose match would count.
//
// The table is built by first_occurrence_build.cpp.
#include "engine/first_occurrence.h"

#include <algorithm>
#include <bit>

namespace quillet {
FirstOccurrenceTable::FirstOccurrenceTable() = default;
FirstOccurrenceTable::~FirstOccurrenceTable() = default;

std::int32_t FirstOccurrenceTable::Add(std::string_view text) {
  pending_.append(text);
  pending_end_.push_back(pending_.size());
  return static_cast<std::int32_t>(pending_end_.size()) - 1;
}

void FirstOccurrenceTable::Reserve(std::size_t count, std::size_t bytes) {
  pending_.reserve(pending_.size() + bytes);
  pending_end_.reserve(pending_end_.size() + count);
}

FirstOccurrenceTable::State FirstOccurrenceTable::DeepStep(State state,
                                                           std::uint16_t byte_class) const {
  if (byte_class == 0) return 0;
  while (static_cast<std::size_t>(state) >= dense_states_) {
    const State child = Child(state, byte_class);
    if (child >= 0) return child;
    state = nodes_[static_cast<std::size_t>(state)].fail;
  }
  return static_cast<State>(
      dense_next_[(static_cast<std::size_t>(state) << row_shift_) + byte_class] & ~kReportFlag);
}

std::size_t FirstOccurrenceTable::FirstStart(std::string_view line) const {
  const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
  const std::size_t size = line.size();
  if (size == 0) return 0;
  const std::uint16_t* byte_class = byte_class_.data();
  const std::uint64_t* pairs = start_pairs_.data();
  const unsigned shift = start_shift_;
  std::size_t current = byte_class[bytes[0]];
  for (std::size_t i = 0; i + 1 < size; ++i) {
    const std::size_t next = byte_class[bytes[i + 1]];
    const std::size_t pair = (current << shift) | next;
    if ((pairs[pair / 64] >> (pair % 64) & 1) != 0) return i;
    current = next;
  }
  return (lone_starts_[current / 64] >> (current % 64) & 1) != 0 ? size - 1 : size;
}

void FirstOccurrenceTable::BeginScan(FirstOccurrences& results) const {
  results.found_.clear();
  if (results.mark_.size() < lengths_.size()) {
    results.mark_.resize(lengths_.size(), 0);
    results.start_.resize(lengths_.size(), 0);
  }
  if (++results.scan_ == 0) {  // the marks wrapped around: start them anew
    std::fill(results.mark_.begin(), results.mark_.end(), 0);
    results.scan_ = 1;
  }
}

void FirstOccurrenceTable::Scan(std::string_view line, FirstOccurrences& results) const {
  BeginScan(results);
  if (lengths_.empty()) return;
  // The walk keeps what it reads in locals and leaves the recording of a
  // found text to a call of its own, so that the loop over the bytes stays
  // a few instructions without loads from the object; in the shallow
  // states the row entry itself says whether a text ends.
  const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
  const std::size_t size = line.size();
  const std::uint16_t* byte_class = byte_class_.data();
  const Node* nodes = nodes_.get();
  const std::uint32_t* dense = dense_next_.data();
  const std::size_t dense_states = dense_states_;
  const unsigned shift = row_shift_;
  std::size_t state = 0;
  for (std::size_t i = FirstStart(line); i < size; ++i) {
    const std::uint16_t c = byte_class[bytes[i]];
    if (state < dense_states) {
      const std::uint32_t next = dense[(state << shift) + c];
      state = next & ~kReportFlag;
      if ((next & kReportFlag) != 0) [[unlikely]] {
        Record(nodes[state].report, i, results);
      }
    } else {
      state = static_cast<std::size_t>(DeepStep(static_cast<State>(state), c));
      if (nodes[state].report >= 0) [[unlikely]] {
        Record(nodes[state].report, i, results);
      }
    }
  }
}

void FirstOccurrenceTable::Record(TextId text, std::size_t end, FirstOccurrences& results) const {
  for (TextId t = text; t >= 0; t = next_report_[static_cast<std::size_t>(t)]) {
    const auto id = static_cast<std::size_t>(t);
    if (results.mark_[id] == results.scan_) return;
    results.mark_[id] = results.scan_;
    results.start_[id] = static_cast<std::uint32_t>(end + 1 - lengths_[id]);
    results.found_.push_back(t);
  }
}

bool FirstOccurrenceTable::ScanStarts(std::string_view line, std::span<const std::uint64_t> starts,
                                      FirstOccurrences& results, std::int64_t& work) const {
  BeginScan(results);
  if (lengths_.empty()) return true;
  const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
  const std::size_t size = line.size();
  const auto record = [&results](TextId text, std::size_t at) {
    const auto id = static_cast<std::size_t>(text);
    if (results.mark_[id] == results.scan_) return;
    results.mark_[id] = results.scan_;
    results.start_[id] = static_cast<std::uint32_t>(at);
    results.found_.push_back(text);
  };
  // The positions where a text may begin, first; when they are many (a
  // line of dashes, say, where every byte begins a word), walks from each
  // would cost more than one scan of the line.
  std::vector<std::uint32_t>& candidates = results.candidates_;
  candidates.clear();
  const std::size_t most = size / kCandidatesPer + 2;
  for (std::size_t word = 0; word < starts.size(); ++word) {
    for (std::uint64_t bits = starts[word]; bits != 0; bits &= bits - 1) {
      const std::size_t at = word * 64 + static_cast<std::size_t>(std::countr_zero(bits));
      if (!MayBeginAt(bytes, size, at)) continue;
      if (candidates.size() == most) return false;
      candidates.push_back(static_cast<std::uint32_t>(at));
    }
  }
  // Each step of a walk costs a step of the work.
  std::int64_t left = work;
  bool done = true;
  for (const std::uint32_t at : candidates) {
    if (!WalkFrom(line, at, left, [&](TextId text) { record(text, at); })) {
      done = false;
      break;
    }
  }
  work = left;
  return done;
}

bool FirstOccurrenceTable::OccursBefore(TextId id, std::size_t at, std::string_view folded,
                                        std::int64_t& work) const {
  if (at == 0) return false;
  const std::string_view text = Text(id);
  const std::string_view before = folded.substr(0, at + text.size() - 1);
  work -= static_cast<std::int64_t>(before.size());
  return before.find(text) != std::string_view::npos;
}

bool FirstOccurrenceTable::AnyOccurs(std::string_view line) const {
  if (lengths_.empty()) return false;
  State state = 0;
  for (const char byte : line.substr(FirstStart(line))) {
    state = Step(state, byte_class_[static_cast<unsigned char>(byte)]);
    if (nodes_[static_cast<std::size_t>(state)].report >= 0) return true;
  }
  return false;
}

}  // namespace quillet
