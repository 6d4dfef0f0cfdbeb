/*
 * Converts names and text between the program's bytes and UTF-16, and turns paths into the host's
 * form and back. HostPath decodes through WideFromName, where IsValidUtf8 picks the code page,
 * then swaps separators and prefixes long paths; ProgramPath undoes the prefix and separators.
 * Conversions that fail give an empty string, while a path that can't be made full goes back
 * without the prefix.
 */
#include "platform/wide_text_windows.h"

#include <windows.h>

namespace quillet::platform {
namespace {

// Below this the classic path functions take a name as it is; a directory
// name must leave room for an 8.3 file name inside it.
constexpr std::size_t kClassicPathMax = MAX_PATH - 12;

// The first call only measures. The explicit size keeps embedded zero bytes and adds no
// terminator; empty input returns early because the API rejects a length of 0.
std::wstring Widen(UINT code_page, std::string_view bytes) {
  if (bytes.empty()) return {};
  const int size = static_cast<int>(bytes.size());
  const int wide_size = ::MultiByteToWideChar(code_page, 0, bytes.data(), size, nullptr, 0);
  if (wide_size <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(wide_size), L'\0');
  ::MultiByteToWideChar(code_page, 0, bytes.data(), size, wide.data(), wide_size);
  return wide;
}

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    std::size_t extra = 0;
    char32_t code = 0;
    char32_t lowest = 0;
    // C0 and C1 are left out, as they could only start overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
      extra = 1;
      code = lead & 0x1F;
      lowest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      extra = 2;
      code = lead & 0x0F;
      lowest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      extra = 3;
      code = lead & 0x07;
      lowest = 0x10000;
    } else {
      return false;
    }
    // The last continuation byte, at i + extra, must exist before the loop reads it.
    if (i + extra >= bytes.size()) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    // E0 80 80 decodes to 0, below 0x800, so it is refused as overlong.
    if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

std::wstring WideFromName(std::string_view bytes) {
  // One malformed sequence sends the whole name through the code page: "caf" plus a lone E9 byte
  // fails the check.
  if (IsValidUtf8(bytes)) return Widen(CP_UTF8, bytes);
  UINT code_page = ::GetConsoleCP();
  if (code_page == 0) code_page = ::GetOEMCP();
  return Widen(code_page, bytes);
}

std::wstring WideFromUtf8(std::string_view utf8) { return Widen(CP_UTF8, utf8); }

std::string Utf8FromWide(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  const int narrow_size =
      ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  if (narrow_size <= 0) return {};
  std::string narrow(static_cast<std::size_t>(narrow_size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, narrow.data(), narrow_size, nullptr,
                        nullptr);
  return narrow;
}

std::wstring HostPath(std::string_view name) {
  std::wstring path = WideFromName(name);
  for (wchar_t& c : path) {
    if (c == L'/') c = L'\\';
  }
  if (path.size() < kClassicPathMax || path.rfind(L"\\\\?\\", 0) == 0) return path;
  const DWORD full_size = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (full_size == 0) return path;
  std::wstring full(full_size, L'\0');
  const DWORD got = ::GetFullPathNameW(path.c_str(), full_size, full.data(), nullptr);
  if (got == 0 || got >= full_size) return path;
  // The measured size counts the terminator and the second result doesn't, so this drops the
  // trailing zero.
  full.resize(got);
  if (full.size() > 2 && IsSeparator(full[0]) && IsSeparator(full[1])) {
    return L"\\\\?\\UNC\\" + full.substr(2);  // \\server\share\...
  }
  return L"\\\\?\\" + full;
}

std::string ProgramPath(std::wstring_view host_path) {
  std::wstring_view path = host_path;
  // Tested before the shorter prefix, which also matches; otherwise \\?\UNC\server\share would end
  // up as UNC/server/share.
  if (path.rfind(L"\\\\?\\UNC\\", 0) == 0) {
    std::wstring unc = L"\\\\" + std::wstring(path.substr(8));
    return ProgramPath(unc);
  }
  if (path.rfind(L"\\\\?\\", 0) == 0) path.remove_prefix(4);
  std::string program = Utf8FromWide(path);
  // Bytes of multi-byte UTF-8 characters are all 0x80 or above, so only real backslashes match.
  for (char& c : program) {
    if (c == '\\') c = '/';
  }
  return program;
}

}  // namespace quillet::platform
