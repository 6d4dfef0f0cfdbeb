// The passes over one message.
//
// Control lines go first, so that they count in no window: every line that
// IsControlLine names, with the lines of kludge form in its block. Then the five
// passes run. The header window is the first max-header-lines lines when
// pass 1 begins, the footer window the last max-footer-lines lines when
// pass 2 begins; each stays on the lines it covered then. The driver keeps
// the header window's last line and the footer window's first line as line
// numbers of the list as it is now: a pass counts the lines it removes at
// or above the header window's last line, which shrink that window, and the
// lines it removes above the footer window's first line, which move that
// window up by one each. A line removed below the header window or inside
// the footer window moves neither. A negative max-header-lines stays
// negative, and a pass given a negative last line covers the whole message.
//
// The passes share one PassLines of the message, so that a window pass
// costs its window: the lines are laid out once, and the list is updated
// once after the last pass. A pass tells the lines of a window by their
// origins, the positions they had once the control lines were gone: the
// window's bounds become the origins of the lines that bound it when it is
// first used. Only the first pass that cuts blank runs looks at the whole
// message for them; after it, runs can only form where a pass removed lines.
// The matches of window lines are kept for the passes that test them again.
//
// A message in another charset than code page 866 goes through the same
// passes as the list of its lines' cp866 forms, made for this call alone;
// the lines left in that list then lead back to the message's own. With the
// content guards so does a message with a line whose visible form differs
// from its bytes (a colour sequence, trailing blanks): the tests see what a
// reader sees. The guards also read the charset from the bytes first.
#include <algorithm>
#include <limits>

#include "engine/filter_engine.h"
#include "engine/flags_word.h"
#include "engine/line_kind.h"
#include "engine/line_matches.h"
#include "engine/line_rule_pass.h"
#include "engine/message_charset.h"
#include "engine/message_form.h"
#include "engine/pass_lines.h"
#include "engine/removal_log.h"
#include "engine/visible_form.h"

