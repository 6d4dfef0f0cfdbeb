#include "bench/plausible_lists.h"

#include <array>
#include <fstream>
#include <sstream>
#include <utility>

#include "text/char_class.h"
#include "text/cp866_literal.h"
#include "text/text_case.h"

namespace quillet::bench {
namespace {

// Words to draw from when no message text is given.
constexpr std::array<std::string_view, 24> kBuiltInWords = {
    "и"_cp866,         "в"_cp866,    "не"_cp866,     "на"_cp866,    "что"_cp866,    "это"_cp866,
    "как"_cp866,       "по"_cp866,   "из"_cp866,     "так"_cp866,   "linux"_cp866,  "the"_cp866,
    "есть"_cp866,      "было"_cp866, "только"_cp866, "можно"_cp866, "версии"_cp866, "софт"_cp866,
    "сообщение"_cp866, "файл"_cp866, "and"_cp866,    "of"_cp866,    "work"_cp866,   "all"_cp866};

// First names and the short forms that names files pair them with.
struct KnownName {
  std::string_view full;
  std::string_view short_form;
};
constexpr std::array<KnownName, 24> kKnownNames = {{
    {"Александр"_cp866, "Саша"_cp866},
    {"Алексей"_cp866, "Леша"_cp866},
    {"Сергей"_cp866, "Сережа"_cp866},
    {"Дмитрий"_cp866, "Дима"_cp866},
    {"Владимир"_cp866, "Володя"_cp866},
    {"Константин"_cp866, "Костя"_cp866},
    {"Михаил"_cp866, "Миша"_cp866},
    {"Николай"_cp866, "Коля"_cp866},
    {"Евгений"_cp866, "Женя"_cp866},
    {"Андрей"_cp866, "Андрюша"_cp866},
    {"Денис"_cp866, "Дениска"_cp866},
    {"Ринат"_cp866, "Ринатик"_cp866},
    {"Aleksandr", "Sasha"},
    {"Aleksey", "Lesha"},
    {"Sergey", "Serezha"},
    {"Dmitry", "Dima"},
    {"Vladimir", "Volodya"},
    {"Konstantin", "Kostya"},
    {"Mikhail", "Misha"},
    {"Nikolay", "Kolya"},
    {"Evgeny", "Zhenya"},
    {"Andrey", "Andryusha"},
    {"Denis", "Deniska"},
    {"Rinat", "Rinatik"},
}};

constexpr std::array<std::string_view, 10> kGreetings = {"Привет"_cp866,
                                                         "Здравствуй"_cp866,
                                                         "Здравствуйте"_cp866,
                                                         "Приветствую"_cp866,
                                                         "Добрый день"_cp866,
                                                         "Доброго времени суток"_cp866,
                                                         "Hi",
                                                         "Hello",
                                                         "Good day",
                                                         "Дратуте"_cp866};

constexpr std::array<std::string_view, 9> kSignOffs = {"С уважением"_cp866,
                                                       "С приветом"_cp866,
                                                       "Всего доброго"_cp866,
                                                       "Всего хорошего"_cp866,
                                                       "Пока"_cp866,
                                                       "Best regards",
                                                       "WBR",
                                                       "Bye",
                                                       "With best wishes"};

constexpr std::array<std::string_view, 6> kLatinSyllables = {"ka", "ro", "mi", "sla", "va", "len"};
constexpr std::array<std::string_view, 8> kCyrillicSyllables = {
    "ка"_cp866, "ро"_cp866,  "ми"_cp866, "сла"_cp866,
    "ва"_cp866, "лен"_cp866, "ти"_cp866, "на"_cp866};
constexpr std::array<std::string_view, 4> kLatinEndings = {"ka", "sha", "ya", "ik"};
constexpr std::array<std::string_view, 4> kCyrillicEndings = {"ка"_cp866, "ша"_cp866, "ня"_cp866,
                                                              "ик"_cp866};

constexpr CharClass kWordChars = kLetterChars;

std::string Capital(std::string word) {
  if (!word.empty()) word[0] = UpperChar(word[0]);
  return word;
}

bool IsLatin(std::string_view word) {
  return !word.empty() && static_cast<unsigned char>(word[0]) < 0x80;
}

}  // namespace

PlausibleListMaker::PlausibleListMaker(unsigned seed, std::string_view text) : random_(seed) {
  std::size_t begin = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && kWordChars.Contains(text[i])) continue;
    if (i - begin >= 1 && i - begin <= 20) words_.emplace_back(text.substr(begin, i - begin));
    begin = i + 1;
  }
  if (words_.empty()) words_.assign(kBuiltInWords.begin(), kBuiltInWords.end());
}

