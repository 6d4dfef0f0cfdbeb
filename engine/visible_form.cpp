#include "engine/visible_form.h"

#include <cstring>

#include "text/char_class.h"

namespace quillet {
namespace {

constexpr char kEsc = '\x1B';

bool IsDigit(char byte) { return byte >= '0' && byte <= '9'; }

// The length of the colour sequence that begins at text[at], 0 for none.
std::size_t SequenceAt(std::string_view text, std::size_t at) {
  const std::size_t size = text.size();
  if (text[at] == kEsc) {
    if (at + 1 >= size || text[at + 1] != '[') return 0;
    std::size_t end = at + 2;
    while (end < size && (IsDigit(text[end]) || text[end] == ';')) ++end;
    if (end < size && text[end] >= '@' && text[end] <= '~') return end + 1 - at;
    return 0;
  }
  if (text[at] != '[') return 0;
  // The remains of a colour sequence: one to three groups of one to three
  // digits, then 'm'.
  std::size_t end = at + 1;
  for (int group = 0; group < 3; ++group) {
    const std::size_t digits = end;
    while (end < size && end - digits < 3 && IsDigit(text[end])) ++end;
    if (end == digits) return 0;
    if (end < size && text[end] == 'm') return end + 1 - at;
    if (end >= size || text[end] != ';') return 0;
    ++end;
  }
  return 0;
}

bool IsBlank(char byte) { return byte == ' ' || byte == '\t'; }

}  // namespace

bool HasHiddenBytes(std::string_view line) {
  if (!line.empty() && IsBlank(line.back())) return true;
  // Most lines hold neither byte that begins a sequence: each is looked
  // for at once through the whole line.
  for (const char first : {kEsc, '['}) {
    const char* const begin = line.data();
    const char* const end = begin + line.size();
    for (const char* at = begin;
         at != end && (at = static_cast<const char*>(std::memchr(at, first, end - at))) != nullptr;
         ++at) {
      if (SequenceAt(line, static_cast<std::size_t>(at - begin)) != 0) return true;
    }
  }
  return false;
}

std::size_t MakeVisible(char* text, std::size_t size) {
  const std::string_view line(text, size);
  std::size_t out = 0;
  for (std::size_t at = 0; at < size;) {
    const char byte = text[at];
    const std::size_t sequence = byte == kEsc || byte == '[' ? SequenceAt(line, at) : 0;
    if (sequence != 0) {
      at += sequence;
      continue;
    }
    text[out++] = byte;
    ++at;
  }
  while (out > 0 && IsBlank(text[out - 1])) --out;
  return out;
}

std::string VisibleForm(std::string_view line) {
  std::string form(line);
  form.resize(MakeVisible(form.data(), form.size()));
  return form;
}

}  // namespace quillet
