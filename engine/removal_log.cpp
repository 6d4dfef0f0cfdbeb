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

// What stands before the line in the report of `kind`.
std::string_view HeadOf(Removal kind) {
  switch (kind) {
    case Removal::kServiceInfo:
      return "Deleted (si)\"";
    case Removal::kLineRule:
      return "Deleted (f)\"";
    case Removal::kHardHeaderMatch:
    case Removal::kHardHeaderAbove:
      return "Deleted (hh)\"";
    case Removal::kHardFooterMatch:
    case Removal::kHardFooterBelow:
      return "Deleted (hf)\"";
    case Removal::kHardFooterStop:
      return "Stopped (hf)\"";
    case Removal::kName:
      return "Deleted (nm)\"";
    case Removal::kControlLine:
      return "Deleted (kl)\"";
    case Removal::kBlankRun:
      break;
  }
  return {};
}

// What follows the line in the report of `kind`.
std::string TailOf(Removal kind, std::string_view cause) {
  switch (kind) {
    case Removal::kServiceInfo:
      return Piece({kQuote, " as a service info!"});
    case Removal::kLineRule:
    case Removal::kHardHeaderMatch:
    case Removal::kHardFooterMatch:
    case Removal::kName:
      return Piece({kQuote, " cause of ", kQuote, cause, kQuote, "!"});
    case Removal::kHardHeaderAbove:
      return Piece({kQuote, " cause in hard header!"});
    case Removal::kHardFooterBelow:
      return Piece({kQuote, " cause in hard footer!"});
    case Removal::kHardFooterStop:
      return Piece({kQuote, " cause of ", kQuote, "Stop string", kQuote, "!"});
    case Removal::kControlLine:
      return Piece({kQuote, " as a control line!"});
    case Removal::kBlankRun:
      break;
  }
  return {};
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
  constexpr std::string_view q = "\"";
  // The line keeps its message's charset; the rest is code page 866.
  const auto line = [&](std::string_view head) {
    Add(head);
    Add(q);
    parts_[count_++] = TextPart{event.line, event.charset};
    Add(q);
  };
  const auto cause_of = [&](std::string_view head, std::string_view cause) {
    line(head);
    for (const std::string_view part :
         {std::string_view(" cause of "), q, cause, q, std::string_view("!")}) {
      Add(part);
    }
  };
  const auto about = [&](std::string_view head, std::string_view tail) {
    line(head);
    Add(tail);
  };
  switch (event.kind) {
    case Removal::kServiceInfo:
      about("Deleted (si)", " as a service info!");
      break;
    case Removal::kLineRule:
      cause_of("Deleted (f)", event.cause);
      break;
    case Removal::kHardHeaderMatch:
      cause_of("Deleted (hh)", event.cause);
      break;
    case Removal::kHardHeaderAbove:
      about("Deleted (hh)", " cause in hard header!");
      break;
    case Removal::kHardFooterMatch:
      cause_of("Deleted (hf)", event.cause);
      break;
    case Removal::kHardFooterBelow:
      about("Deleted (hf)", " cause in hard footer!");
      break;
    case Removal::kHardFooterStop:
      cause_of("Stopped (hf)", "Stop string");
      break;
    case Removal::kName:
      cause_of("Deleted (nm)", event.cause);
      break;
    case Removal::kControlLine:
      about("Deleted (kl)", " as a control line!");
      break;
    case Removal::kBlankRun: {
      const auto [end, error] =
          std::to_chars(number_.data(), number_.data() + number_.size(), event.count);
      Add("Deleted (ob) ");
      Add(std::string_view(number_.data(), error == std::errc() ? end - number_.data() : 0));
      Add(" lines cause of \"One blank line\" mode!");
      break;
    }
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
