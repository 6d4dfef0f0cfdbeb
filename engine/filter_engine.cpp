#include "engine/filter_engine.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <type_traits>
#include <vector>

#include "parallel/parallel_for.h"
#include "storage/file_operations.h"
#include "storage/path_names.h"
#include "storage/program_home.h"
#include "text/trimming.h"

namespace quillet {
namespace {

// A rule file: its name in its directory and its fallback extension beside
// the executable.
struct RuleFileRow {
  RuleFile file;
  std::string_view base_name;
  std::string_view fallback_ext;
  bool user_dir;
};

// In the order in which the names are resolved.
constexpr RuleFileRow kRuleFileTable[] = {
    {RuleFile::kNamesData, "names.dat", ".nam", false},
    {RuleFile::kNamesUser, "names.usr", ".nmu", true},
    {RuleFile::kMacroData, "macro.dat", ".mcr", false},
    {RuleFile::kMacroUser, "macro.usr", ".mcu", true},
    {RuleFile::kLineRulesData, "filter.dat", ".flt", false},
    {RuleFile::kWholeRulesData, "filter2.dat", ".fl2", false},
    {RuleFile::kLineRulesUser, "filter.usr", ".fus", true},
    {RuleFile::kWholeRulesUser, "filter2.usr", ".fu2", true},
    {RuleFile::kHardHeaderData, "filter31.dat", ".f31", false},
    {RuleFile::kHardFooterData, "filter32.dat", ".f32", false},
    {RuleFile::kHardHeaderUser, "filter31.usr", ".u31", true},
    {RuleFile::kHardFooterUser, "filter32.usr", ".u32", true},
    {RuleFile::kSkipData, "skipdel.dat", ".sdl", false},
    {RuleFile::kSkipUser, "skipdel.usr", ".sdu", true},
};
static_assert(std::size(kRuleFileTable) == kRuleFileCount);

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// From this many entries in all, the lists are prepared side by side.
constexpr std::int64_t kParallelPrepareEntries = 20000;

// Blanks trimmed, a separator appended to a non-empty directory.
std::string NormalisedDir(std::string_view dir) { return AddBackslash(Trim(dir)); }

}  // namespace

void InitEngine(FilterEngine& engine, std::string_view data_dir, std::string_view user_dir,
                Messenger* messenger, std::string_view program_path) {
  engine.NamesLoaded = false;
  engine.RuleFileUnreadable = false;
  engine.DataRulesLoaded = false;
  engine.UserRulesLoaded = false;
  engine.MacrosLoaded = false;
  engine.SkipListLoaded = false;
  engine.DataDir = NormalisedDir(data_dir);
  engine.UserDir = NormalisedDir(user_dir);
  engine.Reporter = messenger;
  ReleaseEngine(engine);

  const std::string program = program_path.empty() ? HomeProgramPath() : std::string(program_path);
  const std::string program_dir = DirPart(program);
  std::string& data = engine.DataDir;
  if (data.empty()) {
    data = program_dir;
  } else if (!IsSeparator(data.front()) && DrivePart(data).empty()) {
    data = AddBackslash(program_dir + data);
  }
  if (engine.UserDir.empty()) engine.UserDir = data;

  for (const RuleFileRow& row : kRuleFileTable) {
    // Only a file that is not there falls back: one that is there but
    // cannot be read is reported as itself when it is loaded.
    RuleFileChoice choice = RuleFileChoices(engine, row.file, program);
    engine.OwnFileNames[static_cast<std::size_t>(row.file)] = choice.own;
    engine.FileNames[static_cast<std::size_t>(row.file)] =
        EntryExists(choice.own) ? std::move(choice.own) : std::move(choice.fallback);
  }
  SetLimits(engine, kDefaultMaxHeaderLines, kDefaultMaxFooterLines, kDefaultSensitivity,
            kDefaultPsList, kDefaultFilterFlags);
}

RuleFileChoice RuleFileChoices(const FilterEngine& engine, RuleFile file,
                               std::string_view program_path) {
  const std::string program = program_path.empty() ? ProgramPath() : std::string(program_path);
  const RuleFileRow& row = *std::find_if(std::begin(kRuleFileTable), std::end(kRuleFileTable),
                                         [file](const RuleFileRow& r) { return r.file == file; });
  return {(row.user_dir ? engine.UserDir : engine.DataDir) + std::string(row.base_name),
          ChangeExt(program, row.fallback_ext)};
}

CharsetOrder MessageCharsetOrder(const FilterEngine& engine) {
  return engine.ContentGuards ? CharsetOrder::kBytesFirst : CharsetOrder::kKludgeFirst;
}

SourceList ListOf(const FilterEngine& engine, RuleSource source) {
  switch (source) {
    case RuleSource::kHardHeaderRules:
      return {engine.HardHeaderRules.get(), &engine.HardHeaderOrigins};
    case RuleSource::kHardFooterRules:
      return {engine.HardFooterRules.get(), &engine.HardFooterOrigins};
    case RuleSource::kLineRules:
      return {engine.LineRules.get(), &engine.LineRulesOrigins};
    case RuleSource::kWholeRules:
      return {engine.WholeRules.get(), &engine.WholeRulesOrigins};
    case RuleSource::kNames:
      return {engine.NamesList.get(), &engine.NamesOrigins};
    case RuleSource::kNone:
      break;
  }
  return {};
}

void SetLimits(FilterEngine& engine, std::int32_t max_header_lines, std::int32_t max_footer_lines,
               std::uint8_t sensitivity, std::string_view ps_list, FilterFlags flags) {
  engine.MaxHeaderLines = max_header_lines;
  engine.MaxFooterLines = max_footer_lines;
  engine.Sensitivity = sensitivity;
  engine.PsList = ps_list;
  engine.PassFlags = flags;
}

void PrepareLists(FilterEngine& engine) {
  // The lists are independent of each other: large ones are prepared side
  // by side, each on a thread of its own.
  std::vector<std::function<void()>> tasks;
  std::int64_t entries = 0;
  const auto prepare = [&](auto& prepared, const LineListVar& list) {
    using Set = typename std::remove_reference_t<decltype(prepared)>::element_type;
    if (list == nullptr) {
      prepared = nullptr;
      return;
    }
    entries += list->Count();
    tasks.emplace_back([&prepared, &list] { prepared = std::make_unique<Set>(list.get()); });
  };
  prepare(engine.PreparedNames, engine.NamesList);
  prepare(engine.PreparedSkipList, engine.SkipList);
  prepare(engine.PreparedLineRules, engine.LineRules);
  prepare(engine.PreparedWholeRules, engine.WholeRules);
  prepare(engine.PreparedHardHeaderRules, engine.HardHeaderRules);
  prepare(engine.PreparedHardFooterRules, engine.HardFooterRules);
  if (entries >= kParallelPrepareEntries) {
    RunTogether(tasks);
  } else {
    for (const std::function<void()>& task : tasks) task();
  }
}

void ReleaseEngine(FilterEngine& engine) {
  engine.SkipList.reset();
  engine.NamesList.reset();
  engine.HardFooterRules.reset();
  engine.HardHeaderRules.reset();
  engine.WholeRules.reset();
  engine.LineRules.reset();
  engine.PreparedSkipList.reset();
  engine.PreparedNames.reset();
  engine.PreparedHardFooterRules.reset();
  engine.PreparedHardHeaderRules.reset();
  engine.PreparedWholeRules.reset();
  engine.PreparedLineRules.reset();
  for (EntryOrigins* origins :
       {&engine.NamesOrigins, &engine.LineRulesOrigins, &engine.WholeRulesOrigins,
        &engine.HardHeaderOrigins, &engine.HardFooterOrigins}) {
    *origins = EntryOrigins();
  }
}

}  // namespace quillet
