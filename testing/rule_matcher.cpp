#include "testing/rule_matcher.h"

#include <string>

#include "engine/match_fold.h"
#include "text/char_class.h"
#include "text/text_search.h"
#include "text/trimming.h"

namespace quillet::testing {

bool MatchRule(std::string_view rule, std::string_view line) {
  const std::string token = FoldForMatch(kNumToken);
  const std::string folded_rule = FoldForMatch(rule);
  const std::string folded_line = FoldForMatch(line);
  const std::string_view p = folded_rule;
  const std::string_view l = folded_line;

  const std::size_t token_at = p.find(token);
  if (token_at == std::string_view::npos) return PosAtWordStart(p, l) > 0;

  const std::string_view prefix = p.substr(0, token_at);
  const std::string_view suffix = p.substr(token_at + token.size());
  const std::int32_t prefix_at = PosAtWordStart(prefix, l);
  if (prefix_at == 0) return false;
  // 0-based index of the first byte after the prefix.
  const std::size_t after = static_cast<std::size_t>(prefix_at - 1) + prefix.size();

  if (suffix.empty()) return after < l.size() && kDigitChars.Contains(l[after]);

  const std::size_t suffix_at = l.find(suffix);
  if (suffix_at == std::string_view::npos) return false;
  const std::string_view number =
      suffix_at > after ? Trim(l.substr(after, suffix_at - after)) : std::string_view();
  return ConsistsOf(number, kDigitChars);
}

}  // namespace quillet::testing
