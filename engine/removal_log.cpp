#include "engine/removal_log.h"

#include <charconv>
#include <system_error>

#include "support/console_writer.h"
#include "support/short_text.h"

namespace quillet {
namespace {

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

}  // namespace

std::string RemovalLogLine(Removal kind, std::string_view line, std::string_view cause) {
  constexpr std::string_view q = "\"";
  switch (kind) {
    case Removal::kServiceInfo:
      return Joined({"Deleted (si)", q, line, q, " as a service info!"});
    case Removal::kLineRule:
      return Joined({"Deleted (f)", q, line, q, " cause of ", q, cause, q, "!"});
    case Removal::kHardHeaderMatch:
      return Joined({"Deleted (hh)", q, line, q, " cause of ", q, cause, q, "!"});
    case Removal::kHardHeaderAbove:
      return Joined({"Deleted (hh)", q, line, q, " cause in hard header!"});
    case Removal::kHardFooterMatch:
      return Joined({"Deleted (hf)", q, line, q, " cause of ", q, cause, q, "!"});
    case Removal::kHardFooterBelow:
      return Joined({"Deleted (hf)", q, line, q, " cause in hard footer!"});
    case Removal::kHardFooterStop:
      return Joined({"Stopped (hf)", q, line, q, " cause of ", q, "Stop string", q, "!"});
    case Removal::kName:
      return Joined({"Deleted (nm)", q, line, q, " cause of ", q, cause, q, "!"});
    case Removal::kControlLine:
      return Joined({"Deleted (kl)", q, line, q, " as a control line!"});
    case Removal::kBlankRun:
      break;
  }
  return {};
}

std::string CollapseLogLine(std::int32_t count) {
  const std::string number = std::to_string(count);
  return Joined({"Deleted (ob) ", number, " lines cause of \"One blank line\" mode!"});
}

std::string RemovalLogLine(const RemovalEvent& event) {
  if (event.kind == Removal::kBlankRun) return CollapseLogLine(event.count);
  return RemovalLogLine(event.kind, event.line, event.cause);
}

RemovalLineText::RemovalLineText(const RemovalEvent& event) {
  constexpr std::string_view q = "\"";
  const auto cause_of = [&](std::string_view head, std::string_view cause) {
    for (const std::string_view part : {head, q, event.line, q, std::string_view(" cause of "), q,
                                        cause, q, std::string_view("!")}) {
      Add(part);
    }
  };
  const auto about = [&](std::string_view head, std::string_view tail) {
    for (const std::string_view part : {head, q, event.line, q, tail}) Add(part);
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

}  // namespace quillet
