// Building a first-occurrence table (first_occurrence.cpp has the automaton
// and its scan).
//
// Building a table of hundreds of thousands of texts must take a fraction
// of a second, so no step looks a state up while making it. The build runs
// in phases, each over the results of the one before:
//
// 1. Read the texts: a sort key of each, and the byte values that some text
//    holds, which become the byte classes.
// 2. Sort the texts (text_sort.h); in sorted order the texts that share a
//    prefix stand together, ordered by their next byte.
// 3. Number the distinct texts in sorted order and lay them out one after
//    another.
// 4. Mark the pairs of classes that begin a text, for the scan's start.
// 5. Make the states. Walked in sorted order the texts make the trie's
//    states in depth-first order; once it is known how many states each
//    depth gets, each state is given its number in breadth-first order as
//    it is made.
// 6. Link the states depth by depth: a state's failure edge depends only on
//    shallower states, so the states of one depth get theirs together, then
//    their report chains and rows.
//
// Every phase but the few sequential sums runs on several threads for a
// large table.
#include <algorithm>

#include "engine/first_occurrence.h"
#include "engine/text_sort.h"
#include "parallel/parallel_for.h"
#include "platform/memory.h"

namespace quillet {
namespace {

// The room for the rows of next states, in entries.
constexpr std::size_t kDenseEntries = std::size_t{1} << 18;

// The least work worth a thread of its own.
constexpr std::size_t kTextsPerPart = std::size_t{1} << 15;
constexpr std::size_t kStatesPerPart = std::size_t{1} << 15;

// How many parents ahead the linking fetches a failure state.
constexpr std::size_t kPrefetchAhead = 16;

using ByteSet = std::array<bool, 256>;

// An array of `size` elements left uninitialised, so that the threads that
// fill it are the first to touch its memory.
template <typename T>
std::unique_ptr<T[]> UninitialisedArray(std::size_t size) {
  std::unique_ptr<T[]> array(new T[size]);
  platform::AdviseLargeBuffer(array.get(), size * sizeof(T));
  return array;
}

// The number of bits that index `count` values.
unsigned BitsFor(std::size_t count) {
  unsigned shift = 0;
  while ((std::size_t{1} << shift) < count) ++shift;
  return shift;
}

}  // namespace

class FirstOccurrenceTable::Builder {
 public:
  Builder(FirstOccurrenceTable& table, const ByteMap* input_map)
      : table_(table), input_map_(input_map), added_(table.pending_, table.pending_end_) {}

  void Run() {
    std::vector<SortEntry> order = ReadTexts();
    SortByKeys(order, added_);
    NumberTexts(order);
    MarkStarts();
    MakeStates();
    LinkStates();
  }

 private:
  // Where part k of the parts of a walk over the sorted texts numbers its
  // states: those of depth d from levels[k][d] on.
  using PartLevels = std::vector<std::vector<std::size_t>>;
  // Children of states that an earlier part made, as (parent, child).
  using EarlierChildren = std::vector<std::pair<State, State>>;

  std::string_view Pending(std::int32_t added) const {
    return added_[static_cast<std::size_t>(added)];
  }
  std::string_view Sorted(std::size_t id) const {
    return std::string_view(sorted_).substr(sorted_begin_[id], table_.lengths_[id]);
  }
  Node& NodeAt(State s) const { return table_.nodes_[static_cast<std::size_t>(s)]; }

  // Phase 1: the sort entries of the texts in the order they were added,
  // and the byte classes of the bytes they hold.
  std::vector<SortEntry> ReadTexts() {
    const std::size_t added_count = table_.pending_end_.size();
    std::vector<SortEntry> order(added_count);
    const std::size_t parts = PartCount(added_count, kTextsPerPart);
    std::vector<ByteSet> used(parts);
    ForEachPart(added_count, parts, [&](std::size_t k, std::size_t from, std::size_t to) {
      ByteSet& part_used = used[k];
      part_used.fill(false);
      for (std::size_t added = from; added < to; ++added) {
        const std::string_view text = Pending(static_cast<std::int32_t>(added));
        for (const char byte : text) part_used[static_cast<unsigned char>(byte)] = true;
        order[added] = SortEntryOf(text, static_cast<std::int32_t>(added));
      }
    });
    ByteSet all_used{};
    for (const ByteSet& part_used : used) {
      for (unsigned b = 0; b < 256; ++b) all_used[b] = all_used[b] || part_used[b];
    }
    AssignClasses(all_used);
    return order;
  }

