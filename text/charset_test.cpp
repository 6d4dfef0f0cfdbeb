#include "text/charset.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

TEST(CharsetTest, NamesAreKnownInAnyLetterCase) {
  struct Case {
    const char* name;
    Charset charset;
  };
  for (const Case& c : {Case{"UTF-8", Charset::kUtf8}, Case{"utf8", Charset::kUtf8},
                        Case{"KOI8-R", Charset::kKoi8r}, Case{"koi8", Charset::kKoi8r},
                        Case{"IBM866", Charset::kCp866}, Case{"cp866", Charset::kCp866},
                        Case{"IBMPC", Charset::kCp866}, Case{"+7_fido", Charset::kCp866}}) {
    Charset charset = Charset::kCp866;
    EXPECT_TRUE(CharsetByName(c.name, charset)) << c.name;
    EXPECT_EQ(charset, c.charset) << c.name;
  }
  for (const char* name : {"", "ANSI_X3.4-1968", "CP1251", "KOI8-U", "UTF-16", "UTF-8 "}) {
    Charset charset = Charset::kKoi8r;
    EXPECT_FALSE(CharsetByName(name, charset)) << name;
    EXPECT_EQ(charset, Charset::kKoi8r) << name;
  }
}

}  // namespace
}  // namespace quillet
