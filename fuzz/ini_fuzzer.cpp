// Fuzzes the INI reader and writer over arbitrary files, sections, keys and
// values.
//
// The input is cut at its zero bytes into parts: the first part is the file's
// content, then every four parts are one operation: a selector, a section, a
// key and a value. The operations read and write the file afresh, open it into
// the text-file cache, or write the cache back. Beyond finding no fault, the
// target checks that an ordinary value written under an ordinary key of an
// ordinary section reads back as written, at once and after the file has been
// written back and read again.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "run/ini_file.h"
#include "storage/file_cache.h"
#include "text/charset_convert.h"
#include "text/short_text.h"

namespace {

using quillet::ResultCode;

std::string& FileName() {
  static std::string name;
  return name;
}

void RemoveWorkDir() {
  std::error_code ignored;
  std::filesystem::remove_all(std::filesystem::path(FileName()).parent_path(), ignored);
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Free of line ends and of Ctrl-Z (which ends the file when only line ends
// follow it), no blank at either end, and short enough not to be cut.
bool IsPlainText(std::string_view text) {
  if (text.size() > quillet::kShortTextMax) return false;
  if (!text.empty() && (IsBlank(text.front()) || IsBlank(text.back()))) return false;
  return text.find_first_of("\r\n\x1a") == std::string_view::npos;
}

bool IsOrdinarySection(std::string_view section) {
  return IsPlainText(section) && section.find(']') == std::string_view::npos;
}

bool IsOrdinaryKey(std::string_view key) {
  return IsPlainText(key) && key.find('=') == std::string_view::npos &&
         (key.empty() || (key.front() != ';' && key.front() != '['));
}

// Whether the text holds a byte that a write-back and a new read turn into
// something else (a CR or an LF splits the line, Ctrl-Z may end the file).
bool ChangesOnRereading(std::string_view text) {
  return text.find_first_of("\r\n\x1a") != std::string_view::npos;
}

[[noreturn]] void Fail(const char* what, std::string_view section, std::string_view key,
                       std::string_view expected, std::string_view got) {
  (void)std::fprintf(stderr, "%s: [%.*s] %.*s: wrote '%.*s', read '%.*s'\n", what,
                     static_cast<int>(section.size()), section.data(), static_cast<int>(key.size()),
                     key.data(), static_cast<int>(expected.size()), expected.data(),
                     static_cast<int>(got.size()), got.data());
  std::abort();
}

std::int32_t NumberOf(std::string_view bytes) {
  std::uint32_t value = 0;
  if (!bytes.empty()) {
    std::memcpy(&value, bytes.data(), std::min<std::size_t>(bytes.size(), sizeof value));
  }
  return static_cast<std::int32_t>(value);
}

// The last ordinary write, checked again after the file is read anew.
struct Written {
  bool valid = false;
  std::string section, key, value;
};

// Whether the file as it now lies on disk reads as UTF-8 while the entry
// holds bytes of the upper half: code page 866 bytes that the write made
// into valid UTF-8 then read as other characters, as for any file whose
// bytes are valid UTF-8.
bool ReadsAsOtherCharacters(std::string_view section, std::string_view key,
                            std::string_view value) {
  if (quillet::FindCachedFile(FileName()) != nullptr) return false;
  const auto upper = [](std::string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  };
  if (!upper(section) && !upper(key) && !upper(value)) return false;
  std::ifstream in(FileName(), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return quillet::DetectCharset(bytes) == quillet::Charset::kUtf8;
}

void CheckReadsBack(const Written& w, const char* when) {
  if (!w.valid) return;
  if (ReadsAsOtherCharacters(w.section, w.key, w.value)) return;
  const std::string got = quillet::IniReadString(w.section, w.key, "\x01missing", FileName());
  if (got != w.value) Fail(when, w.section, w.key, w.value, got);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  quillet::FileCacheStart();
  // Every operation reads or writes the file, so a file system in memory
  // makes the runs several times faster.
  std::error_code error;
  const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", error)
                                         ? std::filesystem::path("/dev/shm")
                                         : std::filesystem::temp_directory_path();
  const auto dir = base / ("quillet-ini-fuzzer-" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(dir);
  FileName() = (dir / "fuzz.ini").string();
  (void)std::atexit(RemoveWorkDir);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string_view> parts;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  for (std::size_t start = 0;;) {
    const std::size_t end = input.find('\0', start);
    parts.push_back(input.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  const std::string& name = FileName();
  {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(parts[0].data(), static_cast<std::streamsize>(parts[0].size()));
  }

  Written last;
  bool cached = false;
  bool unstable = false;  // the cached lines hold bytes that change on rereading
  const auto part = [&parts](std::size_t n) {
    return n < parts.size() ? parts[n] : std::string_view();
  };
  for (std::size_t i = 1; i < parts.size(); i += 4) {
    const std::string_view selector = part(i);
    const std::string_view section = part(i + 1);
    const std::string_view key = part(i + 2);
    const std::string_view value = part(i + 3);
    const bool ordinary = IsOrdinarySection(section) && IsOrdinaryKey(key);
    const int operation = selector.empty() ? 0 : static_cast<unsigned char>(selector[0]) % 8;
    if (operation == 0 || operation == 4 || operation == 5) {
      last.valid = false;
      if (cached &&
          (ChangesOnRereading(section) || ChangesOnRereading(key) || ChangesOnRereading(value))) {
        unstable = true;
      }
    }
    switch (operation) {
      case 0: {
        const ResultCode result = quillet::IniWriteString(section, key, value, name);
        if (result == 0 && ordinary && IsPlainText(value)) {
          last = Written{true, std::string(section), std::string(key), std::string(value)};
          CheckReadsBack(last, "write string");
        }
        break;
      }
      case 1:
        (void)quillet::IniReadString(section, key, value, name);
        break;
      case 2:
        (void)quillet::IniReadBool(section, key, !value.empty(), name);
        break;
      case 3:
        (void)quillet::IniReadInt(section, key, NumberOf(value), name);
        break;
      case 4: {
        const bool flag = !value.empty() && (value[0] & 1) != 0;
        if (quillet::IniWriteBool(section, key, flag, name) == 0 && ordinary &&
            !ReadsAsOtherCharacters(section, key, "") &&
            quillet::IniReadBool(section, key, !flag, name) != flag) {
          Fail("write bool", section, key, flag ? "Yes" : "No", "");
        }
        break;
      }
      case 5: {
        const std::int32_t number = NumberOf(value);
        if (quillet::IniWriteInt(section, key, number, name) == 0 && ordinary &&
            !ReadsAsOtherCharacters(section, key, "") &&
            quillet::IniReadInt(section, key, number ^ 1, name) != number) {
          Fail("write int", section, key, std::to_string(number), "");
        }
        break;
      }
      case 6:
        (void)quillet::IniOpen(name);
        cached = quillet::FindCachedFile(name) != nullptr;
        break;
      default:
        if (cached) {
          (void)quillet::ReleaseCachedFile(name);
          cached = false;
          if (!unstable) CheckReadsBack(last, "written back");
          // Lines that changed on the way through the file (a line end in a
          // value splits its line) may have moved the last entry into
          // another section: it is no longer a value to expect.
          if (unstable) last.valid = false;
          unstable = false;
        }
        break;
    }
  }
  if (cached) {
    (void)quillet::ReleaseCachedFile(name);
    if (!unstable) CheckReadsBack(last, "written back at the end");
  }
  return 0;
}
