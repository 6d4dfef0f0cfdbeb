#include "platform/environment.h"

#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace quillet::platform {
namespace {

// Sets (or, with nullopt, unsets) a variable for the test's lifetime.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedVariable() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(EnvironmentTest, UnsetVariableIsEmpty) {
  const ScopedVariable unset("QUILLET_TEST_VARIABLE", std::nullopt);
  EXPECT_EQ(EnvironmentValue("QUILLET_TEST_VARIABLE"), "");
  const ScopedVariable set("QUILLET_TEST_VARIABLE", "a b");
  EXPECT_EQ(EnvironmentValue("QUILLET_TEST_VARIABLE"), "a b");
}

TEST(EnvironmentTest, ConfigDirectoryIsXdgConfigHomeElseDotConfigInHome) {
  struct Case {
    std::optional<std::string> xdg, home;
    std::string expected;  // empty: the password database's home + /.config
  };
  const Case cases[] = {
      {"/x/config", "/home/ann", "/x/config"},
      {"/x/config/", "/home/ann", "/x/config"},
      {"relative/config", "/home/ann", "/home/ann/.config"},  // ignored
      {"", "/home/ann/", "/home/ann/.config"},
      {std::nullopt, "/", "/.config"},
      {std::nullopt, "relative", ""},
      {std::nullopt, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    const ScopedVariable xdg("XDG_CONFIG_HOME", c.xdg);
    const ScopedVariable home("HOME", c.home);
    const std::string got = UserConfigDirectory();
    if (c.expected.empty()) {
      // Whatever the password database says, never a relative directory.
      EXPECT_TRUE(got.empty() || (got.front() == '/' && got.ends_with("/.config")))
          << got << " for HOME " << c.home.value_or("(unset)");
    } else {
      EXPECT_EQ(got, c.expected) << "XDG_CONFIG_HOME " << c.xdg.value_or("(unset)") << ", HOME "
                                 << c.home.value_or("(unset)");
    }
  }
}

}  // namespace
}  // namespace quillet::platform
