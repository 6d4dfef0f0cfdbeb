// The window arithmetic of a pass. The current index points into the list
// as it is now; the removed count says how many lines the line loop has
// taken away so far. As long as every removal happened at or before the
// current index, current index plus removed count is the number that the
// current line had when the pass began, and that sum is what the window's
// last line is compared with. A hard header removal takes lines above the
// current one, so the index moves back by as many lines as went (less the
// matched line itself); a hard footer removal takes lines at and below it
// and leaves the index where it was.
//
// The prepared sets fold a line as they scan it, so a line is folded into a
// buffer (kept by the pass) only when a test needs the folded text itself:
// the service-information tests and the PS texts of the hard footer. A line
// that fails the kind gate is not looked at further. The rule set is asked
// once per line: the line rule, hard header and hard footer tests all look
// for the same first matching rule.
//
// Every removal goes through one place, which reports the line's origin to
// the window tally; the lines a hard header or hard footer match takes with
// it lie away from the current index, where the index arithmetic above does
// not say where they stood.
//
// Blank runs: before a pass of a message after its first, no two blank lines
// stand together, so a run of them can only form where the pass removed a
// line; the pass remembers where, and looks for runs there alone, from the
// last place to the first so that a run it cuts moves no place still to
// come. A window pass thus costs its window, not the message.
#include "engine/line_rule_pass.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/line_kind.h"
#include "engine/match_fold.h"
#include "engine/pass_lines.h"
#include "engine/removal_log.h"
#include "support/ctrl_break.h"
#include "support/flags_word.h"
#include "support/short_text.h"
#include "support/text_search.h"
#include "support/trimming.h"

namespace quillet {
namespace {

class LinePass {
 public:
  LinePass(PassLines& lines, const RuleSet* rules, const SkipSet* skip, const NameSet* names,
           std::string_view ps_list, std::uint8_t sensitivity, FilterFlags flags,
           const PassReport& report, FirstOccurrences& scan, BlankRuns blank_runs,
           LineMatches* matches)
      : lines_(lines),
        rules_(rules),
        skip_(skip),
        names_(names),
        ps_list_(ps_list),
        sensitivity_(sensitivity),
        flags_(flags),
        log_(HasFlags(flags, kLogDeletions)),
        report_(report),
        scan_(scan),
        near_removals_(blank_runs == BlankRuns::kWhereLinesWent),
        matches_(matches) {
    folded_.reserve(kShortTextMax);
  }

  void Run(std::int32_t first_line, std::int32_t last_line);
  void CollapseBlankLines();

 private:
  // What the hard footer test did with the current line.
  enum class FooterOutcome { kNoMatch, kRemovedToEnd, kStoppedAtMatch, kStoppedBelow };

  bool Has(FilterFlags flag) const { return HasFlags(flags_, flag); }
  static bool BreakPending() { return CtrlBreakCount() != 0; }

  void Report(const RemovalEvent& event) const {
    if (log_) report_.sink.Report(event);
  }
  // Reports a removal (or a stop) caused by no entry.
  void Log(Removal kind, std::string_view line) const {
    Report({kind, line, {}, RuleSource::kNone, 0, 0, kind == Removal::kHardFooterStop ? 0 : 1});
  }
  // Reports a removal caused by the rule at `rule`; the rule text is named
  // for the matched line only. `count` is 0 for a matched line that stays.
  void LogRule(Removal kind, std::string_view line, std::int32_t rule,
               std::int32_t count = 1) const {
    if (!log_) return;
    const bool matched = kind == Removal::kLineRule || kind == Removal::kHardHeaderMatch ||
                         kind == Removal::kHardFooterMatch;
    Report({kind, line, matched ? rules_->RuleText(rule) : std::string_view(), report_.source, rule,
            0, count});
  }
  // Takes the line at `index` out, for the window tally too.
  std::int32_t Drop(std::int32_t index) {
    const std::int32_t origin = lines_.Remove(index);
    if (report_.windows != nullptr) report_.windows->Count(origin);
    return origin;
  }
  // A removal of the line loop.
  void Remove(std::int32_t index) {
    const std::int32_t origin = Drop(index);
    if (near_removals_) removal_origins_.push_back(origin);
    ++removed_;
  }
  static bool IsBlank(std::string_view line) { return Trim(line).empty(); }
  void CollapseEverywhere();
  void CollapseNearRemovals();

  // The current line folded, made on first use.
  std::string_view Folded() {
    if (!folded_ready_) {
      FoldInto(line_, folded_);
      folded_ready_ = true;
    }
    return folded_;
  }
  bool IsServiceInfo();
  std::int32_t MatchingRule();
  void RemoveHardHeader(std::string_view line, std::int32_t rule);
  FooterOutcome RemoveHardFooter(std::string_view line, std::int32_t rule);