  // Classes numbered in the order of the byte values, so that texts sorted
  // by their bytes are sorted by their classes too.
  void AssignClasses(const ByteSet& used) {
    std::uint16_t classes = 1;
    for (unsigned b = 0; b < 256; ++b) {
      if (used[b]) text_class_[b] = classes++;
    }
    classes_ = classes;
    for (unsigned b = 0; b < 256; ++b) {
      const unsigned mapped = input_map_ != nullptr ? (*input_map_)[b] : b;
      table_.byte_class_[b] = text_class_[mapped];
    }
  }

  // Phase 3 (phase 2 is SortByKeys): the distinct texts in sorted order, one after another in
  // sorted_; a text's id is its place in that order, and each addition
  // learns the id of its text.
  void NumberTexts(const std::vector<SortEntry>& order) {
    const std::size_t added_count = order.size();
    // Which entries begin a text of their own (1) or repeat the one before
    // (0); then, in one pass, each entry's text id and where each distinct
    // text goes in sorted_.
    std::vector<TextId> id_at(added_count);
    ParallelFor(0, added_count, [&](std::size_t from, std::size_t to) {
      for (std::size_t i = from; i < to; ++i) {
        const bool repeated = i > 0 && order[i].length == order[i - 1].length &&
                              Pending(order[i].added) == Pending(order[i - 1].added);
        id_at[i] = repeated ? 0 : 1;
      }
    });
    std::size_t total = 0;
    TextId id = -1;
    for (std::size_t i = 0; i < added_count; ++i) {
      if (id_at[i] != 0) {
        ++id;
        const std::size_t size = order[i].length;
        sorted_begin_.push_back(total);
        table_.lengths_.push_back(static_cast<std::uint32_t>(size));
        total += size;
      }
      id_at[i] = id;
    }
    table_.text_of_.resize(added_count);
    sorted_.resize(total);
    ParallelFor(0, added_count, [&](std::size_t from, std::size_t to) {
      for (std::size_t i = from; i < to; ++i) {
        const TextId text = id_at[i];
        table_.text_of_[static_cast<std::size_t>(order[i].added)] = text;
        if (i == 0 || text != id_at[i - 1]) {
          const std::string_view bytes = Pending(order[i].added);
          std::copy(bytes.begin(), bytes.end(),
                    sorted_.begin() +
                        static_cast<std::ptrdiff_t>(sorted_begin_[static_cast<std::size_t>(text)]));
        }
      }
    });
    table_.pending_ = {};
    table_.pending_end_ = {};
  }

