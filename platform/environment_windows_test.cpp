#include <string>

#include <windows.h>

#include <gtest/gtest.h>

#include "platform/environment.h"
#include "platform/wide_text_windows.h"

namespace quillet::platform {
namespace {

// Sets (or, with nullptr, unsets) a variable for the test's lifetime.
class ScopedVariable {
 public:
  ScopedVariable(const wchar_t* name, const wchar_t* value) : name_(name) {
    wchar_t old[32768];
    const DWORD got = ::GetEnvironmentVariableW(name, old, 32768);
    had_ = got > 0 && got < 32768;
    if (had_) old_.assign(old, got);
    ::SetEnvironmentVariableW(name, value);
  }
  ~ScopedVariable() { ::SetEnvironmentVariableW(name_, had_ ? old_.c_str() : nullptr); }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const wchar_t* name_;
  bool had_ = false;
  std::wstring old_;
};

TEST(EnvironmentWindowsTest, ValuesArriveAsUtf8) {
  {
    const ScopedVariable unset(L"QUILLET_TEST_VARIABLE", nullptr);
    EXPECT_EQ(EnvironmentValue("QUILLET_TEST_VARIABLE"), "");
  }
  const ScopedVariable set(L"QUILLET_TEST_VARIABLE", L"C:\\Users\\\u0410\u043d\u044f");
  EXPECT_EQ(EnvironmentValue("QUILLET_TEST_VARIABLE"), "C:\\Users\\\xd0\x90\xd0\xbd\xd1\x8f");
}

TEST(EnvironmentWindowsTest, ConfigDirectoryIsAppDataWithSlashes) {
  {
    const ScopedVariable app_data(L"APPDATA", L"D:\\Profiles\\ann\\Roaming\\");
    EXPECT_EQ(UserConfigDirectory(), "D:/Profiles/ann/Roaming");
  }
  {
    const ScopedVariable app_data(L"APPDATA", L"\\\\server\\profiles\\ann");
    EXPECT_EQ(UserConfigDirectory(), "//server/profiles/ann");
  }
  // A relative or missing %APPDATA% gives way to the folder the shell knows.
  const ScopedVariable app_data(L"APPDATA", L"Roaming");
  const std::string shell = UserConfigDirectory();
  EXPECT_TRUE(shell.empty() || (shell.size() > 3 && shell[1] == ':' && shell[2] == '/')) << shell;
  EXPECT_EQ(HostHomeConvention(), HomeConvention::kOwnFolder);
}

}  // namespace
}  // namespace quillet::platform
