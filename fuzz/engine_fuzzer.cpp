// Fuzzes the filter engine: arbitrary rule, names and skip files, loaded as
// the program loads them, and an arbitrary message filtered with them.
//
// The first five bytes are the limits: two bytes of pass flags (the low 16
// bits; the high ones stay clear; bit 15, which no pass reads, keeps the
// control lines, bit 9 turns the content guards on, and bits 13 and 14
// choose the charset of a message that
// shows none: code page 866, KOI8-R, UTF-8, code page 866), the sensitivity, the max header and the
// max footer lines (a signed byte each; -128 and 127 stand for the smallest and the largest 32-bit
// number). The rest is cut at each two-byte marker 0x00 0x01 into the files filter.dat,
// filter2.dat, filter31.dat, filter32.dat, names.dat, names.usr, skipdel.dat and the message; a
// file whose part is empty or absent is missing (an empty file reads as no lines, as a missing one
// does, and the unit tests cover both). Every line left must be a line of the message, in order,
// and filtering a copy must leave what filtering in place leaves. No control line is left unless
// they are kept, and with kLogDeletions the reports account for every line removed. A message in
// UTF-8 or KOI8-R must lose what the cp866 forms of its lines lose as a
// code page 866 message, with the same removal lines, each reporting a line
// of the message itself. The lists must find the same when they look from
// the word starts byte by byte and when the automaton reads every byte.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/messenger.h"
#include "console_seam/console_writer.h"
#include "engine/filter_engine.h"
#include "engine/line_kind.h"
#include "engine/message_charset.h"
#include "engine/removal_log.h"
#include "fuzz/fuzz_files.h"
#include "lists/line_list.h"
#include "storage/text_file.h"
#include "text/charset_convert.h"