  // Phase 4: the pairs of byte classes that some text begins with; a text
  // of one byte begins a pair with every class, and stands alone at a
  // line's end. For the looks from word starts also the pairs that are a
  // whole text or begin with a text of one byte, and the triples that begin
  // the longer texts.
  void MarkStarts() {
    const unsigned shift = BitsFor(classes_);
    table_.start_shift_ = shift;
    const std::size_t classes = std::size_t{1} << shift;
    table_.start_pairs_.assign((classes * classes + 63) / 64, 0);
    table_.short_pairs_.assign((classes * classes + 63) / 64, 0);
    table_.lone_starts_.assign((classes + 63) / 64, 0);
    // About 16 bits a text, from 2^10 to 2^18 bits.
    table_.triple_bits_ =
        std::clamp(BitsFor(table_.lengths_.size() * 16), unsigned{10}, unsigned{18});
    table_.start_triples_.assign((std::size_t{1} << table_.triple_bits_) / 64, 0);
    const auto mark = [](std::vector<std::uint64_t>& bits, std::size_t at) {
      bits[at / 64] |= std::uint64_t{1} << (at % 64);
    };
    const auto class_at = [this](std::string_view text, std::size_t i) -> std::size_t {
      return text_class_[static_cast<unsigned char>(text[i])];
    };
    for (std::size_t id = 0; id < table_.lengths_.size(); ++id) {
      const std::string_view text = Sorted(id);
      const std::size_t first = class_at(text, 0);
      if (text.size() == 1) {
        mark(table_.lone_starts_, first);
        for (std::size_t next = 0; next < classes; ++next) {
          mark(table_.start_pairs_, (first << shift) | next);
          mark(table_.short_pairs_, (first << shift) | next);
        }
        continue;
      }
      const std::size_t pair = (first << shift) | class_at(text, 1);
      mark(table_.start_pairs_, pair);
      if (text.size() == 2) {
        mark(table_.short_pairs_, pair);
      } else {
        mark(table_.start_triples_, table_.TripleBit(first, class_at(text, 1), class_at(text, 2)));
      }
    }
    table_.byte_pairs_.assign((std::size_t{1} << 16) / 64, 0);
    for (std::size_t first = 0; first < 256; ++first) {
      const std::size_t row = std::size_t{table_.byte_class_[first]} << shift;
      for (std::size_t second = 0; second < 256; ++second) {
        if (FirstOccurrenceTable::Bit(table_.start_pairs_, row | table_.byte_class_[second])) {
          mark(table_.byte_pairs_, (first << 8) | second);
        }
      }
    }
  }

  // Phase 5: the states, in breadth-first order. A text makes the states of
  // its bytes beyond the prefix that it shares with the text before it. The
  // texts are walked in parts, one thread each: a part's states of each
  // depth follow those of the parts before it, and the state of depth d
  // that a part's first text shares with the text before it is the last one
  // that the parts before it made at that depth.
  void MakeStates() {
    const std::size_t text_count = table_.lengths_.size();
    const std::size_t parts = PartCount(text_count, kTextsPerPart);
    std::vector<std::uint32_t> shared(text_count, 0);  // with the text before
    const PartLevels levels = NumberLevels(parts, shared);
    AllocateStates();
    std::vector<EarlierChildren> earlier_children(parts);
    ForEachPart(text_count, parts, [&](std::size_t k, std::size_t from, std::size_t to) {
      MakePartStates(from, to, shared, levels[k], earlier_children[k]);
    });
    AttachEarlierChildren(earlier_children);
    table_.texts_ = std::move(sorted_);
    table_.text_begin_ = std::move(sorted_begin_);
  }

  // How many states each part makes at each depth, and from there the first
  // state of each depth (level_begin_) and of each part within it. Notes
  // how many bytes each text shares with the one before it.
  PartLevels NumberLevels(std::size_t parts, std::vector<std::uint32_t>& shared) {
    std::size_t longest = 0;
    for (const std::uint32_t length : table_.lengths_) {
      longest = std::max<std::size_t>(longest, length);
    }
    PartLevels levels(parts, std::vector<std::size_t>(longest + 2, 0));
    ForEachPart(table_.lengths_.size(), parts,
                [&](std::size_t k, std::size_t from, std::size_t to) {
                  CountStates(from, to, shared, levels[k]);
                });
    level_begin_.assign(longest + 2, 0);
    level_begin_[1] = 1;
    for (std::size_t depth = 1; depth <= longest; ++depth) {
      std::size_t at = level_begin_[depth];
      for (std::size_t k = 0; k < parts; ++k) {
        const std::size_t states = levels[k][depth];
        levels[k][depth] = at;
        at += states;
      }
      level_begin_[depth + 1] = at;
    }
    for (std::size_t k = 0; k < parts; ++k) levels[k][0] = k == 0 ? 0 : 1;
    return levels;
  }