namespace quillet {
namespace {

// The line tests that each pass runs where the engine's flags have them;
// every other bit of the flags reaches every pass as it is. So service
// information goes only in the footer window, and the hard header and hard
// footer rules act only in their own passes.
constexpr FilterFlags kHardHeaderPassTests = kHardHeader;
constexpr FilterFlags kHardFooterPassTests = kHardFooter;
constexpr FilterFlags kHeaderPassTests = kLineRuleTest;
constexpr FilterFlags kFooterPassTests = kServiceInfo | kLineRuleTest;
constexpr FilterFlags kWholePassTests = kLineRuleTest;

// Before pass 2 no line lies above the footer window.
constexpr std::int64_t kNoFooterYet = std::numeric_limits<std::int64_t>::min();

// Window arithmetic on limits that nobody validated: computed wide, then
// brought into the range of a line number.
std::int32_t LineNumber(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Removes every control line, reporting each before it goes. A block of
// lines that are control lines or have the form of a kludge goes whole when
// it holds a control line.
void RemoveControlLines(PassLines& lines, RemovalSink& sink, bool log) {
  std::int32_t first = 0;
  for (std::int32_t i = 1; i <= lines.Count() && first == 0; ++i) {
    if (IsControlLine(lines.Get(i))) first = i;
  }
  if (first == 0) return;
  while (first > 1 && HasKludgeForm(lines.Get(first - 1))) --first;
  for (std::int32_t i = first; i <= lines.Count();) {
    std::int32_t end = i;
    bool anchored = false;
    for (; end <= lines.Count(); ++end) {
      const std::string_view line = lines.Get(end);
      const bool control = IsControlLine(line);
      if (!control && !HasKludgeForm(line)) break;
      anchored = anchored || control;
    }
    if (end == i) {
      ++i;
      continue;
    }
    if (!anchored) {
      i = end;
      continue;
    }
    for (std::int32_t k = i; k < end; ++k) {
      if (log) {
        RemovalEvent event{Removal::kControlLine, lines.Get(i), {}, RuleSource::kNone, 0, 0, 1};
        event.position = lines.Origin(i);
        sink.Report(event);
      }
      (void)lines.Remove(i);
    }
  }
}

// The origin of the line at `position` as a window bound: positions before
// the first line stand for none, those after the last for all.
std::int64_t OriginBound(const PassLines& lines, std::int64_t position) {
  if (position < 1) return std::numeric_limits<std::int32_t>::min();
  if (position > lines.Count()) return std::numeric_limits<std::int32_t>::max();
  return lines.Origin(static_cast<std::int32_t>(position));
}

class MessagePasses {
 public:
  MessagePasses(const FilterEngine& engine, FirstOccurrences& scan, LineList& lines,
                RemovalSink& sink)
      : engine_(engine), scan_(scan), lines_(lines), sink_(sink) {}

  void Run() {
    const FilterFlags flags = engine_.PassFlags;
    if (!engine_.KeepControlLines)
      RemoveControlLines(lines_, sink_, HasFlags(flags, kLogDeletions));
    header_last_ = engine_.MaxHeaderLines;
    // Origins at or before the bound lie in the header window.
    header_bound_ = header_last_ < 1 ? 0 : OriginBound(lines_, header_last_);
    matches_.KeepHeader(static_cast<std::int32_t>(
        header_last_ < 0 ? lines_.Count() : std::min<std::int64_t>(header_last_, lines_.Count())));
    if (HasFlags(flags, kHardHeader)) {
      Pass(RuleSource::kHardHeaderRules, {.rules = engine_.PreparedHardHeaderRules.get(),
                                          .first_line = 1,
                                          .last_line = LineNumber(header_last_),
                                          .flags = KeepLineTests(flags, kHardHeaderPassTests)});
    }
    footer_first_ = std::int64_t{lines_.Count()} - engine_.MaxFooterLines + 1;
    // Origins before the bound lie above the footer window.
    footer_bound_ = OriginBound(lines_, footer_first_);
    if (footer_first_ <= 1) footer_bound_ = std::numeric_limits<std::int32_t>::min();
    matches_.KeepFooter(static_cast<std::int32_t>(std::clamp<std::int64_t>(
                            footer_bound_, 1, std::numeric_limits<std::int32_t>::max())),
                        lines_.Count() == 0 ? 0 : lines_.Origin(lines_.Count()));
    if (HasFlags(flags, kHardFooter)) {
      Pass(RuleSource::kHardFooterRules, {.rules = engine_.PreparedHardFooterRules.get(),
                                          .ps_list = engine_.PsList,
                                          .first_line = LineNumber(footer_first_),
                                          .last_line = -1,
                                          .flags = KeepLineTests(flags, kHardFooterPassTests)});
    }
    Pass(RuleSource::kLineRules, {.rules = engine_.PreparedLineRules.get(),
                                  .names = engine_.PreparedNames.get(),
                                  .first_line = 1,
                                  .last_line = LineNumber(header_last_),
                                  .flags = KeepLineTests(flags, kHeaderPassTests)});
    Pass(RuleSource::kLineRules, {.rules = engine_.PreparedLineRules.get(),
                                  .names = engine_.PreparedNames.get(),
                                  .first_line = LineNumber(footer_first_),
                                  .last_line = -1,
                                  .flags = KeepLineTests(flags, kFooterPassTests)});
    Pass(RuleSource::kWholeRules, {.rules = engine_.PreparedWholeRules.get(),
                                   .first_line = -1,
                                   .last_line = -1,
                                   .flags = KeepLineTests(flags, kWholePassTests)});
    lines_.Commit();
  }

 private:
  // One pass with the rules of `source`, the engine's skip list and
  // sensitivity; the windows follow what it removed.
  void Pass(RuleSource source, PassOptions options) {
    options.skip = engine_.PreparedSkipList.get();
    options.sensitivity = engine_.Sensitivity;
    options.content_guards = engine_.ContentGuards;
    WindowTally windows{.header_last = header_bound_, .footer_first = footer_bound_};
    const BlankRuns blank_runs = runs_cut_ ? BlankRuns::kWhereLinesWent : BlankRuns::kEverywhere;
    runs_cut_ = runs_cut_ || HasFlags(options.flags, kOneBlankLine);
    ApplyRulePass(lines_, options,
                  PassReport{.sink = sink_, .source = source, .windows = &windows, .kept = &kept_},
                  scan_, blank_runs, &matches_);
    header_last_ -= windows.removed_in_header;
    footer_first_ -= windows.removed_above_footer;
  }

  const FilterEngine& engine_;
  FirstOccurrences& scan_;
  PassLines lines_;
  RemovalSink& sink_;
  LineMatches matches_;
  KeptLines kept_;
  std::int64_t header_last_ = 0;
  std::int64_t footer_first_ = kNoFooterYet;
  // The windows by origin (WindowTally): before pass 2 nothing lies above
  // the footer window.
  std::int64_t header_bound_ = 0;
  std::int64_t footer_bound_ = std::numeric_limits<std::int32_t>::min();
  bool runs_cut_ = false;
};

// Whether any line of `message` shows other than its bytes.
bool HasHiddenLine(LineList& message) {
  for (std::int32_t i = 1; i <= message.Count(); ++i) {
    if (HasHiddenBytes(message.GetLine(i))) return true;
  }
  return false;
}

// Filters `message`, whose lines are in `charset`, through their forms.
LineListVar ProcessForms(const FilterEngine& engine, FirstOccurrences& scan, LineList& message,
                         Charset charset, InPlace in_place, RemovalSink& sink) {
  MessageForm form(message, charset,
                   engine.ContentGuards ? FormView::kVisible : FormView::kAllBytes);
  MessageLineSink shown(form, sink);
  MessagePasses(engine, scan, form.Forms(), shown).Run();
  if (in_place == InPlace::kNo) return form.CopyLeftLines();
  form.KeepLeftLines(message);
  return {};
}

}  // namespace

LineListVar ProcessMessage(const FilterEngine& engine, FirstOccurrences& scan, LineList& message,
                           InPlace in_place, RemovalSink& sink) {
  if (CheckList(&message) == 0) {
    const Charset charset =
        MessageCharset(message, engine.DefaultCharset, MessageCharsetOrder(engine));
    if (charset != Charset::kCp866 || (engine.ContentGuards && HasHiddenLine(message))) {
      return ProcessForms(engine, scan, message, charset, in_place, sink);
    }
  }
  LineListVar copy;
  LineList* work = &message;
  if (in_place == InPlace::kNo) {
    CopyList(&message, copy);
    work = copy.get();
  }
  if (CheckList(work) != 0) return copy;
  MessagePasses(engine, scan, *work, sink).Run();
  return copy;
}

LineListVar ProcessMessage(const FilterEngine& engine, FirstOccurrences& scan, LineList& message,
                           InPlace in_place) {
  ConsoleRemovalSink console;
  return ProcessMessage(engine, scan, message, in_place, console);
}

LineListVar ProcessMessage(FilterEngine& engine, LineList& message, InPlace in_place,
                           RemovalSink& sink) {
  return ProcessMessage(engine, engine.ScanState, message, in_place, sink);
}

LineListVar ProcessMessage(FilterEngine& engine, LineList& message, InPlace in_place) {
  return ProcessMessage(engine, engine.ScanState, message, in_place);
}

}  // namespace quillet
