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
// Every removal goes through one place, which reports the line's position
// at the start of the pass to the window tally; the lines a hard header or
// hard footer match takes with it lie away from the current index, where
// the index arithmetic above does not say where they stood.
#include "engine/line_rule_pass.h"

#include <string>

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
           const PassReport& report, FirstOccurrences& scan)
      : lines_(lines),
        rules_(rules),
        skip_(skip),
        names_(names),
        ps_list_(ps_list),
        sensitivity_(sensitivity),
        flags_(flags),
        log_(HasFlags(flags, kLogDeletions)),
        report_(report),
        scan_(scan) {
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
  void Drop(std::int32_t index) {
    const std::int32_t origin = lines_.Remove(index);
    if (report_.windows != nullptr) report_.windows->Count(origin);
  }
  // A removal of the line loop.
  void Remove(std::int32_t index) {
    Drop(index);
    ++removed_;
  }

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
  if (rule_ < 0) rule_ = rules_->FirstMatch(line_, sensitivity_, scan_);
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
      if (const NameMatch name = names_->FirstMatch(line, flags_, sensitivity_, scan_);
          name.entry > 0) {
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
  std::int32_t run = 0;
  std::int32_t local = 0;
  for (std::int32_t i = 1; i <= lines_.Count();) {
    if (!Trim(lines_.Get(i)).empty()) {
      run = 0;
      ++i;
    } else if (++run > 1) {
      Drop(i);
      ++local;
    } else {
      ++i;
    }
  }
  if (local > 0) Report({Removal::kBlankRun, {}, {}, RuleSource::kNone, 0, 0, local});
}

}  // namespace

bool PassesKindGate(std::string_view line, FilterFlags flags) {
  return HasFlags(flags, IsQuoteLine(line) ? kQuotedLines : kPlainLines);
}

void ApplyRuleList(LineList* lines, const RuleSet* rules, const SkipSet* skip, const NameSet* names,
                   std::string_view ps_list, std::int32_t first_line, std::int32_t last_line,
                   std::uint8_t sensitivity, FilterFlags flags, const PassReport& report,
                   FirstOccurrences* scan) {
  if (CheckList(lines) != 0) return;
  FirstOccurrences own_scan;
  PassLines pass_lines(*lines);
  LinePass pass(pass_lines, rules, skip, names, ps_list, sensitivity, flags, report,
                scan != nullptr ? *scan : own_scan);
  pass.Run(first_line, last_line);
  if (HasFlags(flags, kOneBlankLine)) pass.CollapseBlankLines();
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