std::string PlausibleListMaker::Word() { return words_[Below(words_.size())]; }

std::string PlausibleListMaker::Name() {
  if (Below(3) == 0) {
    const KnownName& known = kKnownNames[Below(kKnownNames.size())];
    return std::string(Below(2) == 0 ? known.full : known.short_form);
  }
  const bool latin = Below(2) == 0;
  std::string name;
  for (std::size_t i = 2 + Below(2); i > 0; --i) {
    name += latin ? kLatinSyllables[Below(kLatinSyllables.size())]
                  : kCyrillicSyllables[Below(kCyrillicSyllables.size())];
  }
  return Capital(name);
}

std::string PlausibleListMaker::Diminutive(const std::string& name) {
  for (const KnownName& known : kKnownNames) {
    if (known.full == name) return std::string(known.short_form);
    if (known.short_form == name) return std::string(known.full);
  }
  const std::string stem = name.substr(0, name.size() > 3 ? name.size() - 1 : name.size());
  return stem + std::string(IsLatin(name) ? kLatinEndings[Below(kLatinEndings.size())]
                                          : kCyrillicEndings[Below(kCyrillicEndings.size())]);
}

std::string PlausibleListMaker::Greeting() {
  std::string entry(kGreetings[Below(kGreetings.size())]);
  entry += Below(2) == 0 ? ", " : " ";
  entry += Name();
  if (Below(3) == 0) entry += "!";
  return entry;
}

std::string PlausibleListMaker::SignOff() {
  std::string entry(kSignOffs[Below(kSignOffs.size())]);
  entry += ", ";
  entry += Name();
  if (Below(2) == 0) entry += " " + Capital(Word());
  return entry;
}

std::string PlausibleListMaker::NumRule() {
  std::string head = Word();
  if (Below(3) == 0) head = Capital(head);
  if (Below(6) == 0) return head + " @Num";
  return head + " @Num " + Word();
}

std::string PlausibleListMaker::Tagline() {
  std::string entry = Capital(Word());
  for (std::size_t i = 2 + Below(5); i > 0; --i) entry += " " + Word();
  if (Below(4) == 0) entry += Below(2) == 0 ? "..." : "!";
  return entry;
}

std::string PlausibleListMaker::HeaderLine() {
  switch (Below(4)) {
    case 0:
      return " From : " + Name() + " " + Capital(Word());
    case 1:
      return " To   : " + Name();
    case 2:
      return " Subj : " + Capital(Word()) + " " + Word();
    default: {
      std::string echo = "= ";
      for (std::size_t i = 1 + Below(2); i > 0; --i) {
        std::string word = Word();
        for (char& byte : word) byte = UpperChar(byte);
        echo += word + ".";
      }
      echo.back() = ' ';
      return echo + std::string(10 + Below(30), '=');
    }
  }
}

std::string PlausibleListMaker::NameEntry() {
  const std::string name = Name();
  return name + "," + Diminutive(name);
}

std::string PlausibleListMaker::NodeAddress() {
  std::string address = std::to_string(1 + Below(6)) + ":" + std::to_string(4000 + Below(2000)) +
                        "/" + std::to_string(Below(1000));
  if (Below(3) == 0) address += "." + std::to_string(1 + Below(200));
  return Below(2) == 0 ? "(" + address + ")" : address;
}

PlausibleLists PlausibleListMaker::Make(std::size_t count) {
  PlausibleLists lists;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t shape = Below(10);
    lists.line_rules.push_back(shape < 4 ? Greeting() : shape < 6 ? SignOff() : Tagline());
    lists.whole_rules.push_back(shape < 5 ? NumRule() : Tagline());
    lists.hard_header.push_back(shape < 8 ? HeaderLine() : Tagline());
    lists.hard_footer.push_back(shape < 6 ? SignOff() : Tagline());
    lists.names.push_back(NameEntry());
    lists.skip.push_back(shape < 8 ? NodeAddress() : Tagline());
  }
  return lists;
}

bool AppendLists(const PlausibleLists& lists, const std::string& dir) {
  const std::pair<const char*, const std::vector<std::string>*> files[] = {
      {"filter.dat", &lists.line_rules},    {"filter2.dat", &lists.whole_rules},
      {"filter31.dat", &lists.hard_header}, {"filter32.dat", &lists.hard_footer},
      {"names.dat", &lists.names},          {"skipdel.dat", &lists.skip}};
  for (const auto& [name, entries] : files) {
    std::ofstream out(dir + "/" + name, std::ios::binary | std::ios::app);
    for (const std::string& entry : *entries) out << entry << "\r\n";
    if (!out) return false;
  }
  return true;
}

std::string FileText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace quillet::bench
