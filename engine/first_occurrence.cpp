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
// Building a table of hundreds of thousands of texts must take a fraction
// of a second, so no step looks a state up while making it. The texts are
// sorted; in sorted order the texts that share a prefix stand together,
// ordered by their next byte. Walked in that order they make the trie's
// states in depth-first order, and once it is known how many states each
// depth gets, each state can be given its number in breadth-first order as
// it is made. A state's failure edge depends only on shallower states, so
// the states of one depth get theirs together. Every step but the few
// sequential sums runs on several threads for a large table.
#include "engine/first_occurrence.h"

#include <algorithm>

#include "platform/memory.h"
#include "support/parallel_for.h"

namespace quillet {
namespace {

// Children tried one by one below this count, by halving above it.
constexpr std::size_t kLinearChildMax = 8;

// The room for the rows of next states, in entries.
constexpr std::size_t kDenseEntries = std::size_t{1} << 18;

// The least work worth a thread of its own.
constexpr std::size_t kTextsPerPart = std::size_t{1} << 15;
constexpr std::size_t kStatesPerPart = std::size_t{1} << 15;

// Runs of texts that share their first bytes up to this size are sorted by
// comparing the texts.
constexpr std::size_t kShortRun = 16;

// How many parents ahead the linking fetches a failure state.
constexpr std::size_t kPrefetchAhead = 16;

// Eight bytes of a text from `from` on, most significant first, zeros after
// its end: comparing the keys of two texts orders them as comparing the
// texts would, unless the keys are equal.
std::uint64_t SortKey(std::string_view text, std::size_t from) {
  std::uint64_t key = 0;
  for (std::size_t i = from; i < from + 8; ++i) {
    key <<= 8;
    if (i < text.size()) key |= static_cast<unsigned char>(text[i]);
  }
  return key;
}

struct SortEntry {
  std::uint64_t key;   // bytes 0 to 7
  std::uint64_t key2;  // bytes 8 to 15
  std::int32_t added;
  std::uint32_t length;
};

// An array of `size` elements left uninitialised, so that the threads that
// fill it are the first to touch its memory.
template <typename T>
std::unique_ptr<T[]> UninitialisedArray(std::size_t size) {
  std::unique_ptr<T[]> array(new T[size]);
  platform::AdviseLargeBuffer(array.get(), size * sizeof(T));
  return array;
}

}  // namespace

class FirstOccurrenceTable::Builder {
 public:
  Builder(FirstOccurrenceTable& table, const ByteMap* input_map)
      : table_(table), input_map_(input_map) {}

  void Run() {
    SortTexts();
    MarkStarts();
    MakeStates();
    LinkStates();
  }

 private:
  std::string_view Pending(std::int32_t added) const {
    const auto index = static_cast<std::size_t>(added);
    const std::size_t begin = index == 0 ? 0 : table_.pending_end_[index - 1];
    return std::string_view(table_.pending_).substr(begin, table_.pending_end_[index] - begin);
  }
  std::string_view Sorted(std::size_t id) const {
    return std::string_view(sorted_).substr(sorted_begin_[id], table_.lengths_[id]);
  }
  Node& NodeAt(State s) const { return table_.nodes_[static_cast<std::size_t>(s)]; }

