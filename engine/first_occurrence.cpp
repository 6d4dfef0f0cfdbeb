// The scanner is an Aho-Corasick automaton over the texts of a set. Its
// states are the prefixes of the texts (a trie); from every state a failure
// edge leads to the state of the longest proper suffix of its prefix that is
// a prefix too, so that one walk over the line, a byte at a time, is at
// every moment in the state of the longest text prefix that ends there. A
// text occurs ending at a byte exactly when its state lies on the failure
// chain of the current state; report_ points to the deepest such state and
// report_next_ from one to the next.
//
// Only first occurrences are wanted. When the walk down a report chain meets
// a text that was already found, every text further down that chain (each a
// suffix of it) was found with it, so the walk stops there: a scan costs the
// length of the line plus the number of distinct texts that occur in it.
//
// Bytes are grouped into classes, one per byte value that some text contains
// and class 0 for all others; a class-0 byte can continue no text, so the
// walk falls back to the root at once. The shallow states, numbered first,
// have a full row of next states over all classes (a deterministic
// automaton, one lookup per byte); the deeper ones keep their few edges
// sorted by class and fall back along failure edges until they reach a
// state with a row.
#include "engine/first_occurrence.h"

#include <algorithm>
#include <limits>
#include <queue>

namespace quillet {
namespace {

// A state of the trie while it is built.
struct TrieNode {
  std::vector<std::pair<std::uint16_t, std::int32_t>> edges;
  TextId text = -1;
};

std::int32_t TrieChild(const std::vector<TrieNode>& trie, std::int32_t node,
                       std::uint16_t byte_class) {
  for (const auto& [c, child] : trie[static_cast<std::size_t>(node)].edges) {
    if (c == byte_class) return child;
  }
  return -1;
}

// Edges tried one by one below this count, by halving above it.
constexpr std::uint32_t kLinearEdgeMax = 8;

// The room for the rows of next states, in entries.
constexpr std::size_t kDenseEntries = std::size_t{1} << 18;

}  // namespace

FirstOccurrenceScanner::FirstOccurrenceScanner() = default;
FirstOccurrenceScanner::~FirstOccurrenceScanner() = default;

TextId FirstOccurrenceScanner::Add(std::string_view text) {
  auto [it, added] = ids_.try_emplace(std::string(text), static_cast<TextId>(pending_.size()));
  if (added) pending_.emplace_back(text);
  return it->second;
}

void FirstOccurrenceScanner::Build(const ByteMap* input_map) {
  // Classes of the bytes that the texts contain.
  std::array<std::uint16_t, 256> text_class{};
  std::uint16_t classes = 1;
  for (const std::string& text : pending_) {
    for (const char byte : text) {
      std::uint16_t& c = text_class[static_cast<unsigned char>(byte)];
      if (c == 0) c = classes++;
    }
  }
  for (unsigned b = 0; b < 256; ++b) {
    const unsigned mapped = input_map != nullptr ? (*input_map)[b] : b;
    byte_class_[b] = text_class[mapped];
  }

  // The trie.
  std::vector<TrieNode> trie(1);
  lengths_.clear();
  for (std::size_t id = 0; id < pending_.size(); ++id) {
    const std::string& text = pending_[id];
    std::int32_t node = 0;
    for (const char byte : text) {
      const std::uint16_t c = text_class[static_cast<unsigned char>(byte)];
      std::int32_t child = TrieChild(trie, node, c);
      if (child < 0) {
        child = static_cast<std::int32_t>(trie.size());
        trie[static_cast<std::size_t>(node)].edges.emplace_back(c, child);
        trie.emplace_back();
      }
      node = child;
    }
    trie[static_cast<std::size_t>(node)].text = static_cast<TextId>(id);
    lengths_.push_back(text.size());
  }
  pending_.clear();
  pending_.shrink_to_fit();
  ids_.clear();

  // Breadth-first numbering and failure edges.
  const std::size_t count = trie.size();
  std::vector<std::int32_t> order;  // new number -> trie node
  std::vector<std::int32_t> number(count, 0);
  std::vector<std::int32_t> trie_fail(count, 0);
  order.reserve(count);
  order.push_back(0);
  for (std::size_t head = 0; head < order.size(); ++head) {
    const std::int32_t node = order[head];
    auto& edges = trie[static_cast<std::size_t>(node)].edges;
    std::sort(edges.begin(), edges.end());
    for (const auto& [c, child] : edges) {
      std::int32_t f = 0;
      if (node != 0) {
        f = trie_fail[static_cast<std::size_t>(node)];
        while (f != 0 && TrieChild(trie, f, c) < 0) f = trie_fail[static_cast<std::size_t>(f)];
        const std::int32_t next = TrieChild(trie, f, c);
        f = next >= 0 ? next : 0;
      }
      trie_fail[static_cast<std::size_t>(child)] = f;
      number[static_cast<std::size_t>(child)] = static_cast<std::int32_t>(order.size());
      order.push_back(child);
    }
  }

  // The flat automaton in breadth-first order.
  edge_begin_.assign(count + 1, 0);
  edge_class_.clear();
  edge_target_.clear();
  fail_.assign(count, 0);
  text_at_.assign(count, -1);
  report_.assign(count, -1);
  report_next_.assign(count, -1);
  for (std::size_t s = 0; s < count; ++s) {
    const TrieNode& node = trie[static_cast<std::size_t>(order[s])];
    edge_begin_[s] = static_cast<std::uint32_t>(edge_class_.size());
    for (const auto& [c, child] : node.edges) {
      edge_class_.push_back(c);
      edge_target_.push_back(number[static_cast<std::size_t>(child)]);
    }
    const State f = number[static_cast<std::size_t>(trie_fail[static_cast<std::size_t>(order[s])])];
    fail_[s] = f;
    text_at_[s] = node.text;
    // Failure edges lead to shallower states, numbered before s.
    const State below = s == 0 ? -1 : report_[static_cast<std::size_t>(f)];
    report_[s] = node.text >= 0 ? static_cast<State>(s) : below;
    report_next_[s] = below;
  }
  edge_begin_[count] = static_cast<std::uint32_t>(edge_class_.size());

  // Rows for the shallow states: a state's edge if it has one, else the row
  // of its failure state, which comes earlier in breadth-first order.
  row_shift_ = 0;
  while ((std::size_t{1} << row_shift_) < classes) ++row_shift_;
  const std::size_t row_size = std::size_t{1} << row_shift_;
  dense_states_ = std::max<std::size_t>(1, std::min(count, kDenseEntries / row_size));
  dense_next_.assign(dense_states_ * row_size, 0);
  for (std::size_t s = 0; s < dense_states_; ++s) {
    State* row = &dense_next_[s * row_size];
    if (s != 0) {
      const State* fail_row = &dense_next_[static_cast<std::size_t>(fail_[s]) * row_size];
      std::copy(fail_row, fail_row + row_size, row);
    }
    for (std::uint32_t e = edge_begin_[s]; e < edge_begin_[s + 1]; ++e) {
      row[edge_class_[e]] = edge_target_[e];
    }
  }

  scan_number_ = 0;
  found_mark_.assign(lengths_.size(), 0);
  first_end_.assign(lengths_.size(), 0);
  found_.clear();
  found_.reserve(std::min<std::size_t>(lengths_.size(), 64));
}

FirstOccurrenceScanner::State FirstOccurrenceScanner::DeepStep(State state,
                                                               std::uint16_t byte_class) const {
  if (byte_class == 0) return 0;
  while (static_cast<std::size_t>(state) >= dense_states_) {
    const std::uint32_t begin = edge_begin_[static_cast<std::size_t>(state)];
    const std::uint32_t end = edge_begin_[static_cast<std::size_t>(state) + 1];
    if (end - begin <= kLinearEdgeMax) {
      for (std::uint32_t e = begin; e < end; ++e) {
        if (edge_class_[e] == byte_class) return edge_target_[e];
      }
    } else {
      const auto first = edge_class_.begin() + begin;
      const auto last = edge_class_.begin() + end;
      const auto it = std::lower_bound(first, last, byte_class);
      if (it != last && *it == byte_class) {
        return edge_target_[static_cast<std::size_t>(it - edge_class_.begin())];
      }
    }
    state = fail_[static_cast<std::size_t>(state)];
  }
  return dense_next_[(static_cast<std::size_t>(state) << row_shift_) + byte_class];
}

void FirstOccurrenceScanner::Scan(std::string_view line) const {
  found_.clear();
  if (lengths_.empty()) return;
  if (++scan_number_ == 0) {  // the marks wrapped around: start them anew
    std::fill(found_mark_.begin(), found_mark_.end(), 0);
    scan_number_ = 1;
  }
  // The walk keeps what it reads in locals and leaves the recording of a
  // found text to a call of its own, so that the loop over the bytes stays
  // a few instructions without loads from the object.
  const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
  const std::size_t size = line.size();
  const std::uint16_t* byte_class = byte_class_.data();
  const State* report = report_.data();
  const State* dense = dense_next_.data();
  const std::size_t dense_states = dense_states_;
  const unsigned shift = row_shift_;
  std::size_t state = 0;
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint16_t c = byte_class[bytes[i]];
    state = state < dense_states ? static_cast<std::size_t>(dense[(state << shift) + c])
                                 : static_cast<std::size_t>(DeepStep(static_cast<State>(state), c));
    if (report[state] >= 0) [[unlikely]] {
      Record(report[state], i);
    }
  }
}

void FirstOccurrenceScanner::Record(State reported, std::size_t end) const {
  for (State r = reported; r >= 0; r = report_next_[static_cast<std::size_t>(r)]) {
    const auto id = static_cast<std::size_t>(text_at_[static_cast<std::size_t>(r)]);
    if (found_mark_[id] == scan_number_) return;
    found_mark_[id] = scan_number_;
    first_end_[id] = static_cast<std::uint32_t>(end);
    found_.push_back(static_cast<TextId>(id));
  }
}

std::int32_t FirstOccurrenceScanner::FirstPosition(TextId id) const {
  const auto index = static_cast<std::size_t>(id);
  if (found_mark_[index] != scan_number_ || scan_number_ == 0) return 0;
  return static_cast<std::int32_t>(first_end_[index] + 2 - lengths_[index]);
}

bool FirstOccurrenceScanner::AnyOccurs(std::string_view line) const {
  if (lengths_.empty()) return false;
  State state = 0;
  for (const char byte : line) {
    state = Step(state, byte_class_[static_cast<unsigned char>(byte)]);
    if (report_[static_cast<std::size_t>(state)] >= 0) return true;
  }
  return false;
}

}  // namespace quillet