  PassLines& lines_;
  const RuleSet* rules_;
  const SkipSet* skip_;
  const NameSet* names_;
  std::string_view ps_list_;
  std::uint8_t sensitivity_;
  FilterFlags flags_;
  bool log_;
  const PassReport& report_;
  FirstOccurrences& scan_;
  const bool near_removals_;
  LineMatches* matches_;
  // The origins of the lines the line loop removed, for the blank runs.
  std::vector<std::int32_t> removal_origins_;

  std::int32_t current_ = 1;
  std::int32_t removed_ = 0;
  std::string_view line_;  // the current line
  std::string folded_;
  bool folded_ready_ = false;
  // The first matching rule of the current line, once asked (-1 before).
  std::int32_t rule_ = -1;
};

bool LinePass::IsServiceInfo() {
  const std::string_view folded = Folded();
  if (IsEllipsisLine(folded) || IsTearLine(folded)) return true;
  return IsOriginLine(folded) && (skip_ == nullptr || !skip_->Protects(line_));
}

std::int32_t LinePass::MatchingRule() {
  if (rule_ < 0) {
    rule_ = matches_ != nullptr
                ? matches_->RuleMatch(*rules_, lines_.Origin(current_), line_, sensitivity_, scan_)
                : rules_->FirstMatch(line_, sensitivity_, scan_);
  }
  return rule_;
}

// Removes the matched line at the current index and every line above it that
// passes the kind gate.
void LinePass::RemoveHardHeader(std::string_view line, std::int32_t rule) {
  LogRule(Removal::kHardHeaderMatch, line, rule);
  std::int32_t local = 0;
  for (std::int32_t k = current_; k >= 1; --k) {
    if (k != current_) {
      if (BreakPending()) break;
      const std::string_view above = lines_.Get(k);
      if (!PassesKindGate(above, flags_)) continue;
      LogRule(Removal::kHardHeaderAbove, above, rule);
    }
    Remove(k);
    ++local;
  }
  current_ = current_ - local + 1;
}

// Removes the matched line at the current index and the lines below it that
// pass the kind gate, up to a stop line (a PS text at a word start), which
// stays. The matched line passed the kind gate; when it is a stop line
// itself it is reported as matched and then as the stop, and it stays: its
// report removes nothing.
LinePass::FooterOutcome LinePass::RemoveHardFooter(std::string_view line, std::int32_t rule) {
  const bool stops_here = AnyItemAtWordStart(ps_list_, line);
  LogRule(Removal::kHardFooterMatch, line, rule, stops_here ? 0 : 1);
  if (stops_here) {
    Log(Removal::kHardFooterStop, line);
    return FooterOutcome::kStoppedAtMatch;
  }
  Remove(current_);
  for (std::int32_t k = current_; k <= lines_.Count();) {
    if (BreakPending()) break;
    const std::string_view below = lines_.Get(k);
    if (!PassesKindGate(below, flags_)) {
      ++k;
      continue;
    }
    if (AnyItemAtWordStart(ps_list_, below)) {
      Log(Removal::kHardFooterStop, below);
      return FooterOutcome::kStoppedBelow;
    }
    LogRule(Removal::kHardFooterBelow, below, rule);
    Remove(k);
  }
  return FooterOutcome::kRemovedToEnd;
}

void LinePass::Run(std::int32_t first_line, std::int32_t last_line) {
  current_ = first_line < 1 ? 1 : first_line;
  const std::int32_t last = last_line < 0 ? lines_.Count() : last_line;
  removed_ = 0;
  const bool rule_tests = rules_ != nullptr;
  while (current_ <= lines_.Count() && std::int64_t{current_} + removed_ <= last) {
    const std::string_view line = lines_.Get(current_);
    const bool quoted = IsQuoteLine(line);
    if (!Has(quoted ? kQuotedLines : kPlainLines)) {
      ++current_;
      continue;
    }
    line_ = line;
    folded_ready_ = false;
    rule_ = -1;

    if (Has(kServiceInfo) && IsServiceInfo()) {
      Log(Removal::kServiceInfo, line);
      Remove(current_);
      continue;
    }
    if (rule_tests && Has(kLineRuleTest)) {
      if (const std::int32_t rule = MatchingRule(); rule > 0) {
        LogRule(Removal::kLineRule, line, rule);
        Remove(current_);
        continue;
      }
    }
    // A quoted sign-off or header line is the quoted author's, not the
    // start of this message's header or footer.
    const bool hard_tests = rule_tests && !quoted;
    if (hard_tests && Has(kHardHeader) && !BreakPending()) {
      if (const std::int32_t rule = MatchingRule(); rule > 0) {
        RemoveHardHeader(line, rule);
        continue;
      }
    }
    if (hard_tests && Has(kHardFooter) && !BreakPending()) {
      const std::int32_t rule = MatchingRule();
      if (rule > 0 && !AnyItemOccurs(ps_list_, Folded())) {
        const FooterOutcome outcome = RemoveHardFooter(line, rule);
        if (outcome == FooterOutcome::kRemovedToEnd) continue;
        if (outcome == FooterOutcome::kStoppedBelow) {
          // The matched line is gone; the stop line (or a line that failed
          // the kind gate) now holds the index and is passed over.
          ++current_;
          continue;
        }
      }
    }
    if (names_ != nullptr) {
      const NameMatch name = matches_ != nullptr
                                 ? matches_->NameMatchOf(*names_, lines_.Origin(current_), line,
                                                         flags_, sensitivity_, scan_)
                                 : names_->FirstMatch(line, flags_, sensitivity_, scan_);
      if (name.entry > 0) {
        if (log_) {
          Report({Removal::kName, line, names_->NameText(name), RuleSource::kNames, name.entry,
                  name.item, 1});
        }
        Remove(current_);
        continue;
      }
    }
    ++current_;
  }
}

// Every run of blank lines in the whole list is cut to its first line; the
// window and the kind gate do not apply.
void LinePass::CollapseBlankLines() {
  const std::int32_t before = lines_.Count();
  if (near_removals_) {
    CollapseNearRemovals();
  } else {
    CollapseEverywhere();
  }
  const std::int32_t local = before - lines_.Count();
  if (local > 0) Report({Removal::kBlankRun, {}, {}, RuleSource::kNone, 0, 0, local});
}

void LinePass::CollapseEverywhere() {
  std::int32_t run = 0;
  for (std::int32_t i = 1; i <= lines_.Count();) {
    if (!IsBlank(lines_.Get(i))) {
      run = 0;
      ++i;
    } else if (++run > 1) {
      (void)Drop(i);
    } else {
      ++i;
    }
  }
}

void LinePass::CollapseNearRemovals() {
  // The line loop removes lines in no fixed order (a hard header match
  // takes the lines above it).
  std::sort(removal_origins_.begin(), removal_origins_.end());
  for (auto it = removal_origins_.rbegin(); it != removal_origins_.rend(); ++it) {
    // The lines that met where this one went.
    const std::int32_t after = lines_.PositionOf(*it);
    if (after <= 1 || after > lines_.Count()) continue;
    if (!IsBlank(lines_.Get(after - 1)) || !IsBlank(lines_.Get(after))) continue;
    std::int32_t first = after - 1;
    while (first > 1 && IsBlank(lines_.Get(first - 1))) --first;
    std::int32_t last = after;
    while (last < lines_.Count() && IsBlank(lines_.Get(last + 1))) ++last;
    for (std::int32_t k = last; k > first; --k) (void)Drop(k);
  }
}

}  // namespace

bool PassesKindGate(std::string_view line, FilterFlags flags) {
  return HasFlags(flags, IsQuoteLine(line) ? kQuotedLines : kPlainLines);
}

void ApplyRulePass(PassLines& lines, const RuleSet* rules, const SkipSet* skip,
                   const NameSet* names, std::string_view ps_list, std::int32_t first_line,
                   std::int32_t last_line, std::uint8_t sensitivity, FilterFlags flags,
                   const PassReport& report, FirstOccurrences& scan, BlankRuns blank_runs,
                   LineMatches* matches) {
  LinePass pass(lines, rules, skip, names, ps_list, sensitivity, flags, report, scan, blank_runs,
                matches);
  pass.Run(first_line, last_line);
  if (HasFlags(flags, kOneBlankLine)) pass.CollapseBlankLines();
}

void ApplyRuleList(LineList* lines, const RuleSet* rules, const SkipSet* skip, const NameSet* names,
                   std::string_view ps_list, std::int32_t first_line, std::int32_t last_line,
                   std::uint8_t sensitivity, FilterFlags flags, const PassReport& report,
                   FirstOccurrences* scan) {
  if (CheckList(lines) != 0) return;
  FirstOccurrences own_scan;
  PassLines pass_lines(*lines);
  ApplyRulePass(pass_lines, rules, skip, names, ps_list, first_line, last_line, sensitivity, flags,
                report, scan != nullptr ? *scan : own_scan, BlankRuns::kEverywhere);
  pass_lines.Commit();
}

void ApplyRuleList(LineList* lines, const RuleSet* rules, const SkipSet* skip, const NameSet* names,
                   std::string_view ps_list, std::int32_t first_line, std::int32_t last_line,
                   std::uint8_t sensitivity, FilterFlags flags, FirstOccurrences* scan) {
  ConsoleRemovalSink console;
  ApplyRuleList(lines, rules, skip, names, ps_list, first_line, last_line, sensitivity, flags,
                PassReport{.sink = console}, scan);
}

}  // namespace quillet
