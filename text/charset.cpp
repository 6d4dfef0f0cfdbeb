#include "text/charset.h"

#include <array>

namespace quillet {
namespace {

struct Name {
  std::string_view name;
  Charset charset;
};

constexpr std::array<Name, 12> kNames = {{
    {"UTF-8", Charset::kUtf8},
    {"UTF8", Charset::kUtf8},
    {"KOI8-R", Charset::kKoi8r},
    {"KOI8R", Charset::kKoi8r},
    {"KOI8", Charset::kKoi8r},
    {"CP866", Charset::kCp866},
    {"IBM866", Charset::kCp866},
    {"866", Charset::kCp866},
    {"CP-866", Charset::kCp866},
    {"IBM-866", Charset::kCp866},
    {"IBMPC", Charset::kCp866},
    {"+7_FIDO", Charset::kCp866},
}};

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  }
  return true;
}

}  // namespace

bool CharsetByName(std::string_view name, Charset& charset) {
  for (const Name& entry : kNames) {
    if (SameName(name, entry.name)) {
      charset = entry.charset;
      return true;
    }
  }
  return false;
}

}  // namespace quillet
