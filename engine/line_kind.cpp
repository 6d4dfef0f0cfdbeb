#include "engine/line_kind.h"

#include "engine/match_fold.h"
#include "text/text_case.h"
#include "text/trimming.h"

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

// An origin line keeps the '>' of its station name ("* Origin: >>> Sun
// Mountain <<<") from making it a quote.
bool StartsAsOrigin(std::string_view line) {
  const std::size_t text = line.find_first_not_of(" \t");
  return text != std::string_view::npos && FoldedStartsWith(line.substr(text), "* Origin:");
}

bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (UpperChar(a[i]) != UpperChar(b[i])) return false;
  }
  return true;
}

bool IsKludgeName(std::string_view name) {
  if (name.size() >= kRfcKludgePrefix.size() &&
      SameLetters(name.substr(0, kRfcKludgePrefix.size()), kRfcKludgePrefix)) {
    return true;
  }
  for (const std::string_view known : kKludgeNames) {
    if (SameLetters(name, known)) return true;
  }
  return false;
}

}  // namespace

bool IsQuoteLine(std::string_view line) {
  return line.substr(0, kQuoteScanLimit).find('>') != std::string_view::npos &&
         !StartsAsOrigin(line);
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

bool IsControlLine(std::string_view line) {
  if (line.empty()) return false;
  switch (line.front()) {
    case '\x01':
      return true;
    case '@': {
      const std::size_t end = line.find_first_of(": \t", 1);
      return end != std::string_view::npos && IsKludgeName(line.substr(1, end - 1));
    }
    case 'S':
      return line.starts_with("SEEN-BY:");
    default:
      return false;
  }
}

bool HasKludgeForm(std::string_view line) {
  if (!line.starts_with('@')) return false;
  const std::size_t end = line.find_first_of(": \t", 1);
  if (end == std::string_view::npos || end == 1) return false;
  const std::size_t colon = line.find_first_not_of(" \t", end);
  return colon != std::string_view::npos && line[colon] == ':';
}

}  // namespace quillet
