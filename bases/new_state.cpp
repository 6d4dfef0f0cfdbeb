#include "bases/new_state.h"

#include <array>
#include <cstdio>

#include "platform/file_system.h"
#include "storage/path_names.h"
#include "storage/program_home.h"

namespace quillet {
namespace {

constexpr std::string_view kHeading =
    "# The last message filtered from each base with --new: number, fingerprint, base\n";
constexpr ResultCode kFileNotFound = 2;

bool Escaped(unsigned char c) { return c < 33 || c == '%' || c == 127; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool ParseNumber(std::string_view word, std::uint64_t most, int base, std::uint64_t& value) {
  if (word.empty() || word.size() > 10) return false;
  value = 0;
  for (const char c : word) {
    const int digit = HexValue(c);
    if (digit < 0 || digit >= base) return false;
    value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
  }
  return value <= most;
}

bool ParseLine(std::string_view line, std::string& base, BaseMark& mark) {
  const std::size_t first = line.find(' ');
  const std::size_t second = first == std::string_view::npos ? first : line.find(' ', first + 1);
  if (second == std::string_view::npos) return false;
  std::uint64_t number = 0;
  std::uint64_t fingerprint = 0;
  if (!ParseNumber(line.substr(0, first), 0xffffffffU, 10, number) || second - first != 9 ||
      !ParseNumber(line.substr(first + 1, 8), 0xffffffffU, 16, fingerprint)) {
    return false;
  }
  base.clear();
  const std::string_view path = line.substr(second + 1);
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (path[i] != '%') {
      if (Escaped(static_cast<unsigned char>(path[i]))) return false;
      base += path[i];
      continue;
    }
    if (i + 2 >= path.size() + 0 || HexValue(path[i + 1]) < 0 || HexValue(path[i + 2]) < 0) {
      return false;
    }
    base += static_cast<char>(HexValue(path[i + 1]) * 16 + HexValue(path[i + 2]));
    i += 2;
  }
  if (base.empty()) return false;
  mark = BaseMark{static_cast<std::uint32_t>(number), static_cast<std::uint32_t>(fingerprint)};
  return true;
}

}  // namespace

std::string HomeNewStateName() { return ChangeExt(HomeProgramPath(), ".new"); }

std::string NewStateLockName(std::string_view state_name) {
  return std::string(state_name) + ".lock";
}

std::string NewState::Text(const std::map<std::string, BaseMark>& marks) {
  std::string text(kHeading);
  for (const auto& [base, mark] : marks) {
    std::array<char, 32> head{};
    (void)std::snprintf(head.data(), head.size(), "%u %08x ", static_cast<unsigned>(mark.number),
                        static_cast<unsigned>(mark.fingerprint));
    text += head.data();
    for (const char c : base) {
      if (Escaped(static_cast<unsigned char>(c))) {
        std::array<char, 4> code{};
        (void)std::snprintf(code.data(), code.size(), "%%%02X", static_cast<unsigned char>(c));
        text += code.data();
      } else {
        text += c;
      }
    }
    text += '\n';
  }
  return text;
}

std::map<std::string, BaseMark> NewState::Parse(std::string_view text, int& bad_lines) {
  std::map<std::string, BaseMark> marks;
  bad_lines = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    std::string base;
    BaseMark mark;
    if (ParseLine(line, base, mark)) {
      marks[base] = mark;
    } else {
      ++bad_lines;
    }
  }
  return marks;
}

ResultCode NewState::Load(std::string name) {
  name_ = std::move(name);
  marks_.clear();
  bad_lines_ = 0;
  std::string text;
  const ResultCode code = platform::ReadWholeFile(name_, text);
  if (code == kFileNotFound) return 0;
  if (code != 0) return code;
  marks_ = Parse(text, bad_lines_);
  return 0;
}

std::optional<BaseMark> NewState::Find(std::string_view base) const {
  const auto found = marks_.find(std::string(base));
  if (found == marks_.end()) return std::nullopt;
  return found->second;
}

void NewState::Set(const std::string& base, BaseMark mark) {
  marks_[base] = mark;
  changed_[base] = mark;
}

ResultCode NewState::Save(Flush flush) {
  if (changed_.empty() || held_) return 0;
  platform::HostFile lock;
  ResultCode code =
      platform::OpenHostFile(NewStateLockName(name_), platform::HostOpen::kAppend, lock);
  if (code != 0) return code;
  code = platform::LockHostFile(lock);
  if (code == 0) {
    code = Replace(flush);
    platform::UnlockHostFile(lock);
  }
  const ResultCode close_code = platform::CloseHostFile(lock);
  return code != 0 ? code : close_code;
}

ResultCode NewState::Replace(Flush flush) {
  std::string text;
  ResultCode code = platform::ReadWholeFile(name_, text);
  if (code != 0 && code != kFileNotFound) return code;
  int bad_lines = 0;
  std::map<std::string, BaseMark> marks = Parse(text, bad_lines);
  for (const auto& [base, mark] : changed_) marks[base] = mark;
  platform::HostFile file;
  Replacement replacement;
  code = BeginReplacement(name_, file, replacement, Backup::kNone);
  if (code != 0) return code;
  code = platform::WriteHostFile(file, Text(marks));
  if (code != 0) {
    AbandonReplacement(file, replacement);
    return code;
  }
  code = FinishReplacement(file, replacement, flush);
  if (code == 0) changed_.clear();
  return code;
}

}  // namespace quillet
