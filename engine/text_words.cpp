#include "engine/text_words.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/match_fold.h"
#include "text/char_class.h"
#include "text/cp866_literal.h"
#include "text/text_case.h"

namespace quillet {
namespace {

constexpr CharClass kBlanks = CharClass::Of(" \t");

// Greetings, farewells and thanks, and the words that go with them.
constexpr std::string_view kEnglishGreetingWords[] = {
    "hello", "hi", "hey", "hiya", "howdy", "dear", "greetings", "good", "morning", "afternoon",
    "evening", "day", "night", "all", "everybody", "everyone", "folks", "guys", "bye", "regards",
    "rgds", "best", "kind", "warm", "warmest", "wishes", "cheers", "thanks", "thank", "thanx",
    "thx", "wbr", "sincerely", "yours", "truly", "faithfully", "take", "care", "see", "later",
    "luck", "ciao", "love", "salute", "hallo", "hola",
    // The labels of a signature's contact lines.
    "aka", "mail", "email", "e-mail", "icq", "uin", "tel", "phone", "fax", "www", "http", "https",
    "jabber", "skype", "fidonet", "fido", "sysop"};
constexpr std::string_view kRussianGreetingWords[] = {
    "привет"_cp866,       "приветствую"_cp866, "приветик"_cp866,  "здравствуй"_cp866,
    "здравствуйте"_cp866, "здорово"_cp866,     "салют"_cp866,     "добрый"_cp866,
    "доброе"_cp866,       "доброго"_cp866,     "доброй"_cp866,    "день"_cp866,
    "утро"_cp866,         "вечер"_cp866,       "ночи"_cp866,      "всем"_cp866,
    "все"_cp866,          "всех"_cp866,        "пока"_cp866,      "удачи"_cp866,
    "спасибо"_cp866,      "благодарю"_cp866,   "уважением"_cp866, "наилучшими"_cp866,
    "пожеланиями"_cp866,  "всего"_cp866,       "хорошего"_cp866,  "наилучшего"_cp866,
    "счастливо"_cp866,    "искренне"_cp866,    "ваш"_cp866,       "твой"_cp866,
    "до"_cp866,           "свидания"_cp866,    "встречи"_cp866,   "приветом"_cp866,
    "уважаемый"_cp866,    "уважаемые"_cp866,   "дорогой"_cp866,   "дорогие"_cp866,
    "бывай"_cp866,        "успехов"_cp866,     "тел"_cp866,       "почта"_cp866};

// A word as the look-up compares it: in small letters, then folded, so that
// neither letter case nor a Latin look-alike letter matters.
std::string Compared(std::string_view word) { return FoldForMatch(LowerStr(word)); }

// No greeting word is longer.
constexpr std::size_t kLongestGreetingWord = 16;

// The compared words, sorted for the look-up.
const std::vector<std::string>& FoldedGreetingWords() {
  static const std::vector<std::string> words = [] {
    std::vector<std::string> folded;
    for (const std::string_view word : kEnglishGreetingWords) folded.push_back(Compared(word));
    for (const std::string_view word : kRussianGreetingWords) folded.push_back(Compared(word));
    std::sort(folded.begin(), folded.end());
    return folded;
  }();
  return words;
}

bool IsLetter(char byte) { return kLetterChars.Contains(byte); }
bool IsDigit(char byte) { return kDigitChars.Contains(byte); }

// An apostrophe or a hyphen between two letters belongs to the word.
bool JoinsLetters(std::string_view token, std::size_t at) {
  const char byte = token[at];
  return (byte == '\'' || byte == '-') && at > 0 && at + 1 < token.size() &&
         IsLetter(token[at - 1]) && IsLetter(token[at + 1]);
}

void AddWordsOfToken(std::string_view line, std::size_t begin, std::size_t end,
                     std::vector<LineWord>& words) {
  const std::string_view token = line.substr(begin, end - begin);
  if (std::any_of(token.begin(), token.end(), [](char b) { return IsDigit(b) || b == '@'; }) ||
      token.find("://") != std::string_view::npos) {
    return;
  }
  std::size_t at = 0;
  while (at < token.size()) {
    if (!IsLetter(token[at])) {
      ++at;
      continue;
    }
    std::size_t stop = at;
    std::size_t letters = 0;
    while (stop < token.size() && (IsLetter(token[stop]) || JoinsLetters(token, stop))) {
      letters += IsLetter(token[stop]) ? 1 : 0;
      ++stop;
    }
    if (letters >= 2) {
      const std::string_view word = token.substr(at, stop - at);
      words.push_back(LineWord{.begin = begin + at,
                               .end = begin + stop,
                               .greeting = IsGreetingWord(word),
                               .lower = !IsUpperChar(word.front())});
    }
    at = stop;
  }
}

}  // namespace

bool IsGreetingWord(std::string_view word) {
  if (word.size() > kLongestGreetingWord) return false;
  // Compared as Compared() makes it, in place.
  std::array<char, kLongestGreetingWord> folded{};
  for (std::size_t i = 0; i < word.size(); ++i) {
    folded[i] = FoldChar(LowerChar(word[i]));
  }
  const std::vector<std::string>& known = FoldedGreetingWords();
  return std::binary_search(known.begin(), known.end(),
                            std::string_view(folded.data(), word.size()),
                            [](std::string_view a, std::string_view b) { return a < b; });
}

std::vector<LineWord> WordsOf(std::string_view line, std::size_t from) {
  std::vector<LineWord> words;
  std::size_t at = std::min(from, line.size());
  while (at < line.size()) {
    if (kBlanks.Contains(line[at])) {
      ++at;
      continue;
    }
    std::size_t end = at;
    while (end < line.size() && !kBlanks.Contains(line[end])) ++end;
    AddWordsOfToken(line, at, end, words);
    at = end;
  }
  return words;
}

bool OnlyBlanksBetween(std::string_view line, std::size_t begin, std::size_t end) {
  for (std::size_t at = begin; at < end && at < line.size(); ++at) {
    if (!kBlanks.Contains(line[at])) return false;
  }
  return true;
}

bool OnlyInitialsBetween(std::string_view line, std::size_t begin, std::size_t end) {
  end = std::min(end, line.size());
  for (std::size_t at = begin; at < end;) {
    if (kBlanks.Contains(line[at])) {
      ++at;
      continue;
    }
    // A capital letter alone, or capitals each with a dot ("S.S.").
    std::size_t stop = at;
    while (stop < end && !kBlanks.Contains(line[stop])) ++stop;
    const std::string_view token = line.substr(at, stop - at);
    for (std::size_t k = 0; k < token.size(); ++k) {
      const bool letter = k % 2 == 0;
      if (letter ? !(IsLetter(token[k]) && IsUpperChar(token[k])) : token[k] != '.') return false;
    }
    at = stop;
  }
  return true;
}

}  // namespace quillet
