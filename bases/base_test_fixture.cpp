#include "bases/base_test_fixture.h"

#include <cstdlib>

#include "bases/base_file.h"
#include "bases/le_fields.h"
#include "bases/opened_base.h"
#include "testing/program_runner.h"

namespace quillet::testing {
namespace {

void PutLe32(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xffU);
}

void AddLe32(std::string& bytes, std::uint32_t value) {
  bytes.append(4, '\0');
  PutLe32(bytes, bytes.size() - 4, value);
}

void AddSubfield(std::string& bytes, std::uint16_t id, std::string_view data) {
  bytes += static_cast<char>(id & 0xffU);
  bytes += static_cast<char>(id >> 8U);
  bytes.append(2, '\0');
  AddLe32(bytes, static_cast<std::uint32_t>(data.size()));
  bytes += data;
}

}  // namespace

std::string BaseFixtureDir() {
  if (const char* dir = std::getenv("QUILLET_BASE_FIXTURES"); dir != nullptr && *dir != '\0') {
    return std::string(dir) + "/";
  }
  return SourceDir() + "/bases/fixtures/";
}

std::string FixtureJam(const std::string& dir) { return dir + "jam/ru.linux.chainik"; }
std::string FixtureFolder(const std::string& dir) { return dir + "msg/ru.linux.chainik"; }
std::string FixturePacket(const std::string& dir) { return dir + "pkt/ru.linux.chainik.pkt"; }

ReadBase ReadWhole(BaseReader& reader) {
  ReadBase read;
  for (;;) {
    StoredMessage message;
    Damage damage;
    ResultCode code = 0;
    const ReadOutcome outcome = reader.Next(message, damage, code);
    if (outcome == ReadOutcome::kEnd) break;
    if (outcome == ReadOutcome::kFailed) {
      read.failed = code;
      break;
    }
    if (outcome == ReadOutcome::kDamaged) {
      read.damages.push_back(damage);
    } else {
      read.messages.push_back(std::move(message));
    }
  }
  return read;
}

ReadBase ReadInput(const std::string& name) {
  OpenedBase base;
  std::string failed;
  ReadBase read;
  read.open_code = base.Open(RecogniseInput(name), failed);
  if (read.open_code != 0) return read;
  return ReadWhole(base.Reader());
}

std::string StreamText(BaseReader& reader, const Selection& selection,
                       std::vector<SourceNote>* notes) {
  BaseSource source(reader, selection);
  std::string text;
  char buffer[4096];
  for (;;) {
    std::size_t got = 0;
    if (!source.Read(buffer, sizeof buffer, got).ok() || got == 0) break;
    text.append(buffer, got);
  }
  if (notes != nullptr) source.TakeNotes(*notes);
  return text;
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", at);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(at));
      break;
    }
    lines.emplace_back(text.substr(at, end - at));
    at = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
  }
  return lines;
}

bool IsControl(std::string_view line) {
  return line.starts_with('\x01') || line.starts_with("SEEN-BY:");
}

JamImage MakeJam(const std::vector<JamMessageSpec>& messages, std::uint32_t base_number) {
  JamImage image;
  image.header.assign(1024, '\0');
  image.header.replace(0, 4, std::string_view("JAM\0", 4));
  PutLe32(image.header, 8, 1);  // the modification counter
  PutLe32(image.header, 12, static_cast<std::uint32_t>(messages.size()));
  PutLe32(image.header, 20, base_number);
  std::uint32_t number = base_number;
  for (const JamMessageSpec& spec : messages) {
    std::string subfields;
    AddSubfield(subfields, 0, "2:5020/1");
    AddSubfield(subfields, 2, spec.from);
    AddSubfield(subfields, 3, spec.to);
    AddSubfield(subfields, 6, spec.subject);
    if (!spec.msgid.empty()) AddSubfield(subfields, 4, spec.msgid);
    AddSubfield(subfields, 2000, "CHRS: CP866 2");
    AddSubfield(subfields, 2001, "5020/1 2");
    AddSubfield(subfields, 2002, "5020/1");
    const auto at = static_cast<std::uint32_t>(image.header.size());
    std::string header("JAM\0", 4);
    header += std::string("\x01\0\0\0", 4);  // revision 1, reserved word
    AddLe32(header, static_cast<std::uint32_t>(subfields.size()));
    for (int i = 0; i < 6; ++i) AddLe32(header, 0);  // times read, CRCs, links
    AddLe32(header, spec.written);
    AddLe32(header, 0);
    AddLe32(header, 0);
    AddLe32(header, number++);
    AddLe32(header, spec.attribute);
    AddLe32(header, 0);
    AddLe32(header, static_cast<std::uint32_t>(image.text.size()));
    AddLe32(header, static_cast<std::uint32_t>(spec.text.size()));
    AddLe32(header, 0xffffffffU);
    AddLe32(header, 0);
    image.header += header + subfields;
    image.text += spec.text;
    AddLe32(image.index, 0);
    AddLe32(image.index, at);
  }
  return image;
}

std::uint32_t JamHeaderOffset(const JamImage& image, std::size_t k) {
  return Le32(image.index, k * 8 + 4);
}

}  // namespace quillet::testing
