// The record is a few lines of text, "key value" each, so that a person who
// finds one left behind can read what it says:
//
//   quillet append record
//   process 1234
//   host mail-box
//   file 2049 1835311
//   from 1048576
//   to 2097152
#include "storage/append_record.h"

#include <charconv>
#include <vector>

#include "platform/process.h"
#include "storage/path_names.h"

namespace quillet {
namespace {

constexpr std::string_view kHeading = "quillet append record";
constexpr std::string_view kRecordEnd = ".quillet-append";
// A record is far smaller than this; anything larger is no record.
constexpr std::size_t kMostRecordBytes = 4096;

struct Record {
  std::uint64_t process = 0;
  std::string host;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t from = 0;
  std::uint64_t to = 0;
};

bool Number(std::string_view text, std::uint64_t& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

// The record in `text`; false for anything that is not one whole record
// (a record cut by a kill while it was written: its write had not begun).
bool Parse(std::string_view text, Record& record) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) return false;  // every line ends
    lines.push_back(text.substr(0, end));
    text.remove_prefix(end + 1);
  }
  if (lines.size() != 6 || lines[0] != kHeading) return false;
  const auto value = [&lines](std::size_t i, std::string_view key) -> std::string_view {
    const std::string_view line = lines[i];
    if (line.size() <= key.size() || !line.starts_with(key) || line[key.size()] != ' ') return {};
    return line.substr(key.size() + 1);
  };
  const std::string_view file = value(3, "file");
  const std::size_t blank = file.find(' ');
  record.host = std::string(value(2, "host"));
  return Number(value(1, "process"), record.process) && blank != std::string_view::npos &&
         Number(file.substr(0, blank), record.device) &&
         Number(file.substr(blank + 1), record.inode) && Number(value(4, "from"), record.from) &&
         Number(value(5, "to"), record.to) && record.from <= record.to;
}

// Whether the writer of `record` can still be at work: it ran on another
// host (which cannot be asked), or it runs here and is not this process.
bool WriterMayLive(const Record& record) {
  if (record.host != platform::HostName()) return true;
  if (record.process == platform::ProcessNumber()) return false;
  return platform::ProcessRuns(record.process);
}

}  // namespace

std::string AppendRecordName(std::string_view output) {
  const std::string dir = DirPart(output);
  return dir + "." + std::string(output.substr(dir.size())) + std::string(kRecordEnd);
}

std::int64_t RepairTornAppend(std::string_view output, platform::HostFile file) {
  const std::string name = AppendRecordName(output);
  std::string text;
  if (platform::ReadPrivateFile(name, kMostRecordBytes, text) != 0) return 0;
  Record record;
  const bool whole = Parse(text, record);
  if (whole && WriterMayLive(record)) return 0;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  const bool this_file = whole && platform::HostFileKey(file, device, inode) &&
                         device == record.device && inode == record.inode;
  std::int64_t cut = 0;
  if (this_file && platform::HostFileSize(file, size) == 0 && size > record.from &&
      size < record.to) {
    cut = platform::TruncateHostFile(file, record.from) == 0
              ? static_cast<std::int64_t>(size - record.from)
              : -1;
  }
  // A record that names another file (the output was replaced since) or
  // proves no tear is done with too; one whose cut failed stays for the
  // next try.
  if (cut >= 0) (void)platform::DeleteHostFile(name);
  return cut;
}

bool BeginAppendRecord(std::string_view output, platform::HostFile file, std::uint64_t size) {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t length = 0;
  if (!platform::HostFileKey(file, device, inode) || platform::HostFileSize(file, length) != 0) {
    return false;
  }
  std::string text(kHeading);
  text += "\nprocess " + std::to_string(platform::ProcessNumber());
  text += "\nhost " + platform::HostName();
  text += "\nfile " + std::to_string(device) + " " + std::to_string(inode);
  text += "\nfrom " + std::to_string(length);
  text += "\nto " + std::to_string(length + size) + "\n";
  return platform::WritePrivateFile(AppendRecordName(output), text) == 0;
}

void EndAppendRecord(std::string_view output) {
  (void)platform::DeleteHostFile(AppendRecordName(output));
}

std::string GroupedCount(std::uint64_t count) {
  std::string digits = std::to_string(count);
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

}  // namespace quillet
