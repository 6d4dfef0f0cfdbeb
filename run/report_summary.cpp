// The entry tables walk each list's parts in list order (a user file's lines
// before the data file's), so that every position of the list is matched
// to its file and line once; the entries that removed lines come first, the
// most removing first, then those that removed nothing, in file order.
#include "run/report_summary.h"

#include <algorithm>
#include <utility>

#include "ending/termination.h"
#include "engine/rule_file_text.h"
#include "platform/signals.h"
#include "run/report_text.h"
#include "storage/file_operations.h"
#include "text/short_text.h"

namespace quillet {
namespace {

struct KindRow {
  RemovalCode code;
  std::string_view what;
};

constexpr KindRow kKindRows[] = {
    {RemovalCode::kHh, "hard header: from the top down to a hard header rule's match"},
    {RemovalCode::kHf, "hard footer: from a hard footer rule's match down to a postscript line"},
    {RemovalCode::kNm, "names: a line near the top or the bottom holding a listed name"},
    {RemovalCode::kF, "rules: a line that a line rule or a whole-message rule matched"},
    {RemovalCode::kSi, "service information: a tearline, an origin line or a tagline"},
    {RemovalCode::kOb, "blank lines after the first of a run"},
    {RemovalCode::kKl, "control lines: kludges and SEEN-BY lines"},
};

struct ListRow {
  RuleSource source;
  std::string_view title;
};

constexpr ListRow kListRows[] = {
    {RuleSource::kHardHeaderRules, "Hard header rules"},
    {RuleSource::kHardFooterRules, "Hard footer rules"},
    {RuleSource::kLineRules, "Line rules"},
    {RuleSource::kWholeRules, "Whole-message rules"},
    {RuleSource::kNames, "Names"},
};

// `number` right-aligned in `width` columns.
std::string Column(std::int64_t number, std::size_t width) {
  std::string text = std::to_string(number);
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

std::string_view EndText(ReportEnd end) {
  switch (end) {
    case ReportEnd::kComplete:
      return "Run: complete.";
    case ReportEnd::kStoppedByUser:
      return "Run: STOPPED by the user (Esc or Ctrl-C); the messages after the last one counted "
             "here were not filtered.";
    case ReportEnd::kInputUnread:
      return "Run: the input could not be read; nothing was filtered.";
    case ReportEnd::kOutputFailed:
      return "Run: ENDED by an output failure; the messages after the last one counted here were "
             "not filtered.";
    case ReportEnd::kReaderGone:
      return "Run: ENDED as the reader of standard output went away; the messages after the last "
             "one counted here were not filtered.";
    case ReportEnd::kEndedEarly:
      break;
  }
  return {};
}

std::string EndedEarlyText(int exit_code) {
  std::string why = "exit code " + std::to_string(exit_code);
  if (platform::StopSignal signal{}; EndingBySignal(signal)) {
    why += ": ";
    why += platform::StopSignalName(signal);
  } else if (exit_code >= 200 && exit_code < 255) {
    why += ": a run-time error";
  }
  return "Run: ENDED early (" + why +
         "); the messages after the last one counted here were not filtered.";
}

constexpr std::string_view kListIndent = "             ";

// An entry's row, and under it the lines it removed and kept.
void AppendEntry(const EntryTally& tally, std::int32_t line, std::string_view text,
                 std::string& out) {
  out += tally.removed > 0 ? Column(tally.removed, 9) : std::string(9, ' ');
  out += "  line ";
  out += std::to_string(line);
  out += ": \"";
  AppendInUtf8(CutView(text), out);
  out += '"';
  if (tally.kept > 0) out += "  (kept " + std::to_string(tally.kept) + ")";
  out += '\n';
  for (const ListedRemoval& listed : tally.listed) {
    out += kListIndent;
    out += "message " + std::to_string(listed.message) + ", ";
    if (listed.first_line == listed.last_line) {
      out += "line " + std::to_string(listed.first_line);
    } else {
      out += "lines " + std::to_string(listed.first_line) + "-" + std::to_string(listed.last_line) +
             " (" + std::to_string(listed.count) + (listed.count == 1 ? " line)" : " lines)");
    }
    out += listed.kept ? ": kept " : ": ";
    out += listed.quoted;
    out += '\n';
  }
  if (tally.more_removed == 0 && tally.more_kept == 0) return;
  out += kListIndent;
  out += "and ";
  if (tally.more_removed > 0) {
    out += std::to_string(tally.more_removed) + (tally.more_removed == 1 ? " line" : " lines") +
           " more";
  }
  if (tally.more_removed > 0 && tally.more_kept > 0) out += ", ";
  if (tally.more_kept > 0) out += std::to_string(tally.more_kept) + " more kept";
  out += '\n';
}

struct Entry {
  std::int32_t line;
  std::int32_t position;
  std::int64_t removed;
};

// The table of one file's entries in `list`, whose first line stands at
// `first_position` of the list.
void AppendFileTable(const RemovalTally& tally, const RuleCatalogue& catalogue,
                     const CatalogueList& list, const OriginPart& part, std::int32_t first_position,
                     std::string& out) {
  std::vector<Entry> entries;
  std::int64_t removed_in_all = 0;
  for (std::int32_t index = 1; index <= part.count; ++index) {
    const std::int32_t position = first_position + index - 1;
    const std::string& text = list.lines[static_cast<std::size_t>(position - 1)];
    if (!IsRuleEntry(part.file, text)) continue;
    const std::int64_t removed = tally.EntryRemoved(list.source, position);
    entries.push_back(Entry{FileLineOf(part, index), position, removed});
    removed_in_all += removed;
  }
  const auto removing = static_cast<std::size_t>(std::count_if(
      entries.begin(), entries.end(), [](const Entry& entry) { return entry.removed > 0; }));

  out += '\n';
  out += list.title;
  out += ", \"";
  AppendReportedName(catalogue.file_names[static_cast<std::size_t>(part.file)], out);
  out += "\": ";
  if (part.read_code != 0 && part.count == 0) {
    out += "could not be read\n";
    return;
  }
  if (part.read_code != 0) out += "read in part, ";
  if (entries.empty()) {
    out += "no entries\n";
    return;
  }
  out += std::to_string(entries.size());
  out += entries.size() == 1 ? " entry, " : " entries, ";
  out += std::to_string(removing);
  out += " removed ";
  out += std::to_string(removed_in_all);
  out += removed_in_all == 1 ? " line, " : " lines, ";
  out += std::to_string(entries.size() - removing);
  out += " removed nothing\n";

  std::vector<Entry> ranked;
  for (const Entry& entry : entries) {
    if (entry.removed > 0) ranked.push_back(entry);
  }
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const Entry& a, const Entry& b) { return a.removed > b.removed; });
  for (const Entry& entry : ranked) {
    AppendEntry(tally.Entry(list.source, entry.position), entry.line,
                list.lines[static_cast<std::size_t>(entry.position - 1)], out);
  }
  if (removing == entries.size()) return;
  out += "  Removed nothing:\n";
  for (const Entry& entry : entries) {
    if (entry.removed > 0) continue;
    AppendEntry(tally.Entry(list.source, entry.position), entry.line,
                list.lines[static_cast<std::size_t>(entry.position - 1)], out);
  }
}

// The origins that record the files of each list, the skip and macro
// files besides those that name entries.
std::vector<const EntryOrigins*> AllOrigins(const FilterEngine& engine) {
  return {&engine.HardHeaderOrigins, &engine.HardFooterOrigins, &engine.LineRulesOrigins,
          &engine.WholeRulesOrigins, &engine.NamesOrigins,      &engine.SkipOrigins,
          &engine.MacroOrigins};
}

std::vector<RuleFileRead> FilesRead(const FilterEngine& engine) {
  std::vector<RuleFileRead> files;
  for (std::size_t i = 0; i < kRuleFileCount; ++i) {
    const auto file = static_cast<RuleFile>(i);
    RuleFileRead read{.file = file, .there = EntryExists(engine.FileName(file))};
    for (const EntryOrigins* origins : AllOrigins(engine)) {
      for (const OriginPart& part : origins->Parts()) {
        if (part.file != file) continue;
        read.read = part.read_code == 0 || part.count > 0;
        read.lines = part.count;
        read.read_code = part.read_code;
        read.left_out = part.left_out.size();
      }
    }
    files.push_back(read);
  }
  return files;
}

std::string YesNo(bool value) { return value ? "Yes" : "No"; }

std::string_view CharsetText(Charset charset) {
  switch (charset) {
    case Charset::kUtf8:
      return "UTF-8";
    case Charset::kKoi8r:
      return "KOI8-R";
    case Charset::kCp866:
      break;
  }
  return "CP866";
}

}  // namespace

