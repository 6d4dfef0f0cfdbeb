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
#include "support/char_class.h"
#include "support/text_search.h"
#include "support/trimming.h"
#include "support/word_split.h"

namespace quillet {
namespace {

constexpr CharClass kWordChars = kLetterChars | kDigitChars;

}  // namespace

RuleSet::RuleSet() { scanner_.Build(&kFoldTwiceMap); }

RuleSet::RuleSet(LineList* rules) {
  const std::string token = FoldForMatch(kNumToken);
  const std::int32_t count = rules != nullptr ? rules->Count() : 0;
  raw_.reserve(static_cast<std::size_t>(count));
  for (std::int32_t position = 1; position <= count; ++position) {
    raw_.emplace_back(rules->GetLine(position));
    // The pass's fold, then the one that matching adds.
    const std::string once = FoldForMatch(Unquote(raw_.back()));
    const std::string_view trimmed = Trim(once);
    if (trimmed.empty() || trimmed.front() == ';') continue;
    const std::string text = FoldForMatch(once);
    const std::size_t token_at = text.find(token);
    if (token_at == std::string::npos) {
      const TextId id = scanner_.Add(text);
      if (static_cast<std::size_t>(id) >= keys_.size())
        keys_.resize(static_cast<std::size_t>(id) + 1);
      Key& key = keys_[static_cast<std::size_t>(id)];
      if (key.plain == 0) key.plain = position;
      continue;
    }
    if (token_at == 0) continue;  // nothing to find it by: never matches
    const TextId prefix = scanner_.Add(std::string_view(text).substr(0, token_at));
    const std::string_view rest = std::string_view(text).substr(token_at + token.size());
    const TextId suffix = rest.empty() ? -1 : scanner_.Add(rest);
    num_rules_.push_back(NumRule{prefix, position, suffix, text.size()});
  }
  scanner_.Build(&kFoldTwiceMap);

  keys_.resize(static_cast<std::size_t>(scanner_.TextCount()));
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
  return raw_[static_cast<std::size_t>(position - 1)];
}

// The number test of a rule with "@Num" whose key text ends before `after`
// (0-based) in the line.
bool RuleSet::NumberFollows(const NumRule& rule, std::size_t after, std::string_view line) const {
  if (rule.suffix < 0) return after < line.size() && kDigitChars.Contains(line[after]);
  const std::int32_t suffix_at = scanner_.FirstPosition(rule.suffix);
  if (suffix_at == 0) return false;
  const auto suffix_index = static_cast<std::size_t>(suffix_at - 1);
  if (suffix_index <= after) return false;
  return ConsistsOf(Trim(line.substr(after, suffix_index - after)), kDigitChars);
}

std::int32_t RuleSet::FirstMatch(std::string_view line, std::uint8_t sensitivity) const {
  // The scanner folds the line as it reads it. Folding keeps letters, digits
  // and blanks in their classes, so the tests below may look at the line as
  // it stands.
  constexpr std::int32_t kNone = std::numeric_limits<std::int32_t>::max();
  scanner_.Scan(line);
  std::int32_t best = kNone;
  for (const TextId id : scanner_.Found()) {
    const Key& key = keys_[static_cast<std::size_t>(id)];
    if (key.plain == 0 && key.num_begin == key.num_end) continue;  // only ever a suffix
    const std::int32_t at = scanner_.FirstPosition(id);
    if (at > 1 && kWordChars.Contains(line[static_cast<std::size_t>(at - 2)])) continue;
    const std::size_t length = scanner_.TextLength(id);
    if (key.plain != 0 && key.plain < best && PassesLengthTest(length, line.size(), sensitivity)) {
      best = key.plain;
    }
    const std::size_t after = static_cast<std::size_t>(at - 1) + length;
    for (std::uint32_t i = key.num_begin; i < key.num_end; ++i) {
      const NumRule& rule = num_rules_[i];
      if (rule.position >= best) break;
      if (NumberFollows(rule, after, line) &&
          PassesLengthTest(rule.length, line.size(), sensitivity)) {
        best = rule.position;
        break;
      }
    }
  }
  return best == kNone ? 0 : best;
}

}  // namespace quillet
