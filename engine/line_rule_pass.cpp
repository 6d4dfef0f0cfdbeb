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
// The current line is the scan's MatchLine, whose folded forms are made
// once, when a test first needs one (the service-information tests and the
// PS texts of the hard footer, and the prepared sets), in buffers that all
// passes on the thread share. A line that fails the kind gate is not looked
// at further. The rule set is asked
// once per line: the line rule, hard header and hard footer tests all look
// for the same first matching rule.
//
// Each test of the line loop is a function of its own, and says what it did
// with the current line: the line stays for the next test, or it went and
// the current index holds the next line, or the line is done with and the
// loop moves past it.
//
// Every removal goes through one place, which reports the line's origin to
// the window tally; the lines a hard header or hard footer match takes with
// it lie away from the current index, where the index arithmetic above does
// not say where they stood.
//
// The content guards ask their question only of a line that a test found:
// a line that passes no test costs nothing more. A kept line is reported
// (once per message and kind, KeptLines) and stays for the tests after the
// one that found it.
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

#include "ending/ctrl_break.h"
#include "engine/content_guard.h"
#include "engine/flags_word.h"
#include "engine/line_kind.h"
#include "engine/pass_lines.h"
#include "engine/removal_log.h"
#include "text/text_search.h"
#include "text/trimming.h"

namespace quillet {
namespace {

class LinePass {
 public:
  LinePass(PassLines& lines, const PassOptions& options, const PassReport& report,
           FirstOccurrences& scan, BlankRuns blank_runs, LineMatches* matches)
      : lines_(lines),
        options_(options),
        log_(Has(kLogDeletions)),
        service_info_(Has(kServiceInfo)),
        line_rules_(options.rules != nullptr && Has(kLineRuleTest)),
        hard_header_(options.rules != nullptr && Has(kHardHeader)),
        hard_footer_(options.rules != nullptr && Has(kHardFooter)),
        guards_(options.content_guards),
        report_(report),
        scan_(scan),
        near_removals_(blank_runs == BlankRuns::kWhereLinesWent),
        matches_(matches) {}

  void Run();
  void CollapseBlankLines();

 private:
  // What a test did with the current line.
  enum class Outcome {
    kStays,       // the line is where it was; the next test looks at it
    kRemoved,     // the current index holds the next line to look at
    kPassedOver,  // the line at the current index is done with
  };

  bool Has(FilterFlags flag) const { return HasFlags(options_.flags, flag); }
  static bool BreakPending() { return CtrlBreakCount() != 0; }

