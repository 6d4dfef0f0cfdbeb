#include "storage/file_charset.h"

#include "text/charset_convert.h"
#include "text/utf8.h"

namespace quillet {

FileCharset DecodeLines(LineListVar& lines) {
  FileCharset charset;
  if (lines == nullptr) return charset;
  const std::int32_t count = lines->Count();
  Utf8Check check;
  for (std::int32_t p = 1; p <= count && check.valid; ++p) check.Add(lines->GetLine(p));
  if (!check.valid || !check.multibyte) return charset;

  charset.charset = Charset::kUtf8;
  LineListVar decoded;
  NewList(decoded);
  decoded->Reserve(count);
  std::string form;
  for (std::int32_t p = 1; p <= count; ++p) {
    std::string_view line = lines->GetLine(p);
    if (p == 1 && line.starts_with(kByteOrderMark)) {
      line.remove_prefix(kByteOrderMark.size());
      charset.byte_order_mark = true;
    }
    form.clear();
    if (AppendCp866Form(line, Charset::kUtf8, form) > 0) {
      charset.lacking.push_back(LackingLine{p, form, std::string(line)});
    }
    decoded->AddLine(form);
  }
  lines = std::move(decoded);
  return charset;
}

LineListVar EncodeLines(LineList* lines, const FileCharset& charset) {
  LineListVar encoded;
  if (lines == nullptr) return encoded;
  if (charset.charset == Charset::kCp866) {
    CopyList(lines, encoded);
    return encoded;
  }
  NewList(encoded);
  // A lacking line stands for its form once, in file order.
  std::vector<bool> used(charset.lacking.size(), false);
  const std::int32_t count = lines->Count();
  std::string bytes;
  for (std::int32_t p = 1; p <= count; ++p) {
    const std::string_view line = lines->GetLine(p);
    bytes.clear();
    if (p == 1 && charset.byte_order_mark) bytes += kByteOrderMark;
    bool kept = false;
    if (line.find(kLackingByte) != std::string_view::npos) {
      for (std::size_t k = 0; k < charset.lacking.size() && !kept; ++k) {
        if (!used[k] && charset.lacking[k].form == line) {
          used[k] = true;
          bytes += charset.lacking[k].bytes;
          kept = true;
        }
      }
    }
    if (!kept) AppendFromCp866(line, charset.charset, bytes);
    encoded->AddLine(bytes);
  }
  return encoded;
}

void DropByteOrderMark(LineList& lines) {
  if (lines.Count() == 0) return;
  const std::string_view first = lines.GetLine(1);
  if (first.starts_with(kByteOrderMark)) {
    lines.ReplaceLine(first.substr(kByteOrderMark.size()), 1);
  }
}

}  // namespace quillet
