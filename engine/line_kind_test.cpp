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

TEST(LineKindTest, AnOriginLineIsNeverAQuote) {
  struct Case {
    std::string_view line;
    bool quote;
  };
  const Case cases[] = {
      {" * Origin: >>> Sun Mountain BBS <<< (1:104/123)", false},
      {"\t* origin: > x", true},  // the small o folds to a Cyrillic letter, the O not
      {"\t* Origin: > x", false},
      {"* ORIGIN: >x", true},  // the capital N is not the folded small n
      {"* Origin:>", false},
      {"* Origin >", true},  // no colon
      {" + Origin: >", true},
      {"AB> * Origin: x", true},  // a quoted origin line
      {"x* Origin:>", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsQuoteLine(c.line), c.quote) << c.line;
  }
  // As it is no quote, it is an origin line.
  EXPECT_TRUE(IsOriginLine(" * Origin: >>> Sun Mountain BBS <<< (1:104/123)"));
}

TEST(LineKindTest, ControlLines) {
  struct Case {
    std::string_view line;
    bool control;
  };
  const Case cases[] = {
      {"\x01MSGID: 2:5030/830.57 4f903477", true},
      {"\x01", true},
      {"\x01"
       "anything",
       true},
      {"@MSGID: 2:5030/830.57@fidonet 4f903477", true},
      {"@msgid: x", true},
      {"@Via 2:5030/830 @20120419", true},
      {"@VIA\t2:5030/830", true},
      {"@TZUTC: 0300", true},
      {"@TZ:x", true},
      {"@RealName: Denis", true},
      {"@ORIGREF: x", true},
      {"@RFC-Message-ID: <a@b>", true},
      {"@rfc-: x", true},
      {"SEEN-BY: 46/50 50/361", true},
      {"SEEN-BY:", true},
      {"@MSGID", false},      // nothing after the name
      {"@MSGIDS: x", false},  // another name
      {"@RFC: x", false},     // "RFC" without its dash
      {"@ MSGID: x", false},  // no name
      {"@: x", false},
      {" @MSGID: x", false},  // does not begin with '@'
      {"x\x01MSGID: x", false},
      {"SEEN-BY 46/50", false},
      {"seen-by: 46/50", false},
      {" SEEN-BY: 46/50", false},
      {"@Ivan, hi!", false},
      {"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsControlLine(c.line), c.control) << c.line;
  }
  for (const std::string_view name : kKludgeNames) {
    EXPECT_TRUE(IsControlLine("@" + std::string(name) + ":")) << name;
  }
}

TEST(LineKindTest, KludgeFormWhateverTheName) {
  struct Case {
    std::string_view line;
    bool form;
  };
  const Case cases[] = {
      {"@JID: teabbs@jabber.ru", true},
      {"@E-Mail     : 1@fido.example", true},
      {"@ICQ\t: 141198428", true},
      {"@MSGID:", true},
      {"@MSGID 2:5020/1 abc", false},  // no colon: a listed name only
      {"@ : x", false},
      {"@:x", false},
      {"@Ivan, hi: x", false},
      {" @JID: x", false},
      {"JID: x", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HasKludgeForm(c.line), c.form) << c.line;
  }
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
