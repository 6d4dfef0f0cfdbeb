// The summary at the end of the removal report: how the run ended, messages
// and lines in and out, removed lines per kind, and per rule or names file
// each entry's removed lines, with the entries that removed nothing.
//
// The summary is made from a catalogue of the engine's lists taken when
// the rules are loaded, so that it needs no engine at the end of the run.
#ifndef QUILLET_RUN_REPORT_SUMMARY_H_
#define QUILLET_RUN_REPORT_SUMMARY_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/entry_origin.h"
#include "engine/filter_engine.h"
#include "run/removal_tally.h"

namespace quillet {

// A list that names its entries: its lines as loaded and the files they
// came from.
struct CatalogueList {
  RuleSource source = RuleSource::kNone;
  std::string_view title;  // "Hard header rules"
  std::vector<std::string> lines;
  std::vector<OriginPart> parts;
};

// How the run read one rule file.
struct RuleFileRead {
  RuleFile file;
  bool there = false;          // anything is there under its name
  bool read = false;           // its lines went into their list
  std::int32_t lines = 0;      // how many
  std::int16_t read_code = 0;  // not 0: it could not be read, or only in part
  std::size_t left_out = 0;    // entries left out (a character code page 866 lacks)
};

struct RuleCatalogue {
  std::array<std::string, kRuleFileCount> file_names;
  std::vector<CatalogueList> lists;  // in the order of the summary
  std::vector<RuleFileRead> files;   // in the order of the engine's names
};

// The catalogue of `engine`'s lists: hard header, hard footer, line rules,
// whole-message rules, names.
RuleCatalogue CatalogueOf(const FilterEngine& engine);
// The number of lines of each list, by RuleSource, as RemovalTally takes it.
std::array<std::int32_t, kRuleSourceCount> ListLines(const RuleCatalogue& catalogue);

// How the run ended.
enum class ReportEnd {
  kComplete,       // every message was filtered
  kStoppedByUser,  // Esc or Ctrl-C
  kInputUnread,    // the input could not be read
  kOutputFailed,   // the output could not be written
  kReaderGone,     // the reader of standard output went away
  kEndedEarly,     // the program ended before the batch did (exit code given)
};

// Appends the settings the engine filters with and the rule files it read,
// in UTF-8 with LF ends: the head of the report.
void AppendRunSettings(const FilterEngine& engine, const RuleCatalogue& catalogue,
                       std::string& out);

// Appends the summary in UTF-8 with LF ends.
void AppendSummary(const RemovalTally& tally, const RuleCatalogue& catalogue, ReportEnd end,
                   int exit_code, std::string& out);

}  // namespace quillet

#endif  // QUILLET_RUN_REPORT_SUMMARY_H_
