#include "run/run_options.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {
namespace {

std::vector<std::string_view> FormsOf(const SwitchRow& row) {
  std::vector<std::string_view> forms;
  std::string_view rest = row.forms;
  for (std::size_t comma; (comma = rest.find(", ")) != std::string_view::npos;) {
    forms.push_back(rest.substr(0, comma));
    rest.remove_prefix(comma + 2);
  }
  forms.push_back(rest);
  return forms;
}

// The words that give the switch of `row` in `form`, with an argument when
// it takes one.
std::vector<std::string> Giving(const SwitchRow& row, std::string_view form) {
  std::vector<std::string> words = {std::string(form)};
  if (!row.argument.empty()) words.emplace_back("x");
  return words;
}

// Each switch fills a field of its own, whichever of its forms is given: a
// row that fills nothing, or a form that another row answers to first,
// shows here.
TEST(RunOptionsTest, EveryFormOfARowFillsThatRowsFieldAndNoOther) {
  std::vector<RunOptions> filled;
  for (const SwitchRow& row : SwitchTable()) {
    const std::vector<std::string_view> forms = FormsOf(row);
    const RunOptions first = ReadRunOptions(Giving(row, forms.front()));
    EXPECT_EQ(first.problem, "") << row.forms;
    EXPECT_FALSE(first == RunOptions{}) << row.forms << " fills no field";
    for (const std::string_view form : forms) {
      EXPECT_TRUE(ReadRunOptions(Giving(row, form)) == first) << form << " of " << row.forms;
    }
    for (const RunOptions& other : filled) {
      EXPECT_FALSE(other == first) << row.forms << " fills the field of an earlier row";
    }
    filled.push_back(first);
  }
}

TEST(RunOptionsTest, ReadsFileNamesFlagsAndArgumentsTogether) {
  RunOptions expected;
  expected.input = "in.txt";
  expected.inputs = {"in.txt"};
  expected.output = "-";
  expected.std_out = true;
  expected.quiet = true;
  expected.dry_run = true;
  expected.home = "";  // given empty: not the same as not given
  expected.jobs = "8";
  expected.report = "r.txt";
  EXPECT_TRUE(ReadRunOptions({"-stdout", "--jobs", "2", "in.txt", "--home=", "-q", "--report",
                              "r.txt", "-j8", "--dry-run", "-"}) == expected);

  const RunOptions none = ReadRunOptions({});
  EXPECT_TRUE(none == RunOptions{});
  EXPECT_FALSE(none.home.has_value());
}

// With -o every file name is an INFILE, and there is no OUTFILE; without
// it a third name is still a problem.
TEST(RunOptionsTest, AFreshOutputTakesEveryFileNameAsAnInput) {
  const RunOptions fresh = ReadRunOptions({"a.txt", "-o", "clean.txt", "b.txt", "-", "c.txt"});
  EXPECT_EQ(fresh.problem, "");
  EXPECT_EQ(fresh.fresh_output, "clean.txt");
  EXPECT_EQ(fresh.inputs, (std::vector<std::string>{"a.txt", "b.txt", "-", "c.txt"}));
  EXPECT_EQ(fresh.input, "a.txt");
  EXPECT_EQ(fresh.output, "");
  const RunOptions plain = ReadRunOptions({"a.txt", "b.txt", "c.txt"});
  EXPECT_NE(plain.problem, "");
  EXPECT_EQ(plain.inputs, (std::vector<std::string>{"a.txt"}));
  EXPECT_EQ(plain.output, "b.txt");
}

TEST(RunOptionsTest, TheCommandLinesProblemIsKeptWithWhatWasRead) {
  const RunOptions options = ReadRunOptions({"-q", "a.txt", "--bogus", "b.txt"});
  EXPECT_EQ(options.problem, "unknown switch \"--bogus\"");
  EXPECT_TRUE(options.quiet);
  EXPECT_EQ(options.input, "a.txt");
  EXPECT_EQ(options.output, "b.txt");
}

TEST(RunOptionsTest, SwitchNumbersAreDecimalDigitsWithinTheirRange) {
  constexpr std::uint64_t kMost = 4294967295U;
  const struct {
    std::string_view given;
    std::uint64_t least;
    std::uint64_t most;
    std::optional<std::uint64_t> number;
  } cases[] = {
      {"1", 1, 256, 1},
      {"256", 1, 256, 256},
      {"0256", 1, 256, 256},
      {"257", 1, 256, std::nullopt},
      {"0", 1, 256, std::nullopt},
      {"", 1, 256, std::nullopt},
      {"-1", 1, 256, std::nullopt},
      {"+1", 1, 256, std::nullopt},
      {" 1", 1, 256, std::nullopt},
      {"1x", 1, 256, std::nullopt},
      {"9", 1, 5, std::nullopt},  // a digit above a small most
      {"4294967295", 1, kMost, kMost},
      {"4294967296", 1, kMost, std::nullopt},
      {"00000000000000000000004294967295", 1, kMost, kMost},
      {"99999999999999999999999", 1, kMost, std::nullopt},  // past 64 bits as well
  };
  for (const auto& [given, least, most, number] : cases) {
    EXPECT_EQ(SwitchNumber(given, least, most), number) << given;
  }
}

}  // namespace
}  // namespace quillet
