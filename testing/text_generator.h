// Generated rules, names and message lines for the equivalence tests of the
// engine against its plain reference. The generator draws from a small pool
// of words with Latin and Cyrillic look-alikes, digits, blanks, quotes and
// '>' so that rules occur often, glued to letters and digits, and more than
// once; and from the lines of real echomail that the passes treat apart:
// reader headers, control lines, quotes, sign-offs, postscripts, tearlines
// and origin lines.
#ifndef QUILLET_TESTING_TEXT_GENERATOR_H_
#define QUILLET_TESTING_TEXT_GENERATOR_H_

#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "text/cp866_literal.h"

namespace quillet::testing {

class TextGenerator {
 public:
  explicit TextGenerator(unsigned seed) : random_(seed) {}

  std::size_t Below(std::size_t n) { return random_() % n; }
  bool OneIn(std::size_t n) { return Below(n) == 0; }

  template <typename T>
  const T& Pick(const std::vector<T>& from) {
    return from[Below(from.size())];
  }

  std::string Word() {
    static const std::vector<std::string> words = {
        "Hello",
        "hello",
        "HELLO",
        std::string("Н"_cp866) + "ello",
        std::string("h") + std::string("е"_cp866) + "llo",
        "All",
        "all",
        std::string("А"_cp866) + "ll",
        "Petr",
        std::string("Петр"_cp866),
        "Ivan",
        "ivan",
        std::string("Иван"_cp866),
        "Message",
        "of",
        "Page",
        "bye",
        "Bye",
        "ps",
        "PS",
        "Op",
        "x",
        "X",
        std::string("ха"_cp866),
        "Cyc",
        std::string("сус"_cp866),
        "hh",
        std::string("НН"_cp866),
        "a",
        "e"};
    return Pick(words);
  }

  std::string Separator() {
    static const std::vector<std::string> separators = {" ", " ",  " ", "  ", "\t", ",", ".", "!",
                                                        ">", ">>", ":", "-",  "\"", "",  ""};
    return Pick(separators);
  }

  std::string Number() {
    static const std::vector<std::string> numbers = {"1", "12", "007", "3", "45"};
    return Pick(numbers);
  }

  // Words, numbers and separators, some glued together.
  std::string Text(std::size_t max_words) {
    std::string text;
    const std::size_t words = 1 + Below(max_words);
    for (std::size_t i = 0; i < words; ++i) {
      if (i > 0 || OneIn(4)) text += Separator();
      text += OneIn(5) ? Number() : Word();
    }
    if (OneIn(4)) text += Separator();
    return text;
  }

  std::string Rule() {
    switch (Below(12)) {
      case 0:
        return "  ";  // blank: never matches
      case 1:
        return ";" + Text(2);  // a comment
      case 2:
        return "\"" + Text(2) + "\"";  // quoted
      case 3:
        return "\" ; " + Text(1) + "\"";  // a comment in quotes
      case 4:
        return "\"" + Text(1) + "\"\"" + Text(1) + "\"";  // a doubled quote inside
      case 5:
        return Text(2) + " @Num";
      case 6:
        return Text(2) + "@Num";
      case 7:
        return Text(2) + " @Num " + Text(1);
      case 8:
        return "@Num " + Text(1);
      case 9:
        return Text(1) + "@Num" + Text(1) + "@Num";
      default:
        return Text(3);
    }
  }

  std::string Line() {
    std::string line = Text(9);
    if (OneIn(4)) line = Text(2) + "> " + line;
    if (OneIn(3)) line = line + " " + Number() + " " + Text(2);
    return line;
  }

  // A line that holds one of the rules more often than chance would: the
  // rule's text with a number for its token, among other words.
  std::string LineFor(const std::vector<std::string>& rules) {
    if (OneIn(2)) return Line();
    std::string rule = Pick(rules);
    if (rule.size() >= 2 && rule.front() == '"' && rule.back() == '"') {
      rule = rule.substr(1, rule.size() - 2);
    }
    const std::size_t token = rule.find("@Num");
    if (token != std::string::npos) {
      rule.replace(token, 4, OneIn(3) ? " " + Number() : Number());
    }
    return (OneIn(3) ? "" : Text(2) + Separator()) + rule + (OneIn(2) ? "" : Separator() + Text(3));
  }

  std::string Name() {
    static const std::vector<std::string> names = {"Ivan",
                                                   "ivan",
                                                   std::string("Иван"_cp866),
                                                   "Vanya",
                                                   std::string("Ваня"_cp866),
                                                   "Petr",
                                                   "Al",
                                                   "Alex",
                                                   "Oleg",
                                                   std::string("Олег"_cp866),
                                                   "Cyc",
                                                   "hh",
                                                   "X"};
    return Pick(names);
  }

  std::string NameEntry() {
    switch (Below(9)) {
      case 0:
        return Name() + "," + Name();
      case 1:
        return " " + Name() + " ; " + Name() + " ";
      case 2:
        return ";" + Name();
      case 3:
        return "";
      case 4:
        return Name() + ",";
      case 5:
        return "," + Name();
      case 6:
        return "\"" + Name() + "," + Name() + "\"," + Name();
      default:
        return Name();
    }
  }

