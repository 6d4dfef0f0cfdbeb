// The console without a terminal, as under cron or CI: the console demo run
// as a child process with no controlling terminal and its streams piped, in
// the locales whose charsets the console serves.
#include <iostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/crlf_lines.h"
#include "testing/program_runner.h"
#include "testing/test_locales.h"
#include "text/charset_convert.h"
#include "text/cp866_literal.h"

namespace quillet {
namespace {

using testing::ConsoleNl;

testing::ProgramResult RunDemo(std::vector<std::string> arguments,
                               std::vector<std::string> locale) {
  testing::ProgramRun run;
  run.program = testing::BinaryDir() + "/console/console_demo";
  run.arguments = std::move(arguments);
  run.environment = std::move(locale);
  // TERM names a capable terminal, so plain output has to come from the piped streams and not from
  // a missing TERM.
  run.environment.push_back("TERM=xterm");
  return testing::RunProgram(run);
}

// Expected text is written once in code page 866 and converted here to the charset the child
// should emit.
std::string In(Charset charset, std::string_view cp866) {
  std::string out;
  AppendFromCp866(cp866, charset, out);
  return out;
}

struct Locale {
  const char* name;
  std::vector<std::string> environment;
  Charset charset;
};

std::vector<Locale> Locales() {
  // The plain ASCII of the C locale gets UTF-8, as cron's mail reads it.
  std::vector<Locale> locales = {{"C", {"LC_ALL=C"}, Charset::kUtf8},
                                 {"C.UTF-8", {"LC_ALL=C.UTF-8"}, Charset::kUtf8}};
  const std::vector<std::string> koi8r = testing::Koi8rLocale();
  if (!koi8r.empty()) locales.push_back({"ru_RU.KOI8-R", koi8r, Charset::kKoi8r});
  return locales;
}

TEST(PlainConsoleTest, TextGoesToStandardErrorPlainlyInTheLocalesCharset) {
  if (testing::Koi8rLocale().empty()) {
    std::cout << "no KOI8-R locale can be made here (localedef, locales): tested without it\n";
  }
  for (const Locale& locale : Locales()) {
    SCOPED_TRACE(locale.name);
    const testing::ProgramResult result = RunDemo({"run", "40"}, locale.environment);
    EXPECT_EQ(result.exit_code, 0);
    // Message text for standard output, not a terminal: the bytes unchanged.
    EXPECT_EQ(result.out, "Текст письма\r\n"_cp866);
    const std::string& err = result.err;
    EXPECT_EQ(err.find('\x1b'), std::string::npos) << "an escape sequence";
    EXPECT_EQ(err.find("% ["), std::string::npos) << "a progress line";
    EXPECT_EQ(err.find(In(locale.charset, "■■"_cp866)), std::string::npos) << "a progress bar";
    EXPECT_NE(err.find(ConsoleNl("Console demo\n\nFiltering...\nDeleted (demo) line 1\n")),
              std::string::npos);
    EXPECT_NE(err.find(ConsoleNl("Deleted (demo) line 7\nError at line 7\n")), std::string::npos);
    EXPECT_NE(err.find(In(locale.charset, ConsoleNl("Привет, мир! ■∙\n"_cp866))), std::string::npos)
        << err;
    // A part in UTF-8 shows its characters where the charset has them.
    const std::string part = locale.charset == Charset::kUtf8
                                 ? "«Юникод» €"
                                 : "?" + In(locale.charset, "Юникод"_cp866) + "? ?";
    EXPECT_NE(err.find(ConsoleNl("Part: " + part + "\n")), std::string::npos) << err;
    EXPECT_NE(err.find(ConsoleNl("Press Esc to end\nEsc pressed\n\nWork done.\n")),
              std::string::npos);
  }
}

TEST(PlainConsoleTest, LongLinesAreCutBetweenCharacters) {
  for (const Locale& locale : Locales()) {
    SCOPED_TRACE(locale.name);
    const testing::ProgramResult result = RunDemo({"long"}, locale.environment);
    EXPECT_EQ(result.exit_code, 0);
    std::string pairs;
    for (int i = 0; i < 126; ++i) pairs += "Яё"_cp866;
    EXPECT_EQ(result.err,
              In(locale.charset, ConsoleNl(std::string(253, '\x9F') + "\nx" + pairs + "\n")));
  }
}

TEST(PlainConsoleTest, StandardOutputTakesTheConsoleTextWhenAsked) {
  const testing::ProgramResult result = RunDemo({"run", "4", "stdout"}, {"LC_ALL=C.UTF-8"});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out.find('\x1b'), std::string::npos);
  EXPECT_NE(result.out.find(ConsoleNl("Deleted (demo) line 4\n")), std::string::npos);
  EXPECT_NE(result.out.find(ConsoleNl("Привет, мир! ■∙\n")), std::string::npos);
  // The message's bytes stay as they are.
  EXPECT_NE(result.out.find("Текст письма\r\n"_cp866), std::string::npos);
}

}  // namespace
}  // namespace quillet
