#include "engine/filter_flags.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

// The words the passes of a message get: of the line tests only the kept
// ones stay, a test that was clear stays clear, and every bit outside the
// line tests (the high 16 bits among them) passes through.
TEST(FilterFlagsTest, KeepLineTestsClearsOnlyTheTestsLeftOut) {
  struct Case {
    FilterFlags flags;
    FilterFlags tests;
    FilterFlags expected;
  };
  for (const Case& c : {
           Case{0xFFFFFFFF, kHardHeader, 0xFFFFFFA7},
           Case{0xFFFFFFFF, kHardFooter, 0xFFFFFFC7},
           Case{0xFFFFFFFF, kLineRuleTest, 0xFFFFFF97},
           Case{0xFFFFFFFF, kServiceInfo | kLineRuleTest, 0xFFFFFF9F},
           Case{0xFFFFFFFF, kLineTests, 0xFFFFFFFF},
           Case{kDefaultFilterFlags, kHardHeader, 1191},
           Case{kPlainLines | kLineRuleTest, kServiceInfo | kLineRuleTest,
                kPlainLines | kLineRuleTest},
           Case{kBothLineKinds | kSecondName | kLogDeletions, kHardFooter,
                kBothLineKinds | kSecondName | kLogDeletions},
       }) {
    EXPECT_EQ(KeepLineTests(c.flags, c.tests), c.expected)
        << "flags " << c.flags << " tests " << c.tests;
  }
}

}  // namespace
}  // namespace quillet
