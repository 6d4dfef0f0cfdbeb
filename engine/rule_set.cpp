// A line is matched against the whole list by one scan of the scanner over
// the texts that decide a match: the whole text of every rule without
// "@Num", and the text before and the text after the token of every rule
// with it. Since only the first occurrence of a rule counts, the scan gives
// each text's one position that matters, and the tests of a rule (word start,
// number, length) need nothing else. The rule that removes the line is the
// one with the lowest position in the list among those that pass; rules
// whose key text does not occur in the line are never looked at, so the cost
// follows the texts that occur, not the length of the list.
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
  // addition of its text to the table.
  struct PlainRule {
    std::int32_t added;
    std::int32_t position;
  };
  std::vector<PlainRule> plain;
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
      num_rules_.push_back(NumRule{prefix, rule.position, suffix, text.size()});
    }
  }
  table_.Build(&kFoldTwiceMap);

  keys_.resize(static_cast<std::size_t>(table_.TextCount()));
  for (const PlainRule& rule : plain) {  // in list order: the first one counts
    Key& key = keys_[static_cast<std::size_t>(table_.TextOf(rule.added))];
    if (key.plain == 0) key.plain = rule.position;
  }
  for (NumRule& rule : num_rules_) {
    rule.prefix = table_.TextOf(rule.prefix);
    if (rule.suffix >= 0) rule.suffix = table_.TextOf(rule.suffix);
  }
  std::stable_sort(num_rules_.begin(), num_rules_.end(),
                   [](const NumRule& a, const NumRule& b) { return a.prefix < b.prefix; });
  for (std::uint32_t i = 0; i < num_rules_.size(); ++i) {
    Key& key = keys_[static_cast<std::size_t>(num_rules_[i].prefix)];
    if (key.num_begin == key.num_end) key.num_begin = i;
    key.num_end = i + 1;
  }
}

RuleSet::~RuleSet() = default;

std::string_view RuleSet::RuleText(std::int32_t position) const {
  if (position < 1 || position > LineCount()) return {};
  return raw_.Line(static_cast<std::size_t>(position - 1));
}

// The number test of a rule with "@Num" whose key text ends before `after`
// (0-based) in the line.
bool RuleSet::NumberFollows(const NumRule& rule, std::size_t after, std::string_view line,
                            const FirstOccurrences& scan) const {
  if (rule.suffix < 0) return after < line.size() && kDigitChars.Contains(line[after]);
  const std::int32_t suffix_at = scan.FirstPosition(rule.suffix);
  if (suffix_at == 0) return false;
  const auto suffix_index = static_cast<std::size_t>(suffix_at - 1);
  if (suffix_index <= after) return false;
  return ConsistsOf(Trim(line.substr(after, suffix_index - after)), kDigitChars);
}

std::int32_t RuleSet::FirstMatch(std::string_view line, std::uint8_t sensitivity,
                                 FirstOccurrences& scan) const {
  // The scanner folds the line as it reads it. Folding keeps letters, digits
  // and blanks in their classes, so the tests below may look at the line as
  // it stands.
  constexpr std::int32_t kNone = std::numeric_limits<std::int32_t>::max();
  table_.Scan(line, scan);
  std::int32_t best = kNone;
  for (const TextId id : scan.Found()) {
    const Key& key = keys_[static_cast<std::size_t>(id)];
    if (key.plain == 0 && key.num_begin == key.num_end) continue;  // only ever a suffix
    const std::int32_t at = scan.FirstPosition(id);
    if (at > 1 && kWordChars.Contains(line[static_cast<std::size_t>(at - 2)])) continue;
    const std::size_t length = table_.TextLength(id);
    if (key.plain != 0 && key.plain < best && PassesLengthTest(length, line.size(), sensitivity)) {
      best = key.plain;
    }
    const std::size_t after = static_cast<std::size_t>(at - 1) + length;
    for (std::uint32_t i = key.num_begin; i < key.num_end; ++i) {
      const NumRule& rule = num_rules_[i];
      if (rule.position >= best) break;
      if (NumberFollows(rule, after, line, scan) &&
          PassesLengthTest(rule.length, line.size(), sensitivity)) {
        best = rule.position;
        break;
      }
    }
  }
  return best == kNone ? 0 : best;
}

}  // namespace quillet
