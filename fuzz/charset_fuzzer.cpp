// Takes arbitrary bytes as UTF-8, KOI8-R and code page 866 text and checks
// what must hold for any text: the cp866 form has one byte per character
// and is never longer than the text, a form written over the text itself is
// the same, prefixes end between characters, a valid UTF-8 text's form
// comes back from its UTF-8 unchanged in what code page 866 holds, and the
// console's encoders never let a control byte through on a terminal.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/terminal_text.h"
#include "text/charset_convert.h"
#include "text/utf8.h"

namespace {

using quillet::Charset;

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const quillet::ConsoleEncoder terminals[] = {
      {Charset::kUtf8, quillet::ControlBytes::kShow},
      {Charset::kKoi8r, quillet::ControlBytes::kShow},
      {Charset::kCp866, quillet::ControlBytes::kShow},
  };
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const Charset from : {Charset::kUtf8, Charset::kKoi8r, Charset::kCp866}) {
    std::string form;
    const std::size_t lacking = quillet::AppendCp866Form(text, from, form);
    Check(form.size() <= text.size());
    Check(form.size() == quillet::CharCount(text, from));
    Check(lacking <= form.size());
    std::string in_place(text);
    const quillet::Cp866FormSize written = quillet::WriteCp866Form(in_place, from, in_place.data());
    Check(written.size == form.size() && written.lacking == lacking);
    Check(in_place.substr(0, written.size) == form);
    // Every prefix by characters is the form's prefix.
    for (std::size_t count = 0; count <= form.size(); count += 1 + count / 3) {
      const std::size_t bytes = quillet::CharsPrefixSize(text, from, count);
      Check(quillet::Cp866Form(text.substr(0, bytes), from) == form.substr(0, count));
    }
    // On a terminal no control byte but the line controls gets through.
    for (const quillet::ConsoleEncoder& terminal : terminals) {
      std::string shown;
      terminal.AppendIn(shown, text, from);
      for (const char c : shown) {
        const auto byte = static_cast<unsigned char>(c);
        Check(byte >= 0x20 || c == '\r' || c == '\n' || c == '\t');
        Check(byte != 0x7F && byte != 0x1B);
      }
    }
  }
  // The form of valid UTF-8 written back as UTF-8 and taken again is the
  // same form.
  if (quillet::DetectCharset(text) == Charset::kUtf8) {
    const std::string form = quillet::Cp866Form(text, Charset::kUtf8);
    std::string back;
    quillet::AppendFromCp866(form, Charset::kUtf8, back);
    Check(quillet::Cp866Form(back, Charset::kUtf8) == form);
  }
  return 0;
}
