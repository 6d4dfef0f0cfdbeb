// Locales for the tests of console text: the environment entries that run a
// child process in a given locale.
#ifndef QUILLET_TESTING_TEST_LOCALES_H_
#define QUILLET_TESTING_TEST_LOCALES_H_

#include <string>
#include <vector>

namespace quillet::testing {

// A KOI8-R locale (ru_RU.KOI8-R): made with localedef into a temporary
// directory the first time it is asked for in the process, so that no
// machine needs it installed. Empty when this machine cannot make one (no
// localedef, no Russian locale sources or no KOI8-R charmap): the test then
// skips.
std::vector<std::string> Koi8rLocale();
// The same for a code page 866 locale (ru_RU.IBM866) and for the UTF-8
// locales of a Russian and an English user (ru_RU.UTF-8, en_US.UTF-8).
std::vector<std::string> Cp866Locale();
std::vector<std::string> RussianUtf8Locale();
std::vector<std::string> EnglishUtf8Locale();

}  // namespace quillet::testing

#endif  // QUILLET_TESTING_TEST_LOCALES_H_