  // Classes numbered in the order of the byte values, so that texts sorted
  // by their bytes are sorted by their classes too.
  void AssignClasses(const std::array<bool, 256>& used) {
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

  // The distinct texts in sorted order, one after another in sorted_; a
  // text's id is its place in that order. The classes come out of the same
  // walk over the texts.
  void SortTexts() {
    const std::size_t added_count = table_.pending_end_.size();
    std::vector<SortEntry> order(added_count);
    const std::size_t parts = PartCount(added_count, kTextsPerPart);
    std::vector<std::array<bool, 256>> used(parts);
    ForEachPart(added_count, parts, [&](std::size_t k, std::size_t from, std::size_t to) {
      std::array<bool, 256>& part_used = used[k];
      part_used.fill(false);
      for (std::size_t added = from; added < to; ++added) {
        const std::string_view text = Pending(static_cast<std::int32_t>(added));
        for (const char byte : text) part_used[static_cast<unsigned char>(byte)] = true;
        order[added] =
            SortEntry{SortKey(text, 0), SortKey(text, 8), static_cast<std::int32_t>(added),
                      static_cast<std::uint32_t>(text.size())};
      }
    });
    std::array<bool, 256> all_used{};
    for (const std::array<bool, 256>& part_used : used) {
      for (unsigned b = 0; b < 256; ++b) all_used[b] = all_used[b] || part_used[b];
    }
    AssignClasses(all_used);
    SortByKeys(order);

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

  // Sorts the entries by their texts comparing keys only. Sorted by the keys
  // of bytes 0 to 15 (and the length where a text ends within them), the
  // texts that agree in all of those bytes and go on beyond them stand
  // together; each such run is sorted again by the keys of its next 16
  // bytes, and so on. Texts that share a long beginning (a rule text around
  // a number, say) thus cost a few sorts by keys, never a comparison of the
  // texts themselves.
  void SortByKeys(std::vector<SortEntry>& order) const {
    struct Run {
      std::size_t begin;
      std::size_t end;
      std::size_t offset;  // the texts of the run agree in bytes 0 .. offset - 1
    };
    std::vector<Run> runs = {Run{0, order.size(), 0}};
    while (!runs.empty()) {
      const Run run = runs.back();
      runs.pop_back();
      const auto first = order.begin() + static_cast<std::ptrdiff_t>(run.begin);
      const auto last = order.begin() + static_cast<std::ptrdiff_t>(run.end);
      if (run.offset > 0) {
        // A few texts are compared whole; a run of one text repeated (a
        // long line given many times) is sorted already.
        const auto rest = [&](const SortEntry& e) { return Pending(e.added).substr(run.offset); };
        if (run.end - run.begin <= kShortRun) {
          std::sort(first, last,
                    [&](const SortEntry& a, const SortEntry& b) { return rest(a) < rest(b); });
          continue;
        }
        if (std::all_of(first + 1, last,
                        [&](const SortEntry& e) { return rest(e) == rest(*first); })) {
          continue;
        }
        ParallelFor(run.begin, run.end, [&](std::size_t from, std::size_t to) {
          for (std::size_t i = from; i < to; ++i) {
            const std::string_view text = Pending(order[i].added);
            order[i].key = SortKey(text, run.offset);
            order[i].key2 = SortKey(text, run.offset + 8);
          }
        });
      }
      // Lengths beyond the keys count as one: those texts go on to the next
      // run.
      const std::size_t beyond = run.offset + 17;
      const auto clamped = [beyond](const SortEntry& e) {
        return std::min<std::size_t>(e.length, beyond);
      };
      ParallelSort(first, last, [&](const SortEntry& a, const SortEntry& b) {
        if (a.key != b.key) return a.key < b.key;
        if (a.key2 != b.key2) return a.key2 < b.key2;
        return clamped(a) < clamped(b);
      });
      for (std::size_t i = run.begin; i < run.end;) {
        std::size_t j = i + 1;
        if (clamped(order[i]) == beyond) {
          while (j < run.end && order[j].key == order[i].key && order[j].key2 == order[i].key2 &&
                 clamped(order[j]) == beyond) {
            ++j;
          }
          if (j - i > 1) runs.push_back(Run{i, j, run.offset + 16});
        }
        i = j;
      }
    }
  }

  // The pairs of byte classes that some text begins with; a text of one
  // byte begins a pair with every class, and stands alone at a line's end.
  void MarkStarts() {
    unsigned shift = 0;
    while ((std::size_t{1} << shift) < classes_) ++shift;
    table_.start_shift_ = shift;
    const std::size_t classes = std::size_t{1} << shift;
    table_.start_pairs_.assign((classes * classes + 63) / 64, 0);
    table_.lone_starts_.assign((classes + 63) / 64, 0);
    const auto mark = [](std::vector<std::uint64_t>& bits, std::size_t at) {
      bits[at / 64] |= std::uint64_t{1} << (at % 64);
    };
    for (std::size_t id = 0; id < table_.lengths_.size(); ++id) {
      const std::string_view text = Sorted(id);
      const std::size_t first = text_class_[static_cast<unsigned char>(text[0])];
      if (text.size() == 1) {
        mark(table_.lone_starts_, first);
        for (std::size_t next = 0; next < classes; ++next) {
          mark(table_.start_pairs_, (first << shift) | next);
        }
      } else {
        mark(table_.start_pairs_,
             (first << shift) | text_class_[static_cast<unsigned char>(text[1])]);
      }
    }
  }

  // The states, in breadth-first order. A text makes the states of its bytes
  // beyond the prefix that it shares with the text before it; counting
  // first how many states each depth gets, the walk gives each state its
  // number in its depth's range as it makes it, since within one depth
  // depth-first order is breadth-first order. The texts are walked in
  // parts, one thread each: a part's states of each depth follow those of
  // the parts before it, and the state of depth d that a part's first text
  // shares with the text before it is the last one that the parts before it
  // made at that depth.
  void MakeStates() {
    const std::size_t text_count = table_.lengths_.size();
    std::size_t longest = 0;
    for (const std::uint32_t length : table_.lengths_) {
      longest = std::max<std::size_t>(longest, length);
    }
    const std::size_t parts = PartCount(text_count, kTextsPerPart);

    // How many states each part makes at each depth, then the number of the
    // first of them: part k's states of depth d are numbered from
    // first[k][d] on.
    std::vector<std::uint32_t> shared(text_count, 0);  // with the text before
    std::vector<std::vector<std::size_t>> first(parts, std::vector<std::size_t>(longest + 2, 0));
    ForEachPart(text_count, parts, [&](std::size_t k, std::size_t from, std::size_t to) {
      CountStates(from, to, shared, first[k]);
    });
    level_begin_.assign(longest + 2, 0);
    level_begin_[1] = 1;
    for (std::size_t depth = 1; depth <= longest; ++depth) {
      std::size_t at = level_begin_[depth];
      for (std::size_t k = 0; k < parts; ++k) {
        const std::size_t states = first[k][depth];
        first[k][depth] = at;
        at += states;
      }
      level_begin_[depth + 1] = at;
    }
    for (std::size_t k = 0; k < parts; ++k) first[k][0] = k == 0 ? 0 : 1;

    const std::size_t count = level_begin_[longest + 1];
    table_.state_count_ = count;
    table_.nodes_ = UninitialisedArray<Node>(count);
    table_.class_of_ = UninitialisedArray<std::uint16_t>(count);
    table_.nodes_[0] = Node{0, 0, -1, 0, 0};
    table_.class_of_[0] = 0;
    // Children of states that an earlier part made, as (parent, child),
    // counted after the parts.
    std::vector<std::vector<std::pair<State, State>>> earlier_children(parts);
    ForEachPart(text_count, parts, [&](std::size_t k, std::size_t from, std::size_t to) {
      MakePartStates(from, to, shared, first[k], earlier_children[k]);
    });
    for (const std::vector<std::pair<State, State>>& children : earlier_children) {
      for (const auto& [parent, child] : children) {
        Node& node = NodeAt(parent);
        if (node.children++ == 0) {
          node.first_child = child;
          node.first_class = table_.class_of_[static_cast<std::size_t>(child)];
        }
      }
    }
    sorted_ = {};
    sorted_begin_ = {};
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

  // The states of the texts from..to, numbered from first[d] on at depth d.
  // A child of a state of an earlier part goes into `earlier_children`.
  void MakePartStates(std::size_t from, std::size_t to, const std::vector<std::uint32_t>& shared,
                      const std::vector<std::size_t>& first,
                      std::vector<std::pair<State, State>>& earlier_children) {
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
          Node& node = NodeAt(parent);
          if (node.children++ == 0) {
            node.first_child = state;
            node.first_class = c;
          }
        }
        path[depth] = state;
      }
      NodeAt(path[text.size()]).report = static_cast<TextId>(id);
    }
  }

