// Large rule, names and skip lists that look like the ones users keep, for
// the benchmarks.
//
// A list of numbered strings that never occur costs the engine next to
// nothing; the lists that cost are those whose entries share their first
// words with the messages. So the entries here are made of the messages' own
// words, drawn as often as the messages use them: greetings and sign-offs
// with names, whole-message rules of the form `word @Num word` whose head is
// a common word, taglines of message words, reader header lines, names with
// their diminutives, node addresses. The same seed gives the same lists.
#ifndef QUILLET_BENCH_PLAUSIBLE_LISTS_H_
#define QUILLET_BENCH_PLAUSIBLE_LISTS_H_

#include <cstddef>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace quillet::bench {

// The lists of a rule set, one entry a line (code page 866, no line ends),
// each named as its file is.
struct PlausibleLists {
  std::vector<std::string> line_rules;   // filter.dat
  std::vector<std::string> whole_rules;  // filter2.dat
  std::vector<std::string> hard_header;  // filter31.dat
  std::vector<std::string> hard_footer;  // filter32.dat
  std::vector<std::string> names;        // names.dat
  std::vector<std::string> skip;         // skipdel.dat
};

class PlausibleListMaker {
 public:
  // `text` is message text in code page 866 whose words the entries are
  // made of (empty: a small built-in vocabulary).
  PlausibleListMaker(unsigned seed, std::string_view text);

  // `count` entries for every list.
  PlausibleLists Make(std::size_t count);

  // One entry of each shape.
  std::string Greeting();     // "Привет, Вася", "Hi, Sergey!"
  std::string SignOff();      // "С уважением, Денис", "Best regards, Ivan Petrov"
  std::string NumRule();      // "word @Num word", "Страница @Num из"
  std::string Tagline();      // three to seven message words
  std::string HeaderLine();   // " From : Name Surname", "Subj : words", "= ECHO ===="
  std::string NameEntry();    // "Name,Diminutive"
  std::string NodeAddress();  // "(2:5020/400)", "2:4625/46.12"

 private:
  std::string Word();  // a message word, as often as the text uses it
  std::string Name();  // a first name, real or made of syllables
  std::string Diminutive(const std::string& name);
  std::size_t Below(std::size_t n) { return random_() % n; }

  std::mt19937 random_;
  std::vector<std::string> words_;  // every word occurrence of the text
};

// Appends each list to its file in `dir` (filter.dat, filter2.dat,
// filter31.dat, filter32.dat, names.dat, skipdel.dat), a line ended with
// CR LF each; false when a file could not be written.
bool AppendLists(const PlausibleLists& lists, const std::string& dir);

// The text of the file at `path`, empty when it cannot be read.
std::string FileText(const std::string& path);

}  // namespace quillet::bench

#endif  // QUILLET_BENCH_PLAUSIBLE_LISTS_H_