  // The texts from..to: how many states they make at each depth (into
  // `count`), and how many bytes each shares with the text before it.
  void CountStates(std::size_t from, std::size_t to, std::vector<std::uint32_t>& shared,
                   std::vector<std::size_t>& count) const {
    for (std::size_t id = from; id < to; ++id) {
      const std::string_view text = Sorted(id);
      const std::string_view previous = id > 0 ? Sorted(id - 1) : std::string_view();
      std::size_t common = 0;
      const std::size_t limit = std::min(previous.size(), text.size());
      while (common < limit && previous[common] == text[common]) ++common;
      shared[id] = static_cast<std::uint32_t>(common);
      ++count[common + 1];  // states at depths common + 1 .. size
      --count[text.size() + 1];
    }
    std::size_t running = 0;
    for (std::size_t& entry : count) {
      running += entry;
      entry = running;
    }
  }

  // Room for every state, the root made.
  void AllocateStates() {
    const std::size_t count = level_begin_.back();
    table_.state_count_ = count;
    table_.nodes_ = UninitialisedArray<Node>(count);
    table_.class_of_ = UninitialisedArray<std::uint16_t>(count);
    table_.nodes_[0] = Node{0, 0, -1, 0, 0};
    table_.class_of_[0] = 0;
  }

  // The states of the texts from..to, numbered from first[d] on at depth d.
  // A child of a state of an earlier part goes into `earlier_children`.
  void MakePartStates(std::size_t from, std::size_t to, const std::vector<std::uint32_t>& shared,
                      const std::vector<std::size_t>& first, EarlierChildren& earlier_children) {
    std::vector<std::size_t> next = first;
    std::vector<State> path(first.size(), 0);  // the states of the current text's prefixes
    if (from < to) {
      for (std::size_t depth = 1; depth <= shared[from]; ++depth) {
        path[depth] = static_cast<State>(next[depth] - 1);
      }
    }
    for (std::size_t id = from; id < to; ++id) {
      const std::string_view text = Sorted(id);
      for (std::size_t depth = shared[id] + 1; depth <= text.size(); ++depth) {
        const auto state = static_cast<State>(next[depth]++);
        const std::uint16_t c = text_class_[static_cast<unsigned char>(text[depth - 1])];
        NodeAt(state) = Node{0, 0, -1, 0, 0};
        table_.class_of_[static_cast<std::size_t>(state)] = c;
        const State parent = path[depth - 1];
        if (static_cast<std::size_t>(parent) < first[depth - 1]) {
          earlier_children.emplace_back(parent, state);
        } else {
          AddChild(parent, state, c);
        }
        path[depth] = state;
      }
      NodeAt(path[text.size()]).report = static_cast<TextId>(id);
    }
  }

  // The children that the parts made under states of earlier parts, counted
  // once all parts are done, in the order of the parts.
  void AttachEarlierChildren(const std::vector<EarlierChildren>& earlier_children) {
    for (const EarlierChildren& children : earlier_children) {
      for (const auto& [parent, child] : children) {
        AddChild(parent, child, table_.class_of_[static_cast<std::size_t>(child)]);
      }
    }
  }

  // Counts `child`, of class `child_class`, among the children of
  // `parent`; the first one is where they begin.
  void AddChild(State parent, State child, std::uint16_t child_class) {
    Node& node = NodeAt(parent);
    if (node.children++ == 0) {
      node.first_child = child;
      node.first_class = child_class;
    }
  }

  // Phase 6: the failure edges, the report chains and the rows, depth by
  // depth.
  void LinkStates() {
    LayOutRows();
    FillRow(0);
    for (std::size_t level = 0; level + 2 < level_begin_.size(); ++level) LinkLevel(level);
    FlagReportingEntries();
    table_.level_begin_ = std::move(level_begin_);
  }

  // The rows of next states: as many of the shallow states as the room
  // holds get one, of an entry per class.
  void LayOutRows() {
    const std::size_t count = table_.state_count_;
    table_.next_report_.assign(table_.lengths_.size(), -1);
    table_.row_shift_ = BitsFor(classes_);
    const std::size_t row_size = std::size_t{1} << table_.row_shift_;
    table_.dense_states_ = std::max<std::size_t>(1, std::min(count, kDenseEntries / row_size));
    table_.dense_next_.assign(table_.dense_states_ * row_size, 0);
  }

