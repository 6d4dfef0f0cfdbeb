#include "testing/reference_passes.h"

#include <algorithm>
#include <set>

#include "engine/content_guard.h"
#include "engine/flags_word.h"
#include "engine/line_kind.h"
#include "engine/match_fold.h"
#include "engine/message_charset.h"
#include "engine/visible_form.h"
#include "testing/reference_matcher.h"
#include "text/charset_convert.h"
#include "text/text_case.h"
#include "text/text_search.h"
#include "text/trimming.h"

namespace quillet::testing {
namespace {

// A line of the message, and its form that the tests look at: with the
// content guards its visible form, of a message in another charset its
// cp866 form.
struct Line {
  std::string text;
  std::string shown;
  int id;
};

RecordedRemoval Event(Removal kind, const std::string& line, const std::string& cause = {},
                      RuleSource source = RuleSource::kNone, std::int32_t entry = 0,
                      std::int16_t item = 0, std::int32_t count = 1) {
  return {kind, line, cause, source, entry, item, count};
}

bool FoldedHead(const std::string& text, const std::string& head) {
  return text.size() >= head.size() &&
         FoldForMatch(text.substr(0, head.size())) == FoldForMatch(head);
}

std::string Unquoted(const std::string& line) {
  std::string text = line;
  if (ReferenceIsQuote(line)) {
    std::size_t end = line.find('>');
    while (end < line.size() && line[end] == '>') ++end;
    text = line.substr(end);
  }
  return std::string(Trim(text));
}

// '@', a name of bytes other than ':', blank and TAB, blanks, ':'.
bool KludgeForm(const std::string& line) {
  std::size_t i = 1;
  while (i < line.size() && line[i] != ':' && line[i] != ' ' && line[i] != '\t') ++i;
  if (!line.starts_with("@") || i == 1) return false;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  return i < line.size() && line[i] == ':';
}

bool IsEllipsis(const std::string& line) { return Unquoted(line).starts_with("..."); }
bool IsTear(const std::string& line) {
  const std::string text = Unquoted(line);
  return text.starts_with("---") || text.starts_with("-+-");
}

bool IsServiceLine(const std::string& line, const std::vector<std::string>& skip) {
  if (IsEllipsis(line) || IsTear(line)) return true;
  const std::string text = Unquoted(line);
  const bool origin = FoldedHead(text, "+ Origin") || FoldedHead(text, "* Origin");
  return origin && !ReferenceSkipProtects(skip, line);
}

bool IsBlankOrFormFeed(const std::string& line) {
  return line.find_first_not_of(" \t\f") == std::string::npos;
}

class Passes {
 public:
  Passes(const ReferenceLists& lists, const ReferenceLimits& limits,
         std::vector<RecordedRemoval>& removals, std::vector<std::int32_t>* positions)
      : lists_(lists), limits_(limits), removals_(removals), positions_(positions) {}

  std::vector<std::string> Run(const std::vector<std::string>& message) {
    guards_ = limits_.content_guards;
    LineListVar list;
    NewList(list);
    for (const std::string& text : message) list->AddLine(text);
    const Charset charset = MessageCharset(
        *list, Charset::kCp866, guards_ ? CharsetOrder::kBytesFirst : CharsetOrder::kKludgeFirst);
    for (const std::string& text : message) {
      std::string shown = Cp866Form(text, charset);
      if (guards_) shown = VisibleForm(shown);
      lines_.push_back({text, shown, static_cast<int>(lines_.size())});
    }
    const FilterFlags flags = limits_.flags;
    log_ = HasFlags(flags, kLogDeletions);
    if (!limits_.keep_control_lines) RemoveControlLines();
    const std::int32_t h = limits_.max_header;
    for (std::size_t i = 0; h >= 0 && i < lines_.size() && i < static_cast<std::size_t>(h); ++i) {
      header_.insert(lines_[i].id);
    }
    if (HasFlags(flags, kHardHeader)) {
      Pass(lists_.hard_header, RuleSource::kHardHeaderRules, false, "", 1, HeaderLast(),
           flags & ~(kServiceInfo | kLineRuleTest | kHardFooter));
    }
    const std::int32_t t = limits_.max_footer;
    for (std::size_t i = 0; t >= 0 && i < lines_.size() && i < static_cast<std::size_t>(t); ++i) {
      footer_.insert(lines_[lines_.size() - 1 - i].id);
    }
    if (HasFlags(flags, kHardFooter)) {
      Pass(lists_.hard_footer, RuleSource::kHardFooterRules, false, limits_.ps_list, FooterFirst(),
           -1, flags & ~(kServiceInfo | kLineRuleTest | kHardHeader));
    }
    Pass(lists_.line_rules, RuleSource::kLineRules, true, "", 1, HeaderLast(),
         flags & ~(kServiceInfo | kHardHeader | kHardFooter));
    Pass(lists_.line_rules, RuleSource::kLineRules, true, "", FooterFirst(), -1,
         flags & ~(kHardHeader | kHardFooter));
    Pass(lists_.whole_rules, RuleSource::kWholeRules, false, "", -1, -1,
         flags & ~(kServiceInfo | kHardHeader | kHardFooter));
    std::vector<std::string> left;
    for (const Line& line : lines_) left.push_back(line.text);
    return left;
  }

