// Test support of bases/: the fixtures that a real tosser made
// (fixtures/make_fixtures.sh), read whole, and bases built in memory.
#ifndef QUILLET_BASES_BASE_TEST_FIXTURE_H_
#define QUILLET_BASES_BASE_TEST_FIXTURE_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bases/base_source.h"
#include "bases/input_kind.h"
#include "bases/stored_message.h"

namespace quillet::testing {

// The folder of the tossed fixtures: $QUILLET_BASE_FIXTURES when set (a set
// made anew), else bases/fixtures of the source tree; ends with '/'.
std::string BaseFixtureDir();
// The paths of the echo's three forms in `dir`.
std::string FixtureJam(const std::string& dir);
std::string FixtureFolder(const std::string& dir);
std::string FixturePacket(const std::string& dir);

struct ReadBase {
  ResultCode open_code = 0;
  std::vector<StoredMessage> messages;
  std::vector<Damage> damages;
  ResultCode failed = 0;
};
// Every message of `reader` to its end.
ReadBase ReadWhole(BaseReader& reader);
// Recognises and reads the input `name` whole.
ReadBase ReadInput(const std::string& name);

// The saved text that a source over `reader` streams, and its notes.
std::string StreamText(BaseReader& reader, const Selection& selection = {},
                       std::vector<SourceNote>* notes = nullptr);

// The lines of `text` at CR LF, CR or LF.
std::vector<std::string> SplitLines(std::string_view text);
// Whether a line is a control line of a message: a kludge (byte 1 first)
// or a SEEN-BY line.
bool IsControl(std::string_view line);

// A JAM base in memory, laid out as the JAM files are.
struct JamMessageSpec {
  std::string from = "Ann Smith";
  std::string to = "All";
  std::string subject = "Hello";
  std::string msgid = "2:5020/1 12345678";
  std::string text = "Hello there\rBye\r";
  std::uint32_t attribute = 0x01000000U;  // echomail
  std::uint32_t written = 1334865062U;    // 19 Apr 12  19:51:02
};
struct JamImage {
  std::string header;  // .jhr
  std::string text;    // .jdt
  std::string index;   // .jdx
};
JamImage MakeJam(const std::vector<JamMessageSpec>& messages, std::uint32_t base_number = 1);
// The offset of message `k` (0-based) in the header file of `image`.
std::uint32_t JamHeaderOffset(const JamImage& image, std::size_t k);

}  // namespace quillet::testing

#endif  // QUILLET_BASES_BASE_TEST_FIXTURE_H_
