// The five passes over one message. The header window is the first
// max-header-lines lines, the footer window the last max-footer-lines
// lines; both stay on the lines they covered when first used, through two
// counters of what the header passes and the footer passes took away
// (everything each pass removed, blank-line collapsing included).
#include <algorithm>
#include <limits>

#include "engine/filter_engine.h"
#include "engine/line_rule_pass.h"
#include "support/flags_word.h"

namespace quillet {
namespace {

// The pass masks clear bits of the low 16 bits only.
constexpr FilterFlags kHardHeaderPassMask =
    0xFFFFFFA7;  // no kServiceInfo, kLineRuleTest, kHardFooter
constexpr FilterFlags kHardFooterPassMask =
    0xFFFFFFC7;                                      // no kServiceInfo, kLineRuleTest, kHardHeader
constexpr FilterFlags kHeaderPassMask = 0xFFFFFF97;  // no kServiceInfo, kHardHeader, kHardFooter
constexpr FilterFlags kFooterPassMask = 0xFFFFFF9F;  // no kHardHeader, kHardFooter
constexpr FilterFlags kWholePassMask = 0xFFFFFF97;   // no kServiceInfo, kHardHeader, kHardFooter

// Window arithmetic on limits that nobody validated: computed wide, then
// brought into the range of a line number.
std::int32_t LineNumber(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

class MessagePasses {
 public:
  MessagePasses(const FilterEngine& engine, FirstOccurrences& scan, LineList& lines)
      : engine_(engine), scan_(scan), lines_(lines), count_(lines.Count()) {}

  void Run() {
    const FilterFlags flags = engine_.PassFlags;
    const std::int64_t header = engine_.MaxHeaderLines;
    const std::int64_t footer = engine_.MaxFooterLines;
    if (HasFlags(flags, kHardHeader)) {
      Pass(engine_.PreparedHardHeaderRules.get(), nullptr, {}, 1, header - header_removed_,
           flags & kHardHeaderPassMask, header_removed_);
    }
    if (HasFlags(flags, kHardFooter)) {
      Pass(engine_.PreparedHardFooterRules.get(), nullptr, engine_.PsList,
           std::int64_t{count_} - footer + 1 + footer_removed_, -1, flags & kHardFooterPassMask,
           footer_removed_);
    }
    Pass(engine_.PreparedLineRules.get(), engine_.PreparedNames.get(), {}, 1,
         header - header_removed_, flags & kHeaderPassMask, header_removed_);
    Pass(engine_.PreparedLineRules.get(), engine_.PreparedNames.get(), {},
         std::int64_t{count_} - footer + 1 + footer_removed_, -1, flags & kFooterPassMask,
         footer_removed_);
    std::int32_t whole_removed = 0;
    Pass(engine_.PreparedWholeRules.get(), nullptr, {}, -1, -1, flags & kWholePassMask,
         whole_removed);
  }

 private:
  // One pass; the lines it removed are added to `removed`.
  void Pass(const RuleSet* rules, const NameSet* names, std::string_view ps_list,
            std::int64_t first_line, std::int64_t last_line, FilterFlags flags,
            std::int32_t& removed) {
    ApplyRuleList(&lines_, rules, engine_.PreparedSkipList.get(), names, ps_list,
                  LineNumber(first_line), LineNumber(last_line), engine_.Sensitivity, flags,
                  &scan_);
    const std::int32_t now = lines_.Count();
    removed += count_ - now;
    count_ = now;
  }

  const FilterEngine& engine_;
  FirstOccurrences& scan_;
  LineList& lines_;
  std::int32_t count_;
  std::int32_t header_removed_ = 0;
  std::int32_t footer_removed_ = 0;
};

}  // namespace

LineListVar ProcessMessage(FilterEngine& engine, LineList& message, InPlace in_place) {
  return ProcessMessage(engine, engine.ScanState, message, in_place);
}

LineListVar ProcessMessage(const FilterEngine& engine, FirstOccurrences& scan, LineList& message,
                           InPlace in_place) {
  LineListVar copy;
  LineList* work = &message;
  if (in_place == InPlace::kNo) {
    CopyList(&message, copy);
    work = copy.get();
  }
  if (CheckList(work) != 0) return copy;
  MessagePasses(engine, scan, *work).Run();
  return copy;
}

}  // namespace quillet