 private:
  // Every control line goes, and with it every line of kludge form in a
  // block of such lines and control lines that holds one.
  void RemoveControlLines() {
    std::vector<bool> go(lines_.size(), false);
    for (std::size_t i = 0; i < lines_.size();) {
      std::size_t end = i;
      bool anchored = false;
      while (end < lines_.size() &&
             (ReferenceIsControl(lines_[end].shown) || KludgeForm(lines_[end].shown))) {
        anchored = anchored || ReferenceIsControl(lines_[end].shown);
        ++end;
      }
      for (std::size_t k = i; k < end; ++k) go[k] = anchored;
      i = end > i ? end : i + 1;
    }
    std::vector<Line> kept;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      if (go[i]) {
        Log(Event(Removal::kControlLine, lines_[i].text), lines_[i].id + 1);
      } else {
        kept.push_back(lines_[i]);
      }
    }
    lines_ = kept;
  }

  std::int64_t Covered(const std::set<int>& window) const {
    return std::count_if(lines_.begin(), lines_.end(),
                         [&](const Line& line) { return window.count(line.id) > 0; });
  }
  // The header window is what is left of its lines, always the first ones.
  std::int64_t HeaderLast() const {
    return limits_.max_header < 0 ? limits_.max_header : Covered(header_);
  }
  // The footer window likewise, the last ones.
  std::int64_t FooterFirst() const {
    return static_cast<std::int64_t>(lines_.size()) - Covered(footer_) + 1;
  }

  void Log(RecordedRemoval removal, std::int32_t position) {
    if (!log_) return;
    removals_.push_back(std::move(removal));
    if (positions_ != nullptr) positions_->push_back(position);
  }
  // A kept line is reported once per message and kind.
  void LogKept(RecordedRemoval removal, std::int64_t at) {
    if (!kept_.insert({LineAt(at).id, removal.kind}).second) return;
    removal.count = 0;
    Log(std::move(removal), LineAt(at).id + 1);
  }
  bool Gate(const std::string& line) const {
    return HasFlags(flags_, ReferenceIsQuote(line) ? kQuotedLines : kPlainLines);
  }
  void Erase(std::int64_t position) {
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(position - 1));
  }
  const Line& LineAt(std::int64_t position) const {
    return lines_[static_cast<std::size_t>(position - 1)];
  }
  const std::string& At(std::int64_t position) const { return LineAt(position).shown; }
  const std::string& Text(std::int64_t position) const { return LineAt(position).text; }
  std::int32_t Where(std::int64_t position) const { return LineAt(position).id + 1; }

  // What a hard header cut with `rules` takes: header lines.
  bool IsHeader(const std::vector<std::string>& rules, const std::string& line) const {
    if (IsCodeOpener(line)) return false;
    return ReadsAsHeaderLine(line) || ReferenceFirstRule(rules, line, limits_.sensitivity) > 0;
  }
  std::int64_t Count() const { return static_cast<std::int64_t>(lines_.size()); }