  std::string NameLine() {
    std::string line;
    const std::size_t words = 1 + Below(6);
    for (std::size_t i = 0; i < words; ++i) {
      if (i > 0 || OneIn(4)) line += Separator();
      line += OneIn(2) ? Name() : Word();
      if (OneIn(6)) line += Number();
    }
    return line;
  }

  // A kludge or SEEN-BY line, or a line that looks like one.
  std::string ControlLike() {
    static const std::vector<std::string> lines = {
        "\x01MSGID: 2:5030/830.57 4f903477", "\x01PATH: 5030/830 5020/1042", "\x01",
        "@MSGID: 2:5020/1 abc", "@msgid: 2:5020/1 abc", "@Via 2:5020/1 @20120419", "@TZUTC:\t0300",
        "@CHRS: CP866 2", "@RFC-Message-ID: <a@b>", "@rfc-x y", "@PATH: 5020/1042",
        "SEEN-BY: 46/50 50/361 450/1024", "SEEN-BY:",
        "@NOTAKLUDGE: x",  // not a kludge name
        "@PATH",           // no ':', blank or TAB after the name
        "@ MSGID: x",      // no name
        " @MSGID: x",      // does not begin with '@'
        "SEEN-BY 46/50",   // no colon
        "seen-by: 46/50",  // letter case counts here
        "@MSGIDS: x",
        // Kludges of other names, control lines only beside one.
        "@JID: teabbs@jabber.ru", "@E-Mail     : 1@fido.example", "@Posted: 27 Nov 12  01:40:02",
        std::string("@Ася: 319701324"_cp866), "@Ivan: hi there", "@Ivan hi there"};
    return Pick(lines);
  }

  // Origin lines, some with '>' in the station's name, and look-alikes.
  std::string OriginLike() {
    static const std::vector<std::string> lines = {
        " * Origin: >>> Sun Mountain BBS <<< (1:104/123)",
        "\t* Origin: > x (1:2/3)",
        "* Origin:>",
        " * ORIGIN: >x (1:2/3)",  // the capital N is not the folded small n
        "AB> * Origin: quoted (1:2/3)",
        " + Origin: >> y",
        " * Origin: Station (1:234/5)",
        " * Origin: Moscow (1:234/6)",
        std::string(" * Origin: >Москва< (1:2/3)"_cp866)};
    return Pick(lines);
  }

  // A line of a reader's header block, a postscript, a tearline or a tagline.
  std::string FrameLine() {
    static const std::vector<std::string> lines = {" From : Petr Ivanov                 2:5020/1",
                                                   " Subj : Test",
                                                   "Subj: Test",
                                                   "=====================================",
                                                   "PS. Call me.",
                                                   "P.S. Bye",
                                                   "ps bye",
                                                   "--- Editor 1.0",
                                                   "... tagline",
                                                   " > --- quoted tear",
                                                   ""};
    return Pick(lines);
  }

  // Lines for the content guards: a name or a rule inside a sentence,
  // header lines and lines that are none, rules of dashes, indented
  // ellipses, code openers, colour sequences and trailing blanks.
  std::string GuardLike(const std::vector<std::string>& rules) {
    static const std::vector<std::string> lines = {
        "gave up, and the arrangements with the author, Ivan Dell, to",
        "Tim knows that Ivan is right",
        "Roman := TempStr;",
        "Hi, Ivan!",
        "Ivan Petrov",
        "Petr aka Gremlin from Kremlin",
        "---------- Recipe via Meal-Master (tm) v7.04",
        "---Southern Living magazine",
        "  ...on entry",
        "...and then he left",
        ".... four dots",
        "{",
        "(*",
        "Msg #: 12",
        "(1)   Fri 5 Jun 92 17:42",
        "Message # 4033 *MM1 TECH Echo*",
        "Candlemas end",
        "John, here is exact copy as your test msg got tossed to my net msg base;",
        "\x1B[37m--- RiBBS v2.10",
        "[36mMessage # 4033[32m",
        " Subj : padded to eighty columns                                              ",
        "[35mSubject : windows",
        "------------------------------",
        "==============================",
        "\f"};
    std::string line = Pick(lines);
    // A rule inside a sentence, or at its start.
    if (OneIn(3)) {
      std::string rule = Pick(rules);
      if (rule.size() >= 2 && rule.front() == '"' && rule.back() == '"') {
        rule = rule.substr(1, rule.size() - 2);
      }
      line = OneIn(2) ? "well, it seems that " + rule + " was said by the man in the shop"
                      : rule + " and all of the folks who read this echo so far";
    }
    if (OneIn(4)) line += std::string(1 + Below(20), ' ');
    if (OneIn(5)) line = "[3" + std::to_string(Below(8)) + "m" + line;
    return line;
  }

  // A message line: any of the kinds above, a blank line, a line that holds
  // a rule of `rules` (quoted or not), or a line of names and words.
  std::string MessageLine(const std::vector<std::string>& rules) {
    switch (Below(10)) {
      case 0:
        return ControlLike();
      case 8:
        return OneIn(3) ? " " : "";
      case 1:
        return OriginLike();
      case 2:
      case 3:
        return FrameLine();
      case 4:
        return Text(1) + "> " + LineFor(rules);
      case 5:
        return NameLine();
      default:
        return LineFor(rules);
    }
  }

 private:
  std::mt19937 random_;
};

}  // namespace quillet::testing

#endif  // QUILLET_TESTING_TEXT_GENERATOR_H_
