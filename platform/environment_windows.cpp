// The environment through its wide form, so that values outside the ANSI
// code page (a user name in Cyrillic in %APPDATA%) arrive whole as UTF-8.
#include <string>

#include <windows.h>

#include <shlobj.h>

#include "platform/environment.h"
#include "platform/wide_text_windows.h"

namespace quillet::platform {
namespace {

// "C:\..." or "\\server\share\...": a path that does not depend on the
// current directory or drive.
bool IsAbsolute(std::string_view path) {
  const auto separator = [](char c) { return c == '/' || c == '\\'; };
  if (path.size() >= 3 && path[1] == ':' && separator(path[2])) return true;
  return path.size() >= 2 && separator(path[0]) && separator(path[1]);
}

std::string WithoutTrailingSeparator(std::string path) {
  while (path.size() > 3 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
  return path;
}

}  // namespace

std::string EnvironmentValue(std::string_view name) {
  const std::wstring variable = WideFromUtf8(name);
  const DWORD size = ::GetEnvironmentVariableW(variable.c_str(), nullptr, 0);
  if (size == 0) return {};
  std::wstring value(size, L'\0');
  const DWORD got = ::GetEnvironmentVariableW(variable.c_str(), value.data(), size);
  if (got == 0 || got >= size) return {};
  value.resize(got);
  return Utf8FromWide(value);
}

std::string UserConfigDirectory() {
  const std::string app_data = EnvironmentValue("APPDATA");
  if (IsAbsolute(app_data)) return WithoutTrailingSeparator(ProgramPath(WideFromUtf8(app_data)));
  wchar_t folder[MAX_PATH] = {};
  if (::SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder) != S_OK) {
    return {};
  }
  return WithoutTrailingSeparator(ProgramPath(folder));
}

std::string UserConfigBase(std::string& source) {
  source = "APPDATA";
  std::string base = UserConfigDirectory();
  if (base.empty()) source.clear();
  return base;
}

HomeConvention HostHomeConvention() { return HomeConvention::kOwnFolder; }

}  // namespace quillet::platform