  void Pass(const std::vector<std::string>& rules, RuleSource source, bool use_names,
            const std::string& ps, std::int64_t first, std::int64_t last, FilterFlags flags) {
    flags_ = flags;
    const std::uint8_t s = limits_.sensitivity;
    const bool names = use_names && !lists_.names.empty();
    std::int64_t current = std::max<std::int64_t>(first, 1);
    if (last < 0) last = Count();
    std::int64_t removed = 0;
    while (current <= Count() && current + removed <= last) {
      const std::string line = At(current);
      const std::string text = Text(current);
      const bool quoted = ReferenceIsQuote(line);
      if (!Gate(line)) {
        ++current;
        continue;
      }
      if (HasFlags(flags, kServiceInfo) && IsServiceLine(line, lists_.skip)) {
        const bool guarded =
            guards_ && (IsEllipsis(line) ? EllipsisReadsAsText(line)
                                         : IsTear(line) && !IsEchomailTearLine(line));
        if (guarded) {
          LogKept(Event(Removal::kKeptServiceInfo, text), current);
        } else {
          Log(Event(Removal::kServiceInfo, text), Where(current));
          Erase(current);
          ++removed;
          continue;
        }
      }
      const std::int32_t rule = rules.empty() ? 0 : ReferenceFirstRule(rules, line, s);
      const std::string rule_text = rule > 0 ? rules[static_cast<std::size_t>(rule - 1)] : "";
      if (HasFlags(flags, kLineRuleTest) && rule > 0) {
        if (guards_ && source != RuleSource::kWholeRules && RuleMatchReadsAsText(line, rule_text)) {
          LogKept(Event(Removal::kKeptLineRule, text, rule_text, source, rule), current);
        } else {
          Log(Event(Removal::kLineRule, text, rule_text, source, rule), Where(current));
          Erase(current);
          ++removed;
          continue;
        }
      }
      if (HasFlags(flags, kHardHeader) && rule > 0 && !quoted &&
          HardHeader(rules, source, rule, rule_text, current, removed)) {
        continue;
      }
      if (HasFlags(flags, kHardFooter) && rule > 0 && !quoted &&
          !AnyItemOccurs(ps, FoldForMatch(line))) {
        if (guards_ && RuleMatchReadsAsText(line, rule_text)) {
          LogKept(Event(Removal::kKeptHardFooter, text, rule_text, source, rule), current);
        } else {
          // A matched line that is a stop line itself stays: it removes nothing.
          Log(Event(Removal::kHardFooterMatch, text, rule_text, source, rule, 0,
                    AnyItemAtWordStart(ps, line) ? 0 : 1),
              Where(current));
          std::int64_t local = 0;
          bool stopped = false;
          for (std::int64_t k = current; k <= Count();) {
            if (!Gate(At(k))) {
              ++k;
              continue;
            }
            if (AnyItemAtWordStart(ps, At(k))) {
              Log(Event(Removal::kHardFooterStop, Text(k), "", RuleSource::kNone, 0, 0, 0),
                  Where(k));
              stopped = true;
              break;
            }
            if (local > 0) {
              Log(Event(Removal::kHardFooterBelow, Text(k), "", source, rule), Where(k));
            }
            Erase(k);
            ++removed;
            ++local;
          }
          if (!stopped) continue;
          if (local > 0) {
            ++current;  // the line now at the index is passed over
            continue;
          }
        }
      }
      if (names) {
        const ReferenceNameMatch name = ReferenceFirstName(lists_.names, line, flags, s);
        if (name.entry > 0) {
          if (guards_ && NameReadsAsText(line, name.name)) {
            LogKept(Event(Removal::kKeptName, text, name.name, RuleSource::kNames, name.entry,
                          name.item),
                    current);
          } else {
            Log(Event(Removal::kName, text, name.name, RuleSource::kNames, name.entry, name.item),
                Where(current));
            Erase(current);
            ++removed;
            continue;
          }
        }
      }
      ++current;
    }
    if (!HasFlags(flags, kOneBlankLine)) return;
    std::int32_t run = 0;
    std::int32_t collapsed = 0;
    for (std::size_t i = 0; i < lines_.size();) {
      if (!Trim(lines_[i].shown).empty()) {
        run = 0;
        ++i;
      } else if (++run > 1) {
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(i));
        ++collapsed;
      } else {
        ++i;
      }
    }
    if (collapsed > 0) {
      Log(Event(Removal::kBlankRun, "", "", RuleSource::kNone, 0, 0, collapsed), 0);
    }
  }

  // The hard header test of the line at `current`, which `rule` matched:
  // whether it cut (the index then holds the line after the cut). With the
  // guards a match below the writer's text cuts nothing, and a cut stops
  // at the first line above that is no header line.
  bool HardHeader(const std::vector<std::string>& rules, RuleSource source, std::int32_t rule,
                  const std::string& rule_text, std::int64_t& current, std::int64_t& removed) {
    if (guards_) {
      for (std::int64_t k = current - 1; k >= 1; --k) {
        if (!Gate(At(k)) || IsBlankOrFormFeed(At(k))) continue;
        if (!IsHeader(rules, At(k))) {
          LogKept(Event(Removal::kKeptHardHeader, Text(current), rule_text, source, rule), current);
          return false;
        }
        break;
      }
    }
    Log(Event(Removal::kHardHeaderMatch, Text(current), rule_text, source, rule), Where(current));
    std::int64_t local = 0;
    for (std::int64_t k = current; k >= 1; --k) {
      if (k != current) {
        if (!Gate(At(k))) continue;
        if (guards_ && !IsHeader(rules, At(k))) {
          LogKept(Event(Removal::kKeptHardHeader, Text(k), rule_text, source, rule), k);
          break;
        }
        Log(Event(Removal::kHardHeaderAbove, Text(k), "", source, rule), Where(k));
      }
      Erase(k);
      ++local;
    }
    removed += local;
    current = current - local + 1;
    return true;
  }

  const ReferenceLists& lists_;
  const ReferenceLimits& limits_;
  std::vector<RecordedRemoval>& removals_;
  std::vector<std::int32_t>* positions_;
  std::vector<Line> lines_;
  std::set<std::pair<int, Removal>> kept_;
  bool guards_ = false;
  std::set<int> header_;
  std::set<int> footer_;
  FilterFlags flags_ = 0;
  bool log_ = false;
};

}  // namespace