void AppendRunSettings(const FilterEngine& engine, const RuleCatalogue& catalogue,
                       std::string& out) {
  out += "Settings: Max header size=" + std::to_string(engine.MaxHeaderLines) +
         ", Max footer size=" + std::to_string(engine.MaxFooterLines) +
         ", Sensitivity=" + std::to_string(engine.Sensitivity) + ", PS=";
  AppendInUtf8(engine.PsList, out);
  out += ", Charset=";
  out += CharsetText(engine.DefaultCharset);
  out += ", Keep control lines=" + YesNo(engine.KeepControlLines) +
         ", Content guards=" + YesNo(engine.ContentGuards) + "\n";
  out += "Rule files:\n";
  for (const RuleFileRead& file : catalogue.files) {
    out += "  \"";
    AppendReportedName(catalogue.file_names[static_cast<std::size_t>(file.file)], out);
    out += "\": ";
    if (!file.there && !file.read) {
      out += "not there\n";
      continue;
    }
    if (!file.read) {
      out += "could not be read\n";
      continue;
    }
    if (file.read_code != 0) out += "read in part, ";
    out += std::to_string(file.lines) + (file.lines == 1 ? " line" : " lines");
    if (file.left_out > 0) out += ", " + std::to_string(file.left_out) + " left out";
    out += '\n';
  }
}

