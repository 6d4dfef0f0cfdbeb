// A line is matched against the whole list by one scan of the scanner over
// the texts that decide a match: the whole text of every rule without
// "@Num", and the text before and the text after the token of every rule
// with it. Since only the first occurrence of a rule counts, the scan gives
// each text's one position that matters, and the tests of a rule (word start,
// number, length) need nothing else. The rule that removes the line is the
// one with the lowest position in the list among those that pass; rules
// whose key text does not occur in the line are never looked at, so the cost
// follows the texts that occur, not the length of the list.
//
// A key text counts only where it begins a word, so the scan looks from the
// line's word starts alone (first_occurrence.h), and asks whether a text
// found there occurs earlier only for a rule that would otherwise pass.
// Rules with "@Num" that share their key are not tried one by one: after
// the key come blanks, digits and blanks, and the text after the token can
// only begin within them (at least one digit before it); the texts that
// begin there are walked, each looked up among the key's pairs. However
// many rules share a common word as their key, a line costs the same.
#include "engine/rule_set.h"

#include <algorithm>
#include <limits>

#include "engine/length_test.h"
#include "engine/match_fold.h"
#include "parallel/parallel_for.h"
#include "text/char_class.h"
#include "text/text_search.h"
#include "text/trimming.h"
#include "text/word_split.h"

