#include "storage/file_charset.h"

#include "text/charset_convert.h"
#include "text/utf8.h"

namespace quillet {
namespace {

// The characters of two bytes or more of `line`; -1 when it is not valid
// UTF-8.
int MultibyteCharacters(std::string_view line) {
  int count = 0;
  for (std::size_t at = 0; at < line.size();) {
    const std::size_t start = at;
    if (DecodeUtf8(line, at) == kInvalidUtf8) return -1;
    if (at - start > 1) ++count;
  }
  return count;
}

// Tells whether the lines of a file read as code page 866 are of two
// charsets.
void FindMixedLines(LineList& lines, FileCharset& charset) {
  std::int32_t utf8_lines = 0;
  std::int32_t other_lines = 0;
  std::int32_t first_utf8 = 0;
  std::int32_t first_other = 0;
  for (std::int32_t p = 1; p <= lines.Count(); ++p) {
    const int multibyte = MultibyteCharacters(lines.GetLine(p));
    if (multibyte >= kMixedUtf8Characters) {
      if (utf8_lines++ == 0) first_utf8 = p;
    } else if (multibyte < 0) {
      if (other_lines++ == 0) first_other = p;
    }
  }
  if (utf8_lines == 0) return;
  if (utf8_lines > other_lines) {
    charset.mixed = MixedCharsets::kCp866InUtf8;
    charset.mixed_line = first_other;
  } else {
    charset.mixed = MixedCharsets::kUtf8InCp866;
    charset.mixed_line = first_utf8;
  }
}

}  // namespace

FileCharset DecodeLines(LineListVar& lines) {
  FileCharset charset;
  if (lines == nullptr) return charset;
  const std::int32_t count = lines->Count();
  Utf8Check check;
  for (std::int32_t p = 1; p <= count && check.valid; ++p) check.Add(lines->GetLine(p));
  if (!check.valid || !check.multibyte) {
    if (!check.valid) FindMixedLines(*lines, charset);
    return charset;
  }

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
