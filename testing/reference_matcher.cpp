#include "testing/reference_matcher.h"

#include "engine/flags_word.h"
#include "engine/length_test.h"
#include "engine/match_fold.h"
#include "testing/rule_matcher.h"
#include "text/char_class.h"
#include "text/text_case.h"
#include "text/text_search.h"
#include "text/trimming.h"
#include "text/word_split.h"

namespace quillet::testing {

std::int32_t ReferenceFirstRule(const std::vector<std::string>& rules, std::string_view line,
                                std::uint8_t sensitivity) {
  const std::string folded_line = FoldForMatch(line);
  for (std::size_t i = 0; i < rules.size(); ++i) {
    const std::string rule = FoldForMatch(Unquote(rules[i]));
    const std::string_view trimmed = Trim(rule);
    if (trimmed.empty() || trimmed.front() == ';') continue;
    if (MatchRule(rule, folded_line) &&
        PassesLengthTest(rule.size(), folded_line.size(), sensitivity)) {
      return static_cast<std::int32_t>(i + 1);
    }
  }
  return 0;
}

ReferenceNameMatch ReferenceFirstName(const std::vector<std::string>& names, std::string_view line,
                                      FilterFlags flags, std::uint8_t sensitivity) {
  const std::string folded_line = FoldForMatch(line);
  const int first_item = HasFlags(flags, kFirstName) ? 1 : 2;
  const int last_item = HasFlags(flags, kSecondName) ? 2 : 1;
  const CharClass not_before = kLetterChars | kDigitChars;
  const CharClass not_after = not_before | CharClass::Of(">");
  for (std::size_t e = 0; e < names.size(); ++e) {
    const std::string entry = FoldForMatch(names[e]);
    if (Trim(entry).starts_with(";")) continue;
    for (int item = first_item; item <= last_item; ++item) {
      const auto n = static_cast<std::int16_t>(item);
      const std::string_view name = Trim(ListItem(entry, n));
      const std::int32_t at = PosBounded(name, folded_line, not_before, not_after);
      if (at > 0 && IsUpperChar(line[static_cast<std::size_t>(at - 1)]) &&
          PassesLengthTest(name.size(), folded_line.size(), sensitivity)) {
        return {static_cast<std::int32_t>(e + 1), n, std::string(Trim(ListItem(names[e], n)))};
      }
    }
  }
  return {};
}

bool ReferenceSkipProtects(const std::vector<std::string>& skip, std::string_view line) {
  const std::string folded_line = FoldForMatch(line);
  for (const std::string& entry : skip) {
    if (!Trim(entry).empty() && PosNoCase(UpperStr(entry), UpperStr(folded_line)) > 0) return true;
  }
  return false;
}

}  // namespace quillet::testing
