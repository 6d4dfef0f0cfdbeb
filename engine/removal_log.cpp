#include "engine/removal_log.h"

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

void ConsoleRemovalSink::Report(const RemovalEvent& event) { WriteOutLn(RemovalLogLine(event)); }

}  // namespace quillet