  void Report(const RemovalEvent& event) const {
    if (log_) report_.sink.Report(event);
  }
  // Reports a removal (or a stop) caused by no entry of the line at
  // `index`.
  void Log(Removal kind, std::int32_t index) const {
    if (!log_) return;
    RemovalEvent event{kind,
                       lines_.Get(index),
                       {},
                       RuleSource::kNone,
                       0,
                       0,
                       kind == Removal::kHardFooterStop || IsKept(kind) ? 0 : 1};
    event.position = lines_.Origin(index);
    Report(event);
  }
  // Reports a removal caused by the rule at `rule` of the line at `index`;
  // the rule text is named for the matched line and a kept one only.
  // `count` is 0 for a matched line that stays.
  void LogRule(Removal kind, std::int32_t index, std::int32_t rule, std::int32_t count = 1) const {
    if (!log_) return;
    const bool matched = kind == Removal::kLineRule || kind == Removal::kHardHeaderMatch ||
                         kind == Removal::kHardFooterMatch || IsKept(kind);
    RemovalEvent event{kind,
                       lines_.Get(index),
                       matched ? options_.rules->RuleText(rule) : std::string_view(),
                       report_.source,
                       rule,
                       0,
                       IsKept(kind) ? 0 : count};
    event.position = lines_.Origin(index);
    Report(event);
  }
  // Whether a kept line at `index` is to be reported: once per message and
  // kind.
  bool FirstKept(std::int32_t index, Removal kind) const {
    return report_.kept == nullptr || !report_.kept->Seen(lines_.Origin(index), kind);
  }
  // Whether the current line was kept for `kind` by a pass before this one.
  bool KeptBefore(Removal kind) const {
    return report_.kept != nullptr && report_.kept->Has(lines_.Origin(current_), kind);
  }
  void LogKept(Removal kind, std::int32_t index) const {
    if (FirstKept(index, kind)) Log(kind, index);
  }
  void LogKeptRule(Removal kind, std::int32_t index, std::int32_t rule) const {
    if (FirstKept(index, kind)) LogRule(kind, index, rule);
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
  std::string_view Folded() { return scan_.Line().FoldedOnce(); }
  // The first rule that matches the current line, asked once per line: the
  // line rule, hard header and hard footer tests all look for it.
  std::int32_t MatchingRule();

  // The line loop's tests of the current line, in their order; each one
  // runs only when its flag is set and what it needs is there.
  Outcome TestLine();
  Outcome TestServiceInfo();
  Outcome TestLineRule();
  Outcome TestHardHeader();
  Outcome TestHardFooter();
  Outcome TestNames();

  bool IsServiceInfo();
  bool GuardsServiceInfo();
  // Whether the line at `index` reads as a header line to a hard header
  // cut of this pass's rules.
  bool IsHeaderLine(std::int32_t index);
  // Whether the hard header match at the current index stands below the
  // writer's text: its nearest line above that takes part, blank lines
  // passed over, is no header line.
  bool StandsBelowText();
  void RemoveHardHeader(std::int32_t rule);
  Outcome RemoveHardFooter(std::int32_t rule);

  PassLines& lines_;
  const PassOptions& options_;
  const bool log_;
  const bool service_info_;
  const bool line_rules_;
  const bool hard_header_;
  const bool hard_footer_;
  const bool guards_;
  const PassReport& report_;
  FirstOccurrences& scan_;
  const bool near_removals_;
  LineMatches* matches_;
  // The origins of the lines the line loop removed, for the blank runs.
  std::vector<std::int32_t> removal_origins_;

  std::int32_t current_ = 1;
  std::int32_t removed_ = 0;
  std::string_view line_;  // the current line
  bool quoted_ = false;    // whether it is a quoted line
  // The first matching rule of the current line, once asked (-1 before).
  std::int32_t rule_ = -1;
};

void LinePass::Run() {
  current_ = options_.first_line < 1 ? 1 : options_.first_line;
  const std::int32_t last = options_.last_line < 0 ? lines_.Count() : options_.last_line;
  removed_ = 0;
  while (current_ <= lines_.Count() && std::int64_t{current_} + removed_ <= last) {
    if (TestLine() != Outcome::kRemoved) ++current_;
  }
}

LinePass::Outcome LinePass::TestLine() {
  line_ = lines_.Get(current_);
  quoted_ = IsQuoteLine(line_);
  if (!Has(quoted_ ? kQuotedLines : kPlainLines)) return Outcome::kPassedOver;
  scan_.Line().Reset(line_);
  rule_ = -1;
  Outcome outcome = TestServiceInfo();
  if (outcome == Outcome::kStays) outcome = TestLineRule();
  if (outcome == Outcome::kStays) outcome = TestHardHeader();
  if (outcome == Outcome::kStays) outcome = TestHardFooter();
  if (outcome == Outcome::kStays) outcome = TestNames();
  return outcome;
}

bool LinePass::IsServiceInfo() {
  const std::string_view folded = Folded();
  if (IsEllipsisLine(folded) || IsTearLine(folded)) return true;
  return IsOriginLine(folded) && (options_.skip == nullptr || !options_.skip->Protects(line_));
}

// An ellipsis line that goes on with a sentence, or a "tearline" that is a
// rule of dashes, is the writer's (E1 to E3, T1); an origin line never is.
bool LinePass::GuardsServiceInfo() {
  const std::string_view folded = Folded();
  if (IsEllipsisLine(folded)) return EllipsisReadsAsText(line_);
  if (IsTearLine(folded)) return !IsEchomailTearLine(line_);
  return false;
}

LinePass::Outcome LinePass::TestServiceInfo() {
  if (!service_info_ || !IsServiceInfo()) return Outcome::kStays;
  if (guards_ && GuardsServiceInfo()) {
    LogKept(Removal::kKeptServiceInfo, current_);
    return Outcome::kStays;
  }
  Log(Removal::kServiceInfo, current_);
  Remove(current_);
  return Outcome::kRemoved;
}

std::int32_t LinePass::MatchingRule() {
  if (rule_ < 0) {
    rule_ = matches_ != nullptr
                ? matches_->RuleMatch(*options_.rules, lines_.Origin(current_), scan_.Line(),
                                      options_.sensitivity, scan_)
                : options_.rules->FirstMatch(scan_.Line(), options_.sensitivity, scan_);
  }
  return rule_;
}

LinePass::Outcome LinePass::TestLineRule() {
  if (!line_rules_) return Outcome::kStays;
  const std::int32_t rule = MatchingRule();
  if (rule <= 0) return Outcome::kStays;
  // Whole-message rules name the stamps of mail editors, wherever they
  // stand: no sentence holds one.
  if (guards_ && report_.source != RuleSource::kWholeRules &&
      (KeptBefore(Removal::kKeptLineRule) ||
       RuleMatchReadsAsText(line_, options_.rules->RuleText(rule)))) {
    LogKeptRule(Removal::kKeptLineRule, current_, rule);
    return Outcome::kStays;
  }
  LogRule(Removal::kLineRule, current_, rule);
  Remove(current_);
  return Outcome::kRemoved;
}

// A quoted sign-off or header line is the quoted author's, not the start of
// this message's header or footer: the hard tests pass quoted lines over.
LinePass::Outcome LinePass::TestHardHeader() {
  if (!hard_header_ || quoted_ || BreakPending()) return Outcome::kStays;
  const std::int32_t rule = MatchingRule();
  if (rule <= 0) return Outcome::kStays;
  if (guards_ && StandsBelowText()) {
    LogKeptRule(Removal::kKeptHardHeader, current_, rule);
    return Outcome::kStays;
  }
  RemoveHardHeader(rule);
  return Outcome::kRemoved;
}

bool LinePass::IsHeaderLine(std::int32_t index) {
  const std::string_view line = lines_.Get(index);
  if (IsCodeOpener(line)) return false;
  if (ReadsAsHeaderLine(line)) return true;
  const bool matched = options_.rules->FirstMatch(line, options_.sensitivity, scan_) > 0;
  // The scan's line is the current line again for the tests after this one.
  scan_.Line().Reset(line_);
  return matched;
}

bool LinePass::StandsBelowText() {
  for (std::int32_t k = current_ - 1; k >= 1; --k) {
    const std::string_view above = lines_.Get(k);
    if (!PassesKindGate(above, options_.flags)) continue;
    if (above.find_first_not_of(" \t\f") == std::string_view::npos) continue;
    return !IsHeaderLine(k);
  }
  return false;
}

// Removes the matched line at the current index and every line above it that
// passes the kind gate (with the content guards, up to the first that is no
// header line, which stays with everything above it); the line after the
// match takes the current index.
void LinePass::RemoveHardHeader(std::int32_t rule) {
  LogRule(Removal::kHardHeaderMatch, current_, rule);
  std::int32_t local = 0;
  for (std::int32_t k = current_; k >= 1; --k) {
    if (k != current_) {
      if (BreakPending()) break;
      if (!PassesKindGate(lines_.Get(k), options_.flags)) continue;
      if (guards_ && !IsHeaderLine(k)) {
        LogKeptRule(Removal::kKeptHardHeader, k, rule);
        break;
      }
      LogRule(Removal::kHardHeaderAbove, k, rule);
    }
    Remove(k);
    ++local;
  }
  current_ = current_ - local + 1;
}

LinePass::Outcome LinePass::TestHardFooter() {
  if (!hard_footer_ || quoted_ || BreakPending()) return Outcome::kStays;
  const std::int32_t rule = MatchingRule();
  if (rule <= 0 || AnyItemOccurs(options_.ps_list, Folded())) return Outcome::kStays;
  if (guards_ && RuleMatchReadsAsText(line_, options_.rules->RuleText(rule))) {
    LogKeptRule(Removal::kKeptHardFooter, current_, rule);
    return Outcome::kStays;
  }
  return RemoveHardFooter(rule);
}

// Removes the matched line at the current index and the lines below it that
// pass the kind gate, up to a stop line (a PS text at a word start), which
// stays. The matched line passed the kind gate; when it is a stop line
// itself it is reported as matched and then as the stop, and it stays (its
// report removes nothing) for the names test. Once the matched line is
// gone, the stop line (or a line that failed the kind gate) holds the
// current index and is passed over.
LinePass::Outcome LinePass::RemoveHardFooter(std::int32_t rule) {
  const bool stops_here = AnyItemAtWordStart(options_.ps_list, line_);
  LogRule(Removal::kHardFooterMatch, current_, rule, stops_here ? 0 : 1);
  if (stops_here) {
    Log(Removal::kHardFooterStop, current_);
    return Outcome::kStays;
  }
  Remove(current_);
  for (std::int32_t k = current_; k <= lines_.Count();) {
    if (BreakPending()) break;
    const std::string_view below = lines_.Get(k);
    if (!PassesKindGate(below, options_.flags)) {
      ++k;
      continue;
    }
    if (AnyItemAtWordStart(options_.ps_list, below)) {
      Log(Removal::kHardFooterStop, k);
      return Outcome::kPassedOver;
    }
    LogRule(Removal::kHardFooterBelow, k, rule);
    Remove(k);
  }
  return Outcome::kRemoved;
}

LinePass::Outcome LinePass::TestNames() {
  const NameSet* names = options_.names;
  if (names == nullptr) return Outcome::kStays;
  const NameMatch name =
      matches_ != nullptr
          ? matches_->NameMatchOf(*names, lines_.Origin(current_), scan_.Line(), options_.flags,
                                  options_.sensitivity, scan_)
          : names->FirstMatch(scan_.Line(), options_.flags, options_.sensitivity, scan_);
  if (name.entry <= 0) return Outcome::kStays;
  const bool kept =
      guards_ && (KeptBefore(Removal::kKeptName) || NameReadsAsText(line_, names->NameText(name)));
  const Removal kind = kept ? Removal::kKeptName : Removal::kName;
  if (log_ && (!kept || FirstKept(current_, kind))) {
    RemovalEvent event{kind,       line_,     names->NameText(name), RuleSource::kNames,
                       name.entry, name.item, kept ? 0 : 1};
    event.position = lines_.Origin(current_);
    Report(event);
  }
  if (kept) return Outcome::kStays;
  Remove(current_);
  return Outcome::kRemoved;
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

namespace {

std::uint8_t KeptBit(Removal kind) {
  return static_cast<std::uint8_t>(
      1U << (static_cast<unsigned>(kind) - static_cast<unsigned>(Removal::kKeptServiceInfo)));
}

}  // namespace

bool KeptLines::Seen(std::int32_t origin, Removal kind) {
  const auto at = static_cast<std::size_t>(origin < 0 ? 0 : origin);
  if (at >= kinds_.size()) kinds_.resize(at + 1, 0);
  const bool seen = (kinds_[at] & KeptBit(kind)) != 0;
  kinds_[at] |= KeptBit(kind);
  return seen;
}

bool KeptLines::Has(std::int32_t origin, Removal kind) const {
  const auto at = static_cast<std::size_t>(origin < 0 ? 0 : origin);
  return at < kinds_.size() && (kinds_[at] & KeptBit(kind)) != 0;
}

bool PassesKindGate(std::string_view line, FilterFlags flags) {
  return HasFlags(flags, IsQuoteLine(line) ? kQuotedLines : kPlainLines);
}

void ApplyRulePass(PassLines& lines, const PassOptions& options, const PassReport& report,
                   FirstOccurrences& scan, BlankRuns blank_runs, LineMatches* matches) {
  LinePass pass(lines, options, report, scan, blank_runs, matches);
  pass.Run();
  if (HasFlags(options.flags, kOneBlankLine)) pass.CollapseBlankLines();
}

void ApplyRuleList(LineList* lines, const PassOptions& options, const PassReport& report,
                   FirstOccurrences* scan) {
  if (CheckList(lines) != 0) return;
  FirstOccurrences own_scan;
  PassLines pass_lines(*lines);
  ApplyRulePass(pass_lines, options, report, scan != nullptr ? *scan : own_scan,
                BlankRuns::kEverywhere);
  pass_lines.Commit();
}

void ApplyRuleList(LineList* lines, const PassOptions& options, FirstOccurrences* scan) {
  ConsoleRemovalSink console;
  ApplyRuleList(lines, options, PassReport{.sink = console}, scan);
}

void ApplyRuleList(LineList* lines, const RuleSet* rules, const SkipSet* skip, const NameSet* names,
                   std::string_view ps_list, std::int32_t first_line, std::int32_t last_line,
                   std::uint8_t sensitivity, FilterFlags flags, FirstOccurrences* scan) {
  ApplyRuleList(lines,
                PassOptions{.rules = rules,
                            .skip = skip,
                            .names = names,
                            .ps_list = ps_list,
                            .first_line = first_line,
                            .last_line = last_line,
                            .sensitivity = sensitivity,
                            .flags = flags},
                scan);
}

}  // namespace quillet