namespace quillet {
namespace {

constexpr CharClass kWordChars = kLetterChars | kDigitChars;

// The least number of rules worth a thread of their own.
constexpr std::size_t kRulesPerPart = std::size_t{1} << 15;

// What a look from the word starts may cost, in steps, before the line is
// scanned whole instead: a few steps a byte.
constexpr std::int64_t kWorkPerByte = 4;
constexpr std::int64_t kWorkPerLine = 64;

}  // namespace

RuleSet::RuleSet() { table_.Build(&kFoldTwiceMap); }

RuleSet::RuleSet(LineList* rules) : raw_(rules) {
  const std::string token = FoldForMatch(kNumToken);

  // Each rule's text as matching compares it, made in parts side by side:
  // a part keeps the texts of its rules one after another.
  struct Prepared {
    std::int32_t position;
    std::size_t end;       // of the text in the part's texts
    std::size_t token_at;  // npos for a rule without "@Num"
  };
  struct Part {
    std::string texts;
    std::vector<Prepared> rules;
  };
  const std::size_t parts = PartCount(raw_.Count(), kRulesPerPart);
  std::vector<Part> prepared(parts);
  ForEachPart(raw_.Count(), parts, [&](std::size_t k, std::size_t from, std::size_t to) {
    Part& part = prepared[k];
    std::string text;  // reused for every rule
    for (std::size_t i = from; i < to; ++i) {
      const std::string_view line = raw_.Line(i);
      // The pass's fold, then the one that matching adds.
      if (line.size() >= 2 && line.front() == '"' && line.back() == '"') {
        FoldInto(Unquote(line), text);
      } else {
        FoldInto(line, text);
      }
      const std::string_view trimmed = Trim(text);
      if (trimmed.empty() || trimmed.front() == ';') continue;
      FoldInPlace(text);
      const std::size_t token_at = text.find(token);
      if (token_at == 0) continue;  // nothing to find it by: never matches
      part.texts += text;
      part.rules.push_back(Prepared{static_cast<std::int32_t>(i + 1), part.texts.size(), token_at});
    }
  });

  // The texts go into the table in list order. A rule without "@Num": the
  // addition of its text to the table; one with it: the additions of the
  // texts before and after the token (-1 when it ends the rule).
  struct PlainRule {
    std::int32_t added;
    std::int32_t position;
  };
  struct NumRule {
    TextId prefix;
    TextId suffix;
    std::int32_t position;
    std::uint32_t length;
  };
  std::vector<PlainRule> plain;
  std::vector<NumRule> num_rules;
  plain.reserve(raw_.Count());
  table_.Reserve(raw_.Count(), raw_.Bytes());
  for (const Part& part : prepared) {
    std::size_t begin = 0;
    for (const Prepared& rule : part.rules) {
      const std::string_view text = std::string_view(part.texts).substr(begin, rule.end - begin);
      begin = rule.end;
      if (rule.token_at == std::string::npos) {
        plain.push_back(PlainRule{table_.Add(text), rule.position});
        continue;
      }
      const std::int32_t prefix = table_.Add(text.substr(0, rule.token_at));
      const std::string_view rest = text.substr(rule.token_at + token.size());
      const std::int32_t suffix = rest.empty() ? -1 : table_.Add(rest);
      num_rules.push_back(
          NumRule{prefix, suffix, rule.position, static_cast<std::uint32_t>(text.size())});
    }
  }
  table_.Build(&kFoldTwiceMap);

  keys_.resize(static_cast<std::size_t>(table_.TextCount()));
  for (const PlainRule& rule : plain) {  // in list order: the first one counts
    Key& key = keys_[static_cast<std::size_t>(table_.TextOf(rule.added))];
    if (key.plain == 0) key.plain = rule.position;
  }
  for (NumRule& rule : num_rules) {
    rule.prefix = table_.TextOf(rule.prefix);
    if (rule.suffix >= 0) rule.suffix = table_.TextOf(rule.suffix);
  }
  // By key, then by the text after the token, then in list order: the
  // first rule of each pair is the one that counts.
  std::sort(num_rules.begin(), num_rules.end(), [](const NumRule& a, const NumRule& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    if (a.suffix != b.suffix) return a.suffix < b.suffix;
    return a.position < b.position;
  });
  for (std::size_t i = 0; i < num_rules.size(); ++i) {
    const NumRule& rule = num_rules[i];
    Key& key = keys_[static_cast<std::size_t>(rule.prefix)];
    const bool repeated =
        i > 0 && num_rules[i - 1].prefix == rule.prefix && num_rules[i - 1].suffix == rule.suffix;
    if (repeated) continue;
    if (rule.suffix < 0) {
      key.bare = rule.position;
      key.bare_length = rule.length;
      continue;
    }
    const auto at = static_cast<std::uint32_t>(pairs_.size());
    if (key.pairs_begin == key.pairs_end) key.pairs_begin = at;
    key.pairs_end = at + 1;
    pairs_.push_back(NumPair{rule.suffix, rule.position, rule.length});
  }
}

RuleSet::~RuleSet() = default;

std::string_view RuleSet::RuleText(std::int32_t position) const {
  if (position < 1 || position > LineCount()) return {};
  return raw_.Line(static_cast<std::size_t>(position - 1));
}

template <typename IsFirst>
std::int32_t RuleSet::FirstPair(const Key& key, std::size_t after, std::string_view line,
                                std::uint8_t sensitivity, std::int32_t best, std::int64_t& work,
                                IsFirst&& is_first) const {
  // Between the key and the text after the token: blanks, digits (one at
  // least) and blanks, which is what the number test leaves of a trimmed
  // run of digits. The text after the token begins after the first digit
  // and no later than the end of the blanks after the last.
  const std::size_t size = line.size();
  std::size_t digits = after;
  while (digits < size && kBlankChars.Contains(line[digits])) ++digits;
  std::size_t end = digits;
  while (end < size && kDigitChars.Contains(line[end])) ++end;
  if (end == digits) return best;
  while (end < size && kBlankChars.Contains(line[end])) ++end;
  const NumPair* first = pairs_.data() + key.pairs_begin;
  const NumPair* last = pairs_.data() + key.pairs_end;
  for (std::size_t at = digits + 1; at <= end && at < size; ++at) {
    const auto on_text = [&](TextId suffix) {
      const NumPair* pair = std::lower_bound(
          first, last, suffix, [](const NumPair& p, TextId id) { return p.suffix < id; });
      if (pair == last || pair->suffix != suffix || pair->position >= best) return;
      if (!PassesLengthTest(pair->length, size, sensitivity) || !is_first(suffix, at)) return;
      best = pair->position;
    };
    if (!table_.WalkFrom(line, at, work, on_text)) return best;
  }
  return best;
}

template <typename IsFirst>
std::int32_t RuleSet::Decide(std::string_view line, std::uint8_t sensitivity,
                             const FirstOccurrences& scan, std::int64_t& work,
                             IsFirst&& is_first) const {
  // Folding keeps letters, digits and blanks in their classes, so the tests
  // below may look at the line as it stands.
  constexpr std::int32_t kNone = std::numeric_limits<std::int32_t>::max();
  std::int32_t best = kNone;
  for (const TextId id : scan.Found()) {
    const Key& key = keys_[static_cast<std::size_t>(id)];
    const bool has_pairs = key.pairs_begin != key.pairs_end;
    if (key.plain == 0 && key.bare == 0 && !has_pairs) continue;  // only ever a suffix
    const auto at = static_cast<std::size_t>(scan.FirstPosition(id) - 1);
    if (at > 0 && kWordChars.Contains(line[at - 1])) continue;
    // Asked once, and only of a rule that passes its other tests.
    int first = -1;
    const auto first_here = [&] {
      if (first < 0) first = is_first(id, at) ? 1 : 0;
      return first == 1;
    };
    const std::size_t length = table_.TextLength(id);
    if (key.plain != 0 && key.plain < best && PassesLengthTest(length, line.size(), sensitivity) &&
        first_here()) {
      best = key.plain;
    }
    const std::size_t after = at + length;
    if (key.bare != 0 && key.bare < best && after < line.size() &&
        kDigitChars.Contains(line[after]) &&
        PassesLengthTest(key.bare_length, line.size(), sensitivity) && first_here()) {
      best = key.bare;
    }
    if (has_pairs) {
      const std::int32_t pair_best = FirstPair(key, after, line, sensitivity, best, work, is_first);
      if (pair_best < best && first_here()) best = pair_best;
    }
  }
  return best == kNone ? 0 : best;
}

std::int32_t RuleSet::FirstMatch(std::string_view line, std::uint8_t sensitivity,
                                 FirstOccurrences& scan) const {
  MatchLine& match_line = scan.Line();
  match_line.Reset(line);
  return FirstMatch(match_line, sensitivity, scan);
}

std::int32_t RuleSet::FirstMatch(MatchLine& line, std::uint8_t sensitivity,
                                 FirstOccurrences& scan) const {
  const std::string_view text = line.Text();
  if (line.Path() != MatchPath::kFullScan) {
    std::int64_t work = kWorkPerByte * static_cast<std::int64_t>(text.size()) + kWorkPerLine;
    if (table_.ScanStarts(text, line.WordStarts(), scan, work)) {
      const std::int32_t found =
          Decide(text, sensitivity, scan, work, [&](TextId id, std::size_t at) {
            return !table_.OccursBefore(id, at, line.FoldedTwice(), work);
          });
      if (work >= 0) return found;
    }
  }
  // The whole line through the automaton: every text's first occurrence.
  table_.Scan(text, scan);
  std::int64_t unbounded = std::numeric_limits<std::int64_t>::max();
  return Decide(text, sensitivity, scan, unbounded, [&scan](TextId id, std::size_t at) {
    return static_cast<std::size_t>(scan.FirstPosition(id)) == at + 1;
  });
}

}  // namespace quillet
