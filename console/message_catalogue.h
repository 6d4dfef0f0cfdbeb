// The message catalogue: texts looked up by key in a per-language file in
// the program's home ("<program>.<language>", for example jestsift.RUS).
//
// File format: one entry per line, the key, a comma, the text (the second
// comma/semicolon list item of the line; an item in double quotes may hold
// the separators). A line belongs to a key when, with its blanks removed and
// upper-cased, it begins with the upper-cased key and a comma; the first such
// line wins. The file is read once per run into the text-file cache and stays
// there. A missing file, a missing key or a failed read give the empty text;
// nothing is reported.
#ifndef QUILLET_CONSOLE_MESSAGE_CATALOGUE_H_
#define QUILLET_CONSOLE_MESSAGE_CATALOGUE_H_

#include <string>
#include <string_view>

namespace quillet {

// The text of `key` (at most 12 bytes used) in `language` (at most 3 bytes).
std::string CatalogueText(std::string_view key, std::string_view language);
// The same with every "%1" replaced by `argument1`, then every "%2" by
// `argument2` (case-insensitive); at most 255 bytes.
std::string CatalogueTextWith(std::string_view key, std::string_view argument1,
                              std::string_view argument2, std::string_view language);

// The catalogue file of `language`: the program's path in its home with the
// language code as its extension.
std::string CatalogueFileName(std::string_view language);
// Test seam: the path whose extension is replaced; empty puts the program's
// path in its home back.
void SetCatalogueBasePath(std::string_view path);

}  // namespace quillet

#endif  // QUILLET_CONSOLE_MESSAGE_CATALOGUE_H_
