#include "engine/content_guard.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/line_kind.h"
#include "engine/match_fold.h"
#include "engine/text_words.h"
#include "text/char_class.h"
#include "text/cp866_literal.h"
#include "text/text_case.h"
#include "text/trimming.h"
#include "text/word_split.h"

namespace quillet {
namespace {

constexpr CharClass kBlanks = CharClass::Of(" \t");
constexpr CharClass kWordChars = kLetterChars | kDigitChars;
constexpr std::size_t kMostFieldIndent = 4;
constexpr std::size_t kMostFieldWords = 3;
constexpr std::size_t kMostFieldName = 24;

// Where the text of `line` begins: after its quote prefix, if any.
std::size_t TextStart(std::string_view line) { return line.size() - StripQuotePrefix(line).size(); }

std::size_t TextWordCount(const std::vector<LineWord>& words, std::size_t begin, std::size_t end) {
  return static_cast<std::size_t>(std::count_if(words.begin(), words.end(), [&](const LineWord& w) {
    return w.OfText() && w.begin >= begin && w.end <= end;
  }));
}

std::size_t SmallWordCount(const std::vector<LineWord>& words, std::size_t begin, std::size_t end) {
  return static_cast<std::size_t>(std::count_if(words.begin(), words.end(), [&](const LineWord& w) {
    return w.OfText() && w.lower && w.begin >= begin && w.end <= end;
  }));
}

// Where the words that may count for a name end: at "aka", after which a
// signature names its writer again.
std::size_t NameWordsEnd(std::string_view line, const std::vector<LineWord>& words) {
  for (const LineWord& word : words) {
    if (UpperStr(line.substr(word.begin, word.end - word.begin)) == "AKA") {
      return word.begin;
    }
  }
  return line.size();
}

// Where a matching rule's text stands in the line: [begin, end).
struct Span {
  std::size_t begin = std::string_view::npos;
  std::size_t end = 0;
};

// The rule text as matching compares it: unquoted when it stands in double
// quotes, folded twice.
std::string FoldedRule(std::string_view rule_line) {
  const bool quoted = rule_line.size() >= 2 && rule_line.front() == '"' && rule_line.back() == '"';
  return FoldForMatch(FoldForMatch(quoted ? std::string_view(Unquote(rule_line)) : rule_line));
}

Span MatchSpan(std::string_view line, std::string_view rule_line) {
  const std::string rule = FoldedRule(rule_line);
  const std::string folded = FoldForMatch(FoldForMatch(line));
  const std::string token = FoldForMatch(kNumToken);
  const std::size_t token_at = rule.find(token);
  const std::string_view head = std::string_view(rule).substr(0, token_at);
  if (head.empty()) return {};
  const std::size_t begin = folded.find(head);
  if (begin == std::string::npos) return {};
  std::size_t end = begin + head.size();
  if (token_at != std::string::npos) {
    const std::string_view tail = std::string_view(rule).substr(token_at + token.size());
    if (tail.empty()) {
      while (end < folded.size() && kDigitChars.Contains(folded[end])) ++end;
    } else {
      const std::size_t tail_at = folded.find(tail);
      if (tail_at != std::string::npos && tail_at >= end) end = tail_at + tail.size();
    }
  }
  return {begin, end};
}

bool IsFieldNameByte(char byte) {
  return kWordChars.Contains(byte) || byte == '#' || byte == '-' || byte == '.' || byte == '_' ||
         byte == '/';
}

// The names of the fields of readers' header blocks, in small letters.
constexpr std::string_view kFieldNames[] = {"from",
                                            "to",
                                            "subj",
                                            "subject",
                                            "date",
                                            "msg",
                                            "msg#",
                                            "msg #",
                                            "message",
                                            "message#",
                                            "message #",
                                            "area",
                                            "attr",
                                            "attrs",
                                            "number",
                                            "refer#",
                                            "refer",
                                            "recvd",
                                            "rcvd",
                                            "conf",
                                            "conference",
                                            "re",
                                            "by",
                                            "st",
                                            "status",
                                            "bbs",
                                            "sent",
                                            "reply",
                                            "replies",
                                            "reply-to",
                                            "ref",
                                            "mark",
                                            "read",
                                            "flags",
                                            "title",
                                            "organization",
                                            "newsgroups",
                                            "message-id",
                                            "cc",
                                            "posted",
                                            "time",
                                            "echo",
                                            "network",
                                            "addr",
                                            "address",
                                            "original message date",
                                            "тема"_cp866,
                                            "от"_cp866,
                                            "кому"_cp866,
                                            "дата"_cp866,
                                            "сообщение"_cp866,
                                            "область"_cp866,
                                            "эхо"_cp866};

bool IsFieldName(std::string_view name) {
  const std::string small = LowerStr(name);
  return std::find(std::begin(kFieldNames), std::end(kFieldNames), small) != std::end(kFieldNames);
}

// H3: blanks, the name of a reader's header field (one to three words),
// blanks, ':'.
bool IsFieldLine(std::string_view line) {
  std::size_t at = 0;
  while (at < line.size() && kBlanks.Contains(line[at])) ++at;
  if (at > kMostFieldIndent || at >= line.size() || !kLetterChars.Contains(line[at])) return false;
  const std::size_t name_begin = at;
  std::size_t words = 0;
  std::size_t name_end = at;
  while (at < line.size() && IsFieldNameByte(line[at])) {
    ++words;
    while (at < line.size() && IsFieldNameByte(line[at])) ++at;
    name_end = at;
    // One blank between the words of the name; more stand before the colon.
    if (at + 1 < line.size() && line[at] == ' ' && IsFieldNameByte(line[at + 1])) ++at;
  }
  if (words == 0 || words > kMostFieldWords || name_end - name_begin > kMostFieldName) return false;
  while (at < line.size() && kBlanks.Contains(line[at])) ++at;
  if (at >= line.size() || line[at] != ':') return false;
  return IsFieldName(line.substr(name_begin, name_end - name_begin));
}

// H2: a rule, perhaps with a title in it.
bool IsRuleLine(std::string_view line) {
  std::size_t marks = 0;
  std::size_t others = 0;
  for (const char byte : line) {
    if (kBlanks.Contains(byte)) continue;
    if (kWordChars.Contains(byte)) {
      ++others;
    } else {
      ++marks;
    }
  }
  return marks + others >= 3 && marks >= others;
}

bool HasTimeOrNumber(std::string_view line) {
  for (std::size_t at = 0; at < line.size(); ++at) {
    const char byte = line[at];
    if (byte == '#') {
      std::size_t next = at + 1;
      while (next < line.size() && line[next] == ' ') ++next;
      if (next < line.size() && kDigitChars.Contains(line[next])) return true;
    }
    // A time of day: one or two digits, ':', two digits.
    if (byte == ':' && at >= 1 && at + 2 < line.size() && kDigitChars.Contains(line[at - 1]) &&
        kDigitChars.Contains(line[at + 1]) && kDigitChars.Contains(line[at + 2]) &&
        (at + 3 >= line.size() || !kDigitChars.Contains(line[at + 3]))) {
      return true;
    }
  }
  return false;
}

// N4: an operator of a program's text, or a statement: a line that ends in
// ';' and holds a word of text besides the name.
bool HoldsProgramText(std::string_view text, std::size_t other_words) {
  constexpr std::string_view kOperators[] = {":=", "==", "!=", "+=", "-="};
  if (std::any_of(std::begin(kOperators), std::end(kOperators),
                  [&](std::string_view op) { return text.find(op) != std::string_view::npos; })) {
    return true;
  }
  return other_words >= 1 && Trim(text).ends_with(';');
}

}  // namespace

bool NameReadsAsText(std::string_view line, std::string_view name) {
  const std::string folded_name = FoldForMatch(Trim(name));
  if (folded_name.empty()) return false;
  const std::size_t at = FoldForMatch(line).find(folded_name);
  if (at == std::string::npos) return false;
  const std::size_t from = TextStart(line);
  if (at < from) return false;
  const std::vector<LineWord> words = WordsOf(line, from);
  // The name with its surname: the capitalised words after it, with blanks
  // and initials between.
  std::size_t group_end = at + folded_name.size();
  auto next = std::find_if(words.begin(), words.end(),
                           [&](const LineWord& w) { return w.begin >= group_end; });
  while (next != words.end() && !next->lower && next->OfText() &&
         OnlyInitialsBetween(line, group_end, next->begin)) {
    group_end = next->end;
    ++next;
  }
  const std::size_t end = NameWordsEnd(line, words);
  const std::size_t left = TextWordCount(words, from, std::min(at, end));
  const std::size_t right = TextWordCount(words, group_end, end);
  const std::size_t small =
      SmallWordCount(words, from, std::min(at, end)) + SmallWordCount(words, group_end, end);
  if (left >= 1 && right >= 1 && small >= 1) return true;  // N1
  if (left + right >= kNameTextWords || (left + right + 1 >= kNameTextWords && small >= 1)) {
    return true;  // N2
  }
  if (next != words.end() && next->end <= end && next->lower && next->OfText() && right >= 2 &&
      OnlyBlanksBetween(line, group_end, next->begin)) {
    return true;  // N3
  }
  return HoldsProgramText(line.substr(from), left + right);  // N4
}

bool RuleMatchReadsAsText(std::string_view line, std::string_view rule_line) {
  const bool quoted = rule_line.size() >= 2 && rule_line.front() == '"' && rule_line.back() == '"';
  const std::string unquoted = quoted ? Unquote(rule_line) : std::string(rule_line);
  const std::string_view rule = Trim(unquoted);
  if (rule.empty() || !kWordChars.Contains(rule.front())) return false;  // R1
  // Three small words and the blanks between them take eight bytes besides
  // the match, which is as long as the rule ("@Num" standing for a digit at
  // least): most greetings are shorter than that and need no closer look.
  const std::size_t least = rule.size() - (rule.find(kNumToken) != std::string_view::npos ? 3 : 0);
  if (line.size() < least + 8) return false;
  const Span span = MatchSpan(line, rule_line);
  if (span.begin == std::string_view::npos) return false;
  const std::size_t from = TextStart(line);
  const std::vector<LineWord> words = WordsOf(line, from);
  return SmallWordCount(words, from, span.begin) + SmallWordCount(words, span.end, line.size()) >=
         kRuleTextWords;  // R2
}

bool IsCodeOpener(std::string_view line) {
  const std::string_view text = Trim(line);
  constexpr std::string_view kOpeners[] = {"{", "(*", "/*", "{*", "(**", "/**"};
  return std::find(std::begin(kOpeners), std::end(kOpeners), text) != std::end(kOpeners);
}

bool ReadsAsHeaderLine(std::string_view line) {
  if (IsCodeOpener(line)) return false;
  if (line.find_first_not_of(" \t\f") == std::string_view::npos) return true;          // H1
  if (IsRuleLine(line) || IsFieldLine(line)) return true;                              // H2, H3
  if (HasTimeOrNumber(line) && WordsOf(line).size() <= kHeaderLineWords) return true;  // H4
  return IsControlLine(line) || HasKludgeForm(line);                                   // H5
}

bool IsEchomailTearLine(std::string_view line) {
  const std::string_view text = Trim(StripQuotePrefix(line));
  if (!text.starts_with("---") && !text.starts_with("-+-")) return false;
  return text.size() == 3 || kBlanks.Contains(text[3]);
}

bool EllipsisReadsAsText(std::string_view line) {
  std::string_view text = StripQuotePrefix(line);
  if (text.size() < line.size() && text.starts_with(' ')) text.remove_prefix(1);
  if (!text.starts_with("...")) return true;  // E1
  std::size_t dots = 0;
  while (dots < text.size() && text[dots] == '.') ++dots;
  if (dots > 3) return true;                                                                   // E3
  return dots < text.size() && kLetterChars.Contains(text[dots]) && !IsUpperChar(text[dots]);  // E2
}

}  // namespace quillet
