#include "engine/removal_log.h"

#include <charconv>
#include <system_error>

#include "console_seam/console_writer.h"
#include "text/charset_convert.h"
#include "text/short_text.h"

namespace quillet {
namespace {

constexpr std::string_view kQuote = "\"";

// Joins the parts into one bounded text without copying more of a long
// message line than the cut keeps.
std::string Joined(std::initializer_list<std::string_view> parts) {
  std::string text;
  text.reserve(kShortTextMax);
  for (const std::string_view part : parts) {
    if (text.size() >= kShortTextMax) break;
    text.append(part.substr(0, kShortTextMax - text.size()));
  }
  return text;
}

// The pieces joined, within the bounded length.
std::string Piece(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (const std::string_view part : parts) text += part;
  if (text.size() > kShortTextMax) text.resize(kShortTextMax);
  return text;
}

// The texts of the report of each kind: what stands before the quoted line,
// and what follows it: a fixed text, or " cause of " and the quoted cause.
struct KindText {
  std::string_view head;     // "Deleted (si)" and the opening quote
  std::string_view tail;     // after the closing quote; empty: the cause
  std::string_view cause{};  // a fixed cause instead of the event's
};

constexpr std::string_view kCauseOf = " cause of ";
constexpr std::string_view kAsText = " as text!";

KindText TextOf(Removal kind) {
  switch (kind) {
    case Removal::kServiceInfo:
      return {"Deleted (si)\"", " as a service info!"};
    case Removal::kLineRule:
      return {"Deleted (f)\"", {}};
    case Removal::kHardHeaderMatch:
      return {"Deleted (hh)\"", {}};
    case Removal::kHardHeaderAbove:
      return {"Deleted (hh)\"", " cause in hard header!"};
    case Removal::kHardFooterMatch:
      return {"Deleted (hf)\"", {}};
    case Removal::kHardFooterBelow:
      return {"Deleted (hf)\"", " cause in hard footer!"};
    case Removal::kHardFooterStop:
      return {"Stopped (hf)\"", {}, "Stop string"};
    case Removal::kName:
      return {"Deleted (nm)\"", {}};
    case Removal::kControlLine:
      return {"Deleted (kl)\"", " as a control line!"};
    case Removal::kKeptServiceInfo:
      return {"Kept (si)\"", kAsText};
    case Removal::kKeptLineRule:
      return {"Kept (f)\"", kAsText};
    case Removal::kKeptHardHeader:
      return {"Kept (hh)\"", kAsText};
    case Removal::kKeptHardFooter:
      return {"Kept (hf)\"", kAsText};
    case Removal::kKeptName:
      return {"Kept (nm)\"", kAsText};
    case Removal::kBlankRun:
      break;
  }
  return {};
}

// What stands before the line in the report of `kind`, its quote included.
std::string_view HeadOf(Removal kind) { return TextOf(kind).head; }

// What follows the line in the report of `kind`.
std::string TailOf(Removal kind, std::string_view cause) {
  const KindText text = TextOf(kind);
  if (!text.tail.empty()) return Piece({kQuote, text.tail});
  return Piece({kQuote, kCauseOf, kQuote, text.cause.empty() ? cause : text.cause, kQuote, "!"});
}

}  // namespace

std::string RemovalLogLine(Removal kind, std::string_view line, std::string_view cause) {
  if (kind == Removal::kBlankRun) return {};
  return Joined({HeadOf(kind), line, TailOf(kind, cause)});
}

std::string CollapseLogLine(std::int32_t count) {
  const std::string number = std::to_string(count);
  return Joined({"Deleted (ob) ", number, " lines cause of \"One blank line\" mode!"});
}

std::string RemovalLogLine(const RemovalEvent& event) {
  if (event.kind == Removal::kBlankRun) return CollapseLogLine(event.count);
  if (event.charset == Charset::kCp866) return RemovalLogLine(event.kind, event.line, event.cause);
  // Only as much of the line as the cut can keep, cut after a character.
  const std::string_view kept =
      event.line.substr(0, CharsPrefixSize(event.line, event.charset, kShortTextMax));
  return RemovalLogLine(event.kind, Cp866Form(kept, event.charset), event.cause);
}

RemovalLineText::RemovalLineText(const RemovalEvent& event) {
  if (event.kind == Removal::kBlankRun) {
    const auto [end, error] =
        std::to_chars(number_.data(), number_.data() + number_.size(), event.count);
    Add("Deleted (ob) ");
    Add(std::string_view(number_.data(), error == std::errc() ? end - number_.data() : 0));
    Add(" lines cause of \"One blank line\" mode!");
    return;
  }
  // The line keeps its message's charset; the rest is code page 866.
  const KindText text = TextOf(event.kind);
  Add(text.head);
  parts_[count_++] = TextPart{event.line, event.charset};
  Add(kQuote);
  if (!text.tail.empty()) {
    Add(text.tail);
    return;
  }
  for (const std::string_view part :
       {kCauseOf, kQuote, text.cause.empty() ? event.cause : text.cause, kQuote,
        std::string_view("!")}) {
    Add(part);
  }
}

void PrepareRemovalLine(const TextSink& sink, const RemovalEvent& event, std::string& out) {
  PrepareLine(sink, RemovalLineText(event).Parts(), out);
}

void ConsoleRemovalSink::Report(const RemovalEvent& event) {
  WriteOutLn(RemovalLineText(event).Parts());
}

RemovalLogParts RemovalLogPartsOf(const RemovalEvent& event) {
  if (event.kind == Removal::kBlankRun)
    return {{}, {}, Charset::kCp866, CollapseLogLine(event.count)};
  return {HeadOf(event.kind), event.line, event.charset, TailOf(event.kind, event.cause)};
}

}  // namespace quillet
