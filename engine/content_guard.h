// The content guards: whether a line that a test of the passes would remove
// reads as the writer's text, so that it stays.
//
// The tests decide by patterns: a listed name anywhere in a window line, a
// rule at any word start, a hard header cut that takes every line above its
// match, "---" and "..." at a line's start. Each guard below asks one more
// question of the line the pattern found, in the line's own terms: its
// words (text_words.h), where the match stands among them, the form of a
// reader's header line. Every guard looks at the line as the tests see it
// (the visible form, without colour sequences and trailing blanks), and at
// a quoted line without its quote prefix. The criteria, numbered as the
// manual gives them:
//
// A name line stays (kKeptName) when
//   N1  words of text stand on both sides of the name, one of them a small
//       word (one that begins with a small letter): the name taken with the
//       capitalised words and initials right after it, a surname, and what
//       follows "aka", the writer's name again, counting for nothing;
//   N2  at least kNameTextWords words of text stand besides the name, or
//       one fewer, one of them a small word; or
//   N3  a small word of text follows the name at once, with only blanks
//       between, and at least two words of text follow it ("Tim knows
//       that."); or
//   N4  the line is program text: it holds an operator (":=", "==", "!=",
//       "+=", "-="), or ends in ';' with a word of text besides the name
//       ("Roman := TempStr;", "Roman: string;").
// A line rule or a hard footer rule that matched stays (kKeptLineRule,
// kKeptHardFooter; a whole-message rule names a mail editor's stamp, which
// no sentence holds, and is not guarded) when
//   R1  the rule begins with a letter or a digit (a rule that begins with a
//       mark, "-!-", "* Forwarded by", stands for a reader's mark, which no
//       sentence holds), and
//   R2  at least kRuleTextWords small words of text (words that begin with
//       a small letter) stand outside the match: a sentence, not a name or
//       a date beside the greeting.
// A hard header cut (kKeptHardHeader) takes the lines above its match only
// while they read as header lines:
//   H1  a blank line, or one holding only a form feed;
//   H2  a rule: at least three bytes, no more than half of them letters or
//       digits ("= RU.LINUX ====", "───────");
//   H3  a header field: up to four blanks, the name of a field of readers'
//       header blocks (From, To, Subj, Subject, Date, Msg #, Area, Re, By,
//       BBS, Тема and the like; kFieldNames), blanks or none, ':'
//       ("From    : Brian", "Msg #: 12", "Original Message Date:");
//   H4  a time of day or a message number ("#12", "# 4033") among at most
//       kHeaderLineWords words ("(1)   Fri 5 Jun 92 17:42");
//   H5  a control line or a line of kludge form;
//   H6  a line that a rule of the hard header list matches;
// never a line that is only a code opener ("{", "(*", "/*"). A cut whose
// nearest line above (blank lines passed over) is no header line does not
// begin: the matched line stays too. Otherwise the cut stops at the first
// line above that is no header line, which stays with everything above it.
// A tearline stays (kKeptServiceInfo) when
//   T1  its "---" (or "-+-") is followed by neither a blank nor the line's
//       end: a rule of dashes, "---Southern Living".
// An ellipsis line stays (kKeptServiceInfo) when
//   E1  its dots do not stand at the line's start (for a quoted line, right
//       after the quote prefix and one blank): an indented "  ...on entry";
//   E2  a small letter follows the dots at once ("...и из бсд"): the line
//       goes on with a sentence; or
//   E3  the dots are more than three: a pause in a sentence, not a tagline.
#ifndef QUILLET_ENGINE_CONTENT_GUARD_H_
#define QUILLET_ENGINE_CONTENT_GUARD_H_

#include <cstddef>
#include <string_view>

namespace quillet {

inline constexpr std::size_t kNameTextWords = 4;
inline constexpr std::size_t kRuleTextWords = 3;
inline constexpr std::size_t kHeaderLineWords = 4;

// N1 to N4 for the first occurrence in `line` of `name` (as the names test
// compares them: folded once).
bool NameReadsAsText(std::string_view line, std::string_view name);

// R1 and R2 for the match in `line` of the rule line `rule_line` (as it
// stands in its file: quoted or not, "@Num" and all). A rule that does not
// match the line reads as no text.
bool RuleMatchReadsAsText(std::string_view line, std::string_view rule_line);

// H1 to H5; H6 is the pass's own (its rules).
bool ReadsAsHeaderLine(std::string_view line);
// "{", "(*", "/*" and the like alone on a line (blanks around them).
bool IsCodeOpener(std::string_view line);

// For a line that IsTearLine calls a tearline: whether it is one as
// echomail writes it, "---" or "-+-" followed by a blank or the line's end
// (the opposite of T1).
bool IsEchomailTearLine(std::string_view line);

// E1 to E3, for a line that IsEllipsisLine calls an ellipsis line.
bool EllipsisReadsAsText(std::string_view line);

}  // namespace quillet

#endif  // QUILLET_ENGINE_CONTENT_GUARD_H_
