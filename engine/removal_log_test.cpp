#include "engine/removal_log.h"

#include <gtest/gtest.h>

#include <string>

namespace quillet {
namespace {

TEST(RemovalLogTest, EveryKindOfLine) {
  struct Case {
    Removal kind;
    std::string_view cause;
    std::string_view expected;
  };
  const Case cases[] = {
      {Removal::kServiceInfo, "", "Deleted (si)\"L i\" as a service info!"},
      {Removal::kLineRule, "\"R\"", "Deleted (f)\"L i\" cause of \"\"R\"\"!"},
      {Removal::kHardHeaderMatch, "Subj :", "Deleted (hh)\"L i\" cause of \"Subj :\"!"},
      {Removal::kHardHeaderAbove, "", "Deleted (hh)\"L i\" cause in hard header!"},
      {Removal::kHardFooterMatch, "Bye", "Deleted (hf)\"L i\" cause of \"Bye\"!"},
      {Removal::kHardFooterBelow, "", "Deleted (hf)\"L i\" cause in hard footer!"},
      {Removal::kHardFooterStop, "", "Stopped (hf)\"L i\" cause of \"Stop string\"!"},
      {Removal::kName, "Ivan", "Deleted (nm)\"L i\" cause of \"Ivan\"!"},
      {Removal::kControlLine, "", "Deleted (kl)\"L i\" as a control line!"},
  };
  for (const Case& c : cases) EXPECT_EQ(RemovalLogLine(c.kind, "L i", c.cause), c.expected);
}

TEST(RemovalLogTest, CollapseCountIsTheBareNumber) {
  EXPECT_EQ(CollapseLogLine(3), "Deleted (ob) 3 lines cause of \"One blank line\" mode!");
  const RemovalEvent run = {Removal::kBlankRun, {}, {}, RuleSource::kNone, 0, 0, 12};
  EXPECT_EQ(RemovalLogLine(run), "Deleted (ob) 12 lines cause of \"One blank line\" mode!");
  EXPECT_EQ(CollapseLogLine(1234), "Deleted (ob) 1234 lines cause of \"One blank line\" mode!");
}

TEST(RemovalLogTest, LongLinesAreCutAt255Bytes) {
  const std::string line(1000, 'x');
  const std::string text = RemovalLogLine(Removal::kLineRule, line, "rule");
  EXPECT_EQ(text, "Deleted (f)\"" + std::string(243, 'x'));
  const std::string exact = RemovalLogLine(Removal::kName, std::string(224, 'y'), "Ivan");
  EXPECT_EQ(exact.size(), 255U);
  EXPECT_EQ(exact.substr(237), "\" cause of \"Ivan\"!");
}

}  // namespace
}  // namespace quillet