namespace {

using quillet::LineListVar;

constexpr const char* kFiles[] = {"filter.dat", "filter2.dat", "filter31.dat", "filter32.dat",
                                  "names.dat",  "names.usr",   "skipdel.dat",  "message.txt"};

class QuietMessenger final : public quillet::Messenger {
 public:
  QuietMessenger() : Messenger(false, false) {}
  void ShowError(std::string_view text) override { errors += text.size(); }
  std::size_t errors = 0;
};

// Writes the removal lines as the console does, counts the lines reported
// and keeps each removal line in code page 866 with the line it reports.
class CountingRemovals final : public quillet::RemovalSink {
 public:
  void Report(const quillet::RemovalEvent& event) override {
    console.Report(event);
    lines += event.count;
    removal_lines.push_back(quillet::RemovalLogLine(event));
    reported.emplace_back(event.line);
  }
  quillet::ConsoleRemovalSink console;
  std::int64_t lines = 0;
  std::vector<std::string> removal_lines;
  std::vector<std::string> reported;
};

constexpr quillet::Charset kFallbacks[] = {quillet::Charset::kCp866, quillet::Charset::kKoi8r,
                                           quillet::Charset::kUtf8, quillet::Charset::kCp866};

const std::filesystem::path& Dir() { return quillet::fuzz::ScratchDir("quillet-engine-fuzz-"); }

void Check(bool condition) {
  if (!condition) std::abort();
}

std::int32_t Limit(std::uint8_t byte) {
  const auto value = static_cast<std::int8_t>(byte);
  if (value == std::numeric_limits<std::int8_t>::min()) {
    return std::numeric_limits<std::int32_t>::min();
  }
  if (value == std::numeric_limits<std::int8_t>::max()) {
    return std::numeric_limits<std::int32_t>::max();
  }
  return value;
}

std::vector<std::string_view> Lines(quillet::LineList& list) {
  std::vector<std::string_view> lines;
  for (std::int32_t i = 1; i <= list.Count(); ++i) lines.push_back(list.GetLine(i));
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  const auto flags = static_cast<quillet::FilterFlags>(data[0] | (data[1] << 8));
  const std::uint8_t sensitivity = data[2];
  const std::int32_t header = Limit(data[3]);
  const std::int32_t footer = Limit(data[4]);
  std::string_view rest(reinterpret_cast<const char*>(data) + 5, size - 5);

  quillet::fuzz::WriteFiles(rest, kFiles, Dir());

  quillet::fuzz::DiscardingSink sink;
  quillet::BindOutput(&sink);
  QuietMessenger messenger;
  quillet::FilterEngine engine;
  quillet::InitEngine(engine, Dir().string(), "", &messenger, (Dir() / "jestsift").string());
  quillet::SetLimits(engine, header, footer, sensitivity, quillet::kDefaultPsList, flags);
  engine.KeepControlLines = (flags & 0x8000) != 0;
  engine.ContentGuards = (flags & 0x0200) != 0;
  engine.DefaultCharset = kFallbacks[(flags >> 13) & 3];
  quillet::LoadAllRules(engine);

  LineListVar message;
  if (quillet::ReadLines((Dir() / "message.txt").string(), message) == 0) {
    const std::vector<std::string_view> input = Lines(*message);
    const std::vector<std::string> input_text(input.begin(), input.end());
    const quillet::Charset message_charset = quillet::MessageCharset(
        *message, engine.DefaultCharset, quillet::MessageCharsetOrder(engine));
    LineListVar copy = quillet::ProcessMessage(engine, *message, quillet::InPlace::kNo);
    Check(copy != nullptr);
    Check(Lines(*message) == input);
    CountingRemovals removals;
    (void)quillet::ProcessMessage(engine, *message, quillet::InPlace::kYes, removals);
    const std::vector<std::string_view> left = Lines(*message);
    Check(Lines(*copy) == left);
    if ((flags & quillet::kLogDeletions) != 0) {
      Check(removals.lines == static_cast<std::int64_t>(input.size() - left.size()));
    }
    if (!engine.KeepControlLines) {
      for (const std::string_view line : left) Check(!quillet::IsControlLine(line));
    }
    // Every line left is an input line, in the input's order.
    std::size_t at = 0;
    for (const std::string_view line : left) {
      while (at < input.size() && input[at] != line) ++at;
      Check(at < input.size());
      ++at;
    }
    for (const std::string& line : removals.reported) {
      Check(line.empty() || std::find(input.begin(), input.end(), line) != input.end());
    }
    // The looks from word starts, byte by byte, and the automaton over every
    // byte must leave the same lines with the same removal lines.
    for (const quillet::MatchPath path :
         {quillet::MatchPath::kScalarWordStarts, quillet::MatchPath::kFullScan}) {
      LineListVar other;
      quillet::NewList(other);
      for (const std::string& line : input_text) other->AddLine(line);
      quillet::FirstOccurrences scan(path);
      CountingRemovals other_removals;
      (void)quillet::ProcessMessage(std::as_const(engine), scan, *other, quillet::InPlace::kYes,
                                    other_removals);
      Check(Lines(*other) == left);
      Check(other_removals.removal_lines == removals.removal_lines);
    }

    // The cp866 forms as a message of their own, unless they name or show
    // a charset themselves.
    if (message_charset != quillet::Charset::kCp866) {
      LineListVar forms;
      quillet::NewList(forms);
      for (const std::string_view line : input) {
        forms->AddLine(quillet::Cp866Form(line, message_charset));
      }
      engine.DefaultCharset = quillet::Charset::kCp866;
      if (quillet::MessageCharset(*forms, quillet::Charset::kCp866,
                                  quillet::MessageCharsetOrder(engine)) ==
          quillet::Charset::kCp866) {
        CountingRemovals form_removals;
        (void)quillet::ProcessMessage(engine, *forms, quillet::InPlace::kYes, form_removals);
        Check(form_removals.removal_lines == removals.removal_lines);
        Check(static_cast<std::size_t>(forms->Count()) == left.size());
        for (std::size_t i = 0; i < left.size(); ++i) {
          Check(forms->GetLine(static_cast<std::int32_t>(i + 1)) ==
                quillet::Cp866Form(left[i], message_charset));
        }
      }
    }
  }
  quillet::ReleaseEngine(engine);
  quillet::BindOutput(nullptr);
  return 0;
}
