// One pass over the lines of a message: the line loop of service
// information, line rules, hard header and hard footer rules and names over
// a window of lines, then the collapsing of blank-line runs.
#ifndef QUILLET_ENGINE_LINE_RULE_PASS_H_
#define QUILLET_ENGINE_LINE_RULE_PASS_H_

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/filter_flags.h"
#include "engine/line_matches.h"
#include "engine/name_set.h"
#include "engine/pass_lines.h"
#include "engine/removal_event.h"
#include "engine/rule_set.h"
#include "engine/skip_set.h"
#include "lists/line_list.h"

namespace quillet {

// Whether a line takes part in a pass with `flags`: a quoted line when
// kQuotedLines is set, any other line when kPlainLines is set.
bool PassesKindGate(std::string_view line, FilterFlags flags);

// The two windows of a message as one pass sees them, by the origins of the
// lines (pass_lines.h): the header window is the lines of origin 1 to
// `header_last`, the footer window those of origin `footer_first` on. The
// pass counts the lines it removes inside the header window and above the
// footer window; with those a window stays on its lines.
struct WindowTally {
  std::int64_t header_last = 0;
  std::int64_t footer_first = 0;
  std::int32_t removed_in_header = 0;
  std::int32_t removed_above_footer = 0;

  void Count(std::int32_t origin) {
    if (origin <= header_last) ++removed_in_header;
    if (origin < footer_first) ++removed_above_footer;
  }
};

// The lines of a message that a content guard kept, by origin and kind, so
// that the passes of one message report each such decision once although
// the windows of a short message share lines that two passes test.
class KeptLines {
 public:
  // Whether the line of `origin` was kept for `kind` before; notes it.
  bool Seen(std::int32_t origin, Removal kind);
  // Whether it was, without noting anything: a line that one window's pass
  // kept for a list reads the same to the other's, which need not ask the
  // guard again.
  bool Has(std::int32_t origin, Removal kind) const;

 private:
  std::vector<std::uint8_t> kinds_;  // a bit per kept kind, by origin
};

// Where a pass reports its removals. `source` names the list that the pass's
// rules are in the events of their matches; `windows` (may be null) counts
// every line the pass removes; `kept` (may be null: every decision is
// reported) holds the lines kept so far.
struct PassReport {
  RemovalSink& sink;
  RuleSource source = RuleSource::kNone;
  WindowTally* windows = nullptr;
  KeptLines* kept = nullptr;
};

// What one pass works with. The sets may be absent (nullptr): no rule
// tests, no protected origin line, no names test. The sets are only read.
// The defaults make a pass that changes nothing: with no flags no line
// takes part and no blank run is cut.
struct PassOptions {
  const RuleSet* rules = nullptr;
  const SkipSet* skip = nullptr;
  const NameSet* names = nullptr;
  // The stop texts of the hard footer, separated by "," or ";".
  std::string_view ps_list = {};
  // The window, counted in the numbers that the lines had when the pass
  // began: from `first_line` (below 1: 1) to `last_line` (negative: the
  // line count at the start).
  std::int32_t first_line = 1;
  std::int32_t last_line = -1;
  // A match removes its line when 100 times the length of the matched text,
  // divided by the line's length, is greater than this.
  std::uint8_t sensitivity = 0;
  FilterFlags flags = 0;
  // The content guards keep the lines that read as the writer's text
  // (content_guard.h). The lines are those the tests should see: with the
  // guards, their visible forms (visible_form.h).
  bool content_guards = false;
};

// Removes lines of `lines` in place by the tests that `options.flags` ask
// for. A quoted line is not tested against hard header and hard footer
// rules; it goes with a block that a plain line's match removes. With
// kLogDeletions every removal is reported to `report.sink` before the line
// goes, and so is every line a content guard keeps. While a Ctrl-Break press is pending, hard
// header and hard footer rules remove nothing more. A `lines` that is not a live list is left
// alone. The scans' results go into `scan`, the calling thread's own
// (nullptr: the pass makes one for itself).
void ApplyRuleList(LineList* lines, const PassOptions& options, const PassReport& report,
                   FirstOccurrences* scan = nullptr);

// The same, each removal line written to the console (ConsoleRemovalSink).
void ApplyRuleList(LineList* lines, const PassOptions& options, FirstOccurrences* scan = nullptr);

// The same with the options one by one, in the order of PassOptions, the
// window as first and last line.
void ApplyRuleList(LineList* lines, const RuleSet* rules, const SkipSet* skip, const NameSet* names,
                   std::string_view ps_list, std::int32_t first_line, std::int32_t last_line,
                   std::uint8_t sensitivity, FilterFlags flags, FirstOccurrences* scan = nullptr);

// Where a pass cuts runs of blank lines (with kOneBlankLine): every run of
// the lines, or only those that meet where the pass removed lines, which
// are all the runs there are when no two blank lines stood together before
// the pass.
enum class BlankRuns { kEverywhere, kWhereLinesWent };

// The pass of ApplyRuleList over lines that the passes of one message share:
// positions are those of `lines` as the pass begins, and the list is not
// updated (the caller commits `lines` after the last pass). `matches`, when
// given, keeps each line's rule and name matches for the passes after this
// one (line_matches.h).
void ApplyRulePass(PassLines& lines, const PassOptions& options, const PassReport& report,
                   FirstOccurrences& scan, BlankRuns blank_runs, LineMatches* matches = nullptr);

}  // namespace quillet

#endif  // QUILLET_ENGINE_LINE_RULE_PASS_H_
