// The console lines that report each removal of a line, and the sink that
// writes them.
//
// Each is a bounded text: whatever goes beyond 255 bytes is cut off. The
// line texts are shown as they stand in the message, rules as they stand in
// their file.
#ifndef QUILLET_ENGINE_REMOVAL_LOG_H_
#define QUILLET_ENGINE_REMOVAL_LOG_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "console_seam/console_writer.h"
#include "engine/removal_event.h"
#include "text/charset.h"

namespace quillet {

// The report of `line`. `cause` is the rule line for the matches, the name
// for kName, and unused for the others. Not for kBlankRun.
std::string RemovalLogLine(Removal kind, std::string_view line, std::string_view cause = {});

// The report of blank-line collapsing that removed `count` lines.
std::string CollapseLogLine(std::int32_t count);

// The report of any event, all in code page 866: a line in another charset
// is shown as its cp866 form, the cut falling after a character.
std::string RemovalLogLine(const RemovalEvent& event);

// The report of an event as pieces of console text, made without copying
// the line: joined and cut as WriteOutLn cuts them, they are the console
// line of the report. The pieces may point into the object itself: it is
// neither copied nor moved.
class RemovalLineText {
 public:
  explicit RemovalLineText(const RemovalEvent& event);
  RemovalLineText(const RemovalLineText&) = delete;
  RemovalLineText& operator=(const RemovalLineText&) = delete;

  std::span<const TextPart> Parts() const { return {parts_.data(), count_}; }

 private:
  void Add(std::string_view text) { parts_[count_++] = TextPart{text}; }

  std::array<TextPart, 9> parts_{};
  std::size_t count_ = 0;
  std::array<char, 12> number_{};
};

// Appends the console line of the report of `event` to `out`, prepared for
// `sink` (TextSink::Prepare): what ConsoleRemovalSink would make it send.
void PrepareRemovalLine(const TextSink& sink, const RemovalEvent& event, std::string& out);

// Writes the report of each event with WriteOutLn.
// The report of an event in the pieces that differ in charset: the text
// before the line and the text after it (at most 255 bytes) are code page
// 866, the line is the event's whole, in its charset (empty for kBlankRun,
// whose report is all in `tail`). Joined and cut they are the report; to
// show it in another charset, convert each piece from its own.
struct RemovalLogParts {
  std::string_view head;
  std::string_view line;
  Charset charset = Charset::kCp866;
  std::string tail;
};
RemovalLogParts RemovalLogPartsOf(const RemovalEvent& event);

// Writes the report of each event with WriteOutLn, the line converted from
// its own charset.
class ConsoleRemovalSink final : public RemovalSink {
 public:
  void Report(const RemovalEvent& event) override;
};

}  // namespace quillet

#endif  // QUILLET_ENGINE_REMOVAL_LOG_H_