bool ReferenceIsQuote(const std::string& line) {
  const std::size_t mark = line.find('>');
  if (mark >= 12) return false;  // none within the first 12 bytes (npos too)
  const std::size_t text = line.find_first_not_of(" \t");
  return !FoldedHead(line.substr(text), "* Origin:");
}

bool ReferenceIsControl(const std::string& line) {
  if (line.starts_with("\x01") || line.starts_with("SEEN-BY:")) return true;
  if (!line.starts_with("@")) return false;
  const std::size_t end = line.find_first_of(": \t");
  if (end == std::string::npos) return false;
  const std::string name = UpperStr(line.substr(1, end - 1));
  static const std::set<std::string> kNames = {
      "AREA",     "MSGID",   "REPLY",    "PID",   "TID",       "EID",     "GID",
      "CHRS",     "CHARSET", "CODEPAGE", "TZUTC", "TZ",        "INTL",    "FMPT",
      "TOPT",     "FLAGS",   "PATH",     "VIA",   "REPLYADDR", "REPLYTO", "REPLYTYPE",
      "REALNAME", "SPLIT",   "ACUPDATE", "NOTE",  "ORIGID",    "ORIGREF"};
  return kNames.count(name) > 0 || name.starts_with("RFC-");
}

std::vector<std::string> ReferenceProcessMessage(const ReferenceLists& lists,
                                                 const ReferenceLimits& limits,
                                                 const std::vector<std::string>& message,
                                                 std::vector<RecordedRemoval>& removals,
                                                 std::vector<std::int32_t>* positions) {
  return Passes(lists, limits, removals, positions).Run(message);
}

}  // namespace quillet::testing
