#include "text/shown_name.h"

#include "text/caret_notation.h"
#include "text/charset_convert.h"

namespace quillet {

std::string ShownFileName(std::string_view name) {
  // Control bytes are ASCII: in caret notation the name stays valid UTF-8
  // if it was, and byte 127 of its cp866 form then only marks a lack.
  std::string escaped = InCaretNotation(name);
  if (DetectCharset(escaped) != Charset::kUtf8) return escaped;
  std::string shown = Cp866Form(escaped, Charset::kUtf8);
  for (char& byte : shown) {
    if (byte == kLackingByte) byte = '?';
  }
  return shown;
}

std::string ShownFileName(std::string_view name, NameShownIn where) {
  return where == NameShownIn::kConsoleText ? ShownFileName(name) : InCaretNotation(name);
}

void AppendShownNameInUtf8(std::string_view name, std::string& out) {
  const std::string escaped = InCaretNotation(name);
  if (DetectCharset(escaped) == Charset::kUtf8) {
    out += escaped;
  } else {
    AppendFromCp866(escaped, Charset::kUtf8, out);
  }
}

}  // namespace quillet