RuleCatalogue CatalogueOf(const FilterEngine& engine) {
  RuleCatalogue catalogue;
  catalogue.file_names = engine.FileNames;
  catalogue.files = FilesRead(engine);
  for (const ListRow& row : kListRows) {
    const SourceList source = ListOf(engine, row.source);
    CatalogueList list{.source = row.source, .title = row.title, .lines = {}, .parts = {}};
    if (source.lines != nullptr) {
      list.lines.reserve(static_cast<std::size_t>(source.lines->Count()));
      for (std::int32_t p = 1; p <= source.lines->Count(); ++p) {
        list.lines.emplace_back(source.lines->GetLine(p));
      }
    }
    // Origins that no longer fit the list (changed by hand) name nothing.
    std::int32_t covered = 0;
    for (const OriginPart& part : source.origins->Parts()) covered += part.count;
    if (covered == static_cast<std::int32_t>(list.lines.size())) {
      list.parts.assign(source.origins->Parts().begin(), source.origins->Parts().end());
    }
    catalogue.lists.push_back(std::move(list));
  }
  return catalogue;
}

std::array<std::int32_t, kRuleSourceCount> ListLines(const RuleCatalogue& catalogue) {
  std::array<std::int32_t, kRuleSourceCount> lines{};
  for (const CatalogueList& list : catalogue.lists) {
    lines[static_cast<std::size_t>(list.source)] = static_cast<std::int32_t>(list.lines.size());
  }
  return lines;
}

void AppendSummary(const RemovalTally& tally, const RuleCatalogue& catalogue, ReportEnd end,
                   int exit_code, std::string& out) {
  out += "\n== Summary ==\n";
  out += end == ReportEnd::kEndedEarly ? EndedEarlyText(exit_code) : std::string(EndText(end));
  out += '\n';
  out += "Messages: " + std::to_string(tally.messages_in()) + " in, " +
         std::to_string(tally.messages_out()) + " out\n";
  out += "Lines: " + std::to_string(tally.lines_in()) + " in, " +
         std::to_string(tally.lines_out()) + " out, " + std::to_string(tally.RemovedInAll()) +
         " removed\n";
  out +=
      "(Out: the lines left after filtering; the output ends each message with a form-feed "
      "line of its own.)\n";
  out += "\nRemoved lines by kind:\n";
  for (const KindRow& row : kKindRows) {
    out += "  ";
    out += CodeLabel(row.code);
    out += CodeLabel(row.code).size() == 1 ? " " : "";
    out += Column(tally.Removed(row.code), 9);
    out += "  ";
    out += row.what;
    out += '\n';
  }
  out += "Hard footer cuts that stopped at a postscript line, which stays: " +
         std::to_string(tally.stop_lines()) + "\n";
  std::int64_t kept = 0;
  std::string kinds;
  for (const KindRow& row : kKindRows) {
    if (tally.Kept(row.code) == 0) continue;
    kept += tally.Kept(row.code);
    kinds += kinds.empty() ? " (" : ", ";
    kinds += std::string(CodeLabel(row.code)) + " " + std::to_string(tally.Kept(row.code));
  }
  out += "Lines a content guard kept as the writer's text: " + std::to_string(kept) +
         (kinds.empty() ? "" : kinds + ")") + "\n";

  out += "\n== Removed lines by rule file and entry ==\n";
  out +=
      "A line that a hard header or hard footer cut took counts for the rule that started the "
      "cut. Blank lines and comments are no entries. Under each entry, its first 20 removals "
      "(a cut as one) and the lines a content guard kept from it.\n";
  for (const CatalogueList& list : catalogue.lists) {
    std::int32_t first_position = 1;
    for (const OriginPart& part : list.parts) {
      AppendFileTable(tally, catalogue, list, part, first_position, out);
      first_position += part.count;
    }
  }
}

}  // namespace quillet