  // The failure edges, the report chains and the rows, depth by depth.
  void LinkStates() {
    const std::size_t count = table_.state_count_;
    table_.next_report_.assign(table_.lengths_.size(), -1);
    unsigned shift = 0;
    while ((std::size_t{1} << shift) < classes_) ++shift;
    table_.row_shift_ = shift;
    const std::size_t row_size = std::size_t{1} << shift;
    table_.dense_states_ = std::max<std::size_t>(1, std::min(count, kDenseEntries / row_size));
    table_.dense_next_.assign(table_.dense_states_ * row_size, 0);
    FillRow(0);
    for (std::size_t level = 0; level + 2 < level_begin_.size(); ++level) {
      // First the failure edges of the next depth's states, then their
      // reports and rows: two short loops whose steps do not wait for each
      // other, so that many look-ups are on their way to memory at once.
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
    // Now that every state has its report, the rows say which lead to one.
    ParallelFor(0, table_.dense_next_.size(), [this](std::size_t from, std::size_t to) {
      for (std::size_t i = from; i < to; ++i) {
        std::uint32_t& entry = table_.dense_next_[i];
        if (table_.nodes_[entry].report >= 0) entry |= kReportFlag;
      }
    });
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

  FirstOccurrenceTable& table_;
  const ByteMap* input_map_;
  std::array<std::uint16_t, 256> text_class_{};
  std::uint16_t classes_ = 1;
  std::string sorted_;
  std::vector<std::size_t> sorted_begin_;
  // The first state of each depth, and the end of the last.
  std::vector<std::size_t> level_begin_;
};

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

void FirstOccurrenceTable::Build(const ByteMap* input_map) { Builder(*this, input_map).Run(); }

FirstOccurrenceTable::State FirstOccurrenceTable::Child(State state,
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

void FirstOccurrenceTable::Scan(std::string_view line, FirstOccurrences& results) const {
  results.found_.clear();
  if (lengths_.empty()) return;
  if (results.mark_.size() < lengths_.size()) {
    results.mark_.resize(lengths_.size(), 0);
    results.start_.resize(lengths_.size(), 0);
  }
  if (++results.scan_ == 0) {  // the marks wrapped around: start them anew
    std::fill(results.mark_.begin(), results.mark_.end(), 0);
    results.scan_ = 1;
  }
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
