// The words of a message line, as the content guards count them.
//
// A word is a run of at least two letters (code page 866), which may hold an
// apostrophe or a hyphen between two letters ("I'll", "Reply-To"). Words
// are found in the blank-separated tokens of the line; a token that holds a
// digit or '@', or "://", is an address, a number, a version or a program's
// name ("2:5020/1", "bob@host.org", "OS-9", "v2.10") and gives no word. Any
// other byte of a token (a comma, a dot, a bracket, a quote) separates
// words: "Mr.Smith" holds two.
//
// Some words say nothing of their own: the words of greetings, farewells
// and thanks ("Hello", "All", "regards", "Привет", "уважением") and the
// labels of a signature's contact lines ("aka", "e-mail", "ICQ"). A line of
// such words and a name is a greeting or a signature however many there
// are; the words of text are the others.
#ifndef QUILLET_ENGINE_TEXT_WORDS_H_
#define QUILLET_ENGINE_TEXT_WORDS_H_

#include <cstddef>
#include <string_view>
#include <vector>

namespace quillet {

struct LineWord {
  std::size_t begin = 0;  // in the line
  std::size_t end = 0;
  bool greeting = false;  // a word of greetings, farewells, thanks, contacts
  bool lower = false;     // its first letter is a small letter

  bool OfText() const { return !greeting; }
};

// Whether `word` (code page 866) is a word of greetings, farewells and
// thanks or a contact label, in any letter case and with Latin look-alike
// letters.
bool IsGreetingWord(std::string_view word);

// The words of `line` from byte `from` on, in order.
std::vector<LineWord> WordsOf(std::string_view line, std::size_t from = 0);

// Whether the bytes of `line` from `begin` to `end` are blanks only, or
// blanks and initials (a capital letter alone, or with a dot: "M.", "S.S."),
// as between the parts of a person's name.
bool OnlyBlanksBetween(std::string_view line, std::size_t begin, std::size_t end);
bool OnlyInitialsBetween(std::string_view line, std::size_t begin, std::size_t end);

}  // namespace quillet

#endif  // QUILLET_ENGINE_TEXT_WORDS_H_