  // The states of depth `level` + 1: first their failure edges, then their
  // reports and rows, in two short loops whose steps do not wait for each
  // other, so that many look-ups are on their way to memory at once.
  void LinkLevel(std::size_t level) {
    ParallelFor(
        level_begin_[level], level_begin_[level + 1],
        [this](std::size_t from, std::size_t to) {
          for (std::size_t parent = from; parent < to; ++parent) {
            if (parent + kPrefetchAhead < to) {
              const State ahead = table_.nodes_[parent + kPrefetchAhead].fail;
              __builtin_prefetch(&table_.nodes_[static_cast<std::size_t>(ahead)]);
            }
            LinkChildren(static_cast<State>(parent));
          }
        },
        kStatesPerPart);
    ParallelFor(
        level_begin_[level + 1], level_begin_[level + 2],
        [this](std::size_t from, std::size_t to) {
          for (std::size_t s = from; s < to; ++s) Report(static_cast<State>(s));
        },
        kStatesPerPart);
  }

  // The failure edges of the children of `parent`. Needs every state up to
  // the depth of `parent` linked.
  void LinkChildren(State parent) {
    const Node& parent_node = NodeAt(parent);
    const State end = parent_node.first_child + parent_node.children;
    for (State s = parent_node.first_child; s < end; ++s) {
      const std::uint16_t c = table_.class_of_[static_cast<std::size_t>(s)];
      State fail = 0;
      if (parent != 0) {
        State f = parent_node.fail;
        for (;;) {
          if (static_cast<std::size_t>(f) < table_.dense_states_) {
            fail = static_cast<State>(
                table_.dense_next_[(static_cast<std::size_t>(f) << table_.row_shift_) + c]);
            break;
          }
          const State child = table_.Child(f, c);
          if (child >= 0) {
            fail = child;
            break;
          }
          f = NodeAt(f).fail;
        }
      }
      NodeAt(s).fail = fail;
    }
  }

  // The report chain of state s and, for a shallow state, its row. Needs its
  // failure edge and every shallower state linked.
  void Report(State s) {
    Node& node = NodeAt(s);
    const TextId below = NodeAt(node.fail).report;
    if (node.report >= 0) {
      table_.next_report_[static_cast<std::size_t>(node.report)] = below;
    } else {
      node.report = below;
    }
    if (static_cast<std::size_t>(s) < table_.dense_states_) FillRow(s);
  }

  // A state's own children, over the row of its failure state, which comes
  // earlier in breadth-first order.
  void FillRow(State s) {
    const std::size_t row_size = std::size_t{1} << table_.row_shift_;
    std::uint32_t* row = &table_.dense_next_[static_cast<std::size_t>(s) * row_size];
    const Node& node = NodeAt(s);
    if (s != 0) {
      const std::uint32_t* fail_row =
          &table_.dense_next_[static_cast<std::size_t>(node.fail) * row_size];
      std::copy(fail_row, fail_row + row_size, row);
    }
    for (State t = node.first_child; t < node.first_child + node.children; ++t) {
      row[table_.class_of_[static_cast<std::size_t>(t)]] = static_cast<std::uint32_t>(t);
    }
  }

  // Now that every state has its report, the rows say which lead to one.
  void FlagReportingEntries() {
    ParallelFor(0, table_.dense_next_.size(), [this](std::size_t from, std::size_t to) {
      for (std::size_t i = from; i < to; ++i) {
        std::uint32_t& entry = table_.dense_next_[i];
        if (table_.nodes_[entry].report >= 0) entry |= kReportFlag;
      }
    });
  }

  FirstOccurrenceTable& table_;
  const ByteMap* input_map_;
  // The texts as added, until they are numbered.
  const AddedTexts added_;
  std::array<std::uint16_t, 256> text_class_{};
  std::uint16_t classes_ = 1;
  std::string sorted_;
  std::vector<std::size_t> sorted_begin_;
  // The first state of each depth, and the end of the last.
  std::vector<std::size_t> level_begin_;
};

void FirstOccurrenceTable::Build(const ByteMap* input_map) { Builder(*this, input_map).Run(); }

}  // namespace quillet
