#include "console/message_catalogue.h"

#include <cstdint>

#include "storage/file_cache.h"
#include "storage/path_names.h"
#include "storage/program_home.h"
#include "storage/text_file_mode.h"
#include "text/char_class.h"
#include "text/short_text.h"
#include "text/text_case.h"
#include "text/text_search.h"
#include "text/word_split.h"

namespace quillet {
namespace {

constexpr std::size_t kKeyMax = 12;
constexpr std::size_t kLanguageMax = 3;

std::string base_path;

// The line with its blanks removed and upper-cased begins with `prefix`
// (the upper-cased key and a comma). Compared byte by byte so that no copy
// of the line is made.
bool BelongsTo(std::string_view line, std::string_view prefix) {
  std::size_t matched = 0;
  for (const char byte : line) {
    if (matched == prefix.size()) break;
    if (kBlankChars.Contains(byte)) continue;
    if (UpperChar(byte) != prefix[matched]) return false;
    ++matched;
  }
  return matched == prefix.size();
}

std::string LookUp(LineList* lines, std::string_view key) {
  if (lines == nullptr) return {};
  std::string prefix = UpperStr(CutView(key, kKeyMax));
  prefix += ',';
  for (std::int32_t i = 1; i <= lines->Count(); ++i) {
    const std::string_view line = lines->GetLine(i);
    if (BelongsTo(line, prefix)) return ShortText(ListItem(line, 2));
  }
  return {};
}

}  // namespace

std::string CatalogueFileName(std::string_view language) {
  std::string extension = ".";
  extension += CutView(language, kLanguageMax);
  return ChangeExt(base_path.empty() ? HomeProgramPath() : base_path, extension);
}

void SetCatalogueBasePath(std::string_view path) { base_path = path; }

std::string CatalogueText(std::string_view key, std::string_view language) {
  return CatalogueTextWith(key, "", "", language);
}

std::string CatalogueTextWith(std::string_view key, std::string_view argument1,
                              std::string_view argument2, std::string_view language) {
  const std::string name = CatalogueFileName(language);
  CachedFile* file = FindCachedFile(name);
  // A file that cannot be read still gets its (empty) entry, so it is tried
  // only once.
  if (file == nullptr) (void)OpenCachedFile(name, OpenMode::kRewrite, file);
  std::string text = LookUp(file != nullptr ? file->Lines.get() : nullptr, key);
  std::int32_t count = 0;
  text = ReplaceAll(text, "%1", argument1, count);
  text = ReplaceAll(text, "%2", argument2, count);
  return text;
}

}  // namespace quillet
