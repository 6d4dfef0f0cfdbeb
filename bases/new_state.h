// What --new remembers: for each base, known by its real path, the last
// message whose output was written, by its number and the fingerprint of
// its header (bases/stored_message.h). The state is one small file in the
// program's home, replaced whole each time it is saved (a new file beside
// it, renamed over it), so that a killed run leaves the old state or the
// new one. A save reads the file again first and changes only the bases
// this run marked, so that runs on other bases keep theirs; the read, the
// change and the replacement go under the advisory lock of a second file
// beside it (the state file itself is replaced, so its own lock would go
// with it), so that two runs that save at once never replace each other's
// marks.
//
// The file's lines: "NUMBER FINGERPRINT PATH", the number in decimal, the
// fingerprint in eight hexadecimal digits, the path with every byte below
// 33, '%' and byte 127 written as '%' and two hexadecimal digits; a line
// that begins with '#' is a comment. A line of another form is passed over
// and counted.
#ifndef QUILLET_BASES_NEW_STATE_H_
#define QUILLET_BASES_NEW_STATE_H_

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "storage/file_replacement.h"
#include "text/short_text.h"

namespace quillet {

struct BaseMark {
  std::uint32_t number = 0;
  std::uint32_t fingerprint = 0;
  bool operator==(const BaseMark&) const = default;
};

// The state file of the program's home ("jestsift.new"), and the file
// beside a state file whose lock guards its replacement ("jestsift.new.lock").
std::string HomeNewStateName();
std::string NewStateLockName(std::string_view state_name);

class NewState {
 public:
  // Reads the state file `name` (kept for Save); a missing file is an
  // empty state. 0 or the read's code.
  [[nodiscard]] ResultCode Load(std::string name);
  // The state file's name, as Load was given it.
  const std::string& Name() const { return name_; }
  // The lines of the file that could not be read.
  int BadLines() const { return bad_lines_; }

  std::optional<BaseMark> Find(std::string_view base) const;
  // Marks `base`; the mark goes to the file with the next Save.
  void Set(const std::string& base, BaseMark mark);
  // While saves are held, Save writes nothing and keeps the marks for the
  // first Save after: for a run whose output is put in place only at its
  // end, the marks of the messages written into it.
  void HoldSaves(bool held) { held_ = held; }
  // Whether a mark was set since the last Save.
  bool Changed() const { return !changed_.empty(); }

  // Writes the file anew under the lock: its marks as they are on disk
  // now, with this run's marks in place; Flush::kToDisk waits until it is on
  // the disk. 0 or the failed file operation's code; the marks then stay
  // for the next Save.
  [[nodiscard]] ResultCode Save(Flush flush = Flush::kToDisk);

  // The file's text for `marks`, and the marks of a file's text.
  static std::string Text(const std::map<std::string, BaseMark>& marks);
  static std::map<std::string, BaseMark> Parse(std::string_view text, int& bad_lines);

 private:
  // The read, change and replacement of Save, under the lock.
  ResultCode Replace(Flush flush);

  std::string name_;
  std::map<std::string, BaseMark> marks_;
  std::map<std::string, BaseMark> changed_;
  int bad_lines_ = 0;
  bool held_ = false;
};

}  // namespace quillet

#endif  // QUILLET_BASES_NEW_STATE_H_
