#include "engine/line_kind.h"

#include <gtest/gtest.h>

#include <string>

namespace quillet {
namespace {

TEST(LineKindTest, QuoteLineNeedsAGreaterSignWithinTwelveBytes) {
  EXPECT_TRUE(IsQuoteLine("AB> text"));
  EXPECT_TRUE(IsQuoteLine(">"));
  EXPECT_TRUE(IsQuoteLine("12345678901> x"));    // position 12
  EXPECT_FALSE(IsQuoteLine("123456789012> x"));  // position 13
  EXPECT_FALSE(IsQuoteLine(""));
  EXPECT_FALSE(IsQuoteLine("no quote"));
}

TEST(LineKindTest, StripQuotePrefixDropsTheRunOfGreaterSigns) {
  EXPECT_EQ(StripQuotePrefix(" AB>> text"), " text");
  EXPECT_EQ(StripQuotePrefix("no quote"), "no quote");
  EXPECT_EQ(StripQuotePrefix(">>>"), "");
  EXPECT_EQ(StripQuotePrefix("A> B> c"), " B> c");
  EXPECT_EQ(StripQuotePrefix("123456789012> x"), "123456789012> x");
}

TEST(LineKindTest, ServiceLines) {
  struct Case {
    std::string_view line;
    bool ellipsis, tear, origin;
  };
  const Case cases[] = {
      {"...", true, false, false},
      {" > ... and so on", true, false, false},
      {"..", false, false, false},
      {" > --- Editor 1.0", false, true, false},
      {"-+- Editor", false, true, false},
      {"-- x", false, false, false},
      {"\t---", false, true, false},
      {" * Origin: Station (1:234/5)", false, false, true},
      {"+ Origin", false, false, true},
      {"AB> * Origin: quoted", false, false, true},
      {"+ Origi", false, false, false},
      // The Latin capital O stays, the small o becomes Cyrillic; the capital
      // N stays, the small n becomes Cyrillic.
      {" * origin: x", false, false, false},
      {" * ORIGIN: Station", false, false, false},
      {"", false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsEllipsisLine(c.line), c.ellipsis) << c.line;
    EXPECT_EQ(IsTearLine(c.line), c.tear) << c.line;
    EXPECT_EQ(IsOriginLine(c.line), c.origin) << c.line;
  }
}

}  // namespace
}  // namespace quillet
