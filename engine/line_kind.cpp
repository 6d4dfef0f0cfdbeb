#include "engine/line_kind.h"

#include "engine/match_fold.h"
#include "support/trimming.h"

namespace quillet {
namespace {

// The line as the service-information tests look at it.
std::string_view Unquoted(std::string_view line) { return Trim(StripQuotePrefix(line)); }

bool FoldedStartsWith(std::string_view text, std::string_view head) {
  if (text.size() < head.size()) return false;
  for (std::size_t i = 0; i < head.size(); ++i) {
    if (FoldChar(text[i]) != FoldChar(head[i])) return false;
  }
  return true;
}

}  // namespace

bool IsQuoteLine(std::string_view line) {
  return line.substr(0, kQuoteScanLimit).find('>') != std::string_view::npos;
}

std::string_view StripQuotePrefix(std::string_view line) {
  if (!IsQuoteLine(line)) return line;
  std::size_t end = line.find('>');
  while (end < line.size() && line[end] == '>') ++end;
  return line.substr(end);
}

bool IsEllipsisLine(std::string_view line) { return Unquoted(line).starts_with("..."); }

bool IsTearLine(std::string_view line) {
  const std::string_view text = Unquoted(line);
  return text.starts_with("---") || text.starts_with("-+-");
}

bool IsOriginLine(std::string_view line) {
  const std::string_view text = Unquoted(line);
  return FoldedStartsWith(text, "+ Origin") || FoldedStartsWith(text, "* Origin");
}

}  // namespace quillet
