#include "bases/input_kind.h"

#include <array>

#include "bases/base_file.h"
#include "bases/packet_file.h"
#include "platform/file_system.h"
#include "text/shown_name.h"

namespace quillet {
namespace {

constexpr std::string_view kStandardInput = "-";
constexpr std::string_view kJamSignature("JAM\0", 4);
constexpr std::size_t kSniffBytes = 64;
constexpr std::array<std::string_view, 4> kJamExtensions = {"jhr", "jdt", "jdx", "jlr"};

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string UpperAscii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = Upper(c);
  return upper;
}

// The file name of `path` without its folders.
std::string_view FileNamePart(std::string_view path) {
  while (!path.empty() && (path.back() == '/' || path.back() == '\\')) path.remove_suffix(1);
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The first bytes of the regular file `name`; empty when it cannot be read.
std::string FirstBytes(const std::string& name) {
  HostBaseFile file;
  std::string bytes;
  if (file.Open(name) != 0 || ReadBytesAt(file, 0, kSniffBytes, bytes) != 0) bytes.clear();
  return bytes;
}

// Whether `name` ends with a JAM extension; `upper` tells its letter case.
bool HasJamExtension(std::string_view name, bool& upper) {
  if (name.size() < 5 || name[name.size() - 4] != '.') return false;
  const std::string_view extension = name.substr(name.size() - 3);
  for (const std::string_view jam : kJamExtensions) {
    if (UpperAscii(extension) == UpperAscii(jam)) {
      upper = extension[0] == Upper(extension[0]);
      return true;
    }
  }
  return false;
}

}  // namespace

std::string JamFileName(const InputForm& form, std::string_view extension) {
  return form.path + "." + (form.upper_extensions ? UpperAscii(extension) : std::string(extension));
}

InputForm RecogniseInput(std::string_view name) {
  InputForm form;
  const std::string path(name);
  if (name.empty() || name == kStandardInput) return form;
  if (platform::IsDirectory(path)) {
    form.kind = InputKind::kMsgFolder;
    form.path = path;
    form.area = UpperAscii(FileNamePart(path));
    return form;
  }
  // A JAM base by the path of one of its files, or by its path alone.
  InputForm jam;
  jam.kind = InputKind::kJamBase;
  bool upper = false;
  if (HasJamExtension(name, upper)) {
    jam.path = path.substr(0, path.size() - 4);
    jam.upper_extensions = upper;
    // The header file may have the other letter case than the one named.
    for (const bool header_upper : {upper, !upper}) {
      jam.upper_extensions = header_upper;
      const std::string header = JamFileName(jam, "jhr");
      if (!platform::IsReadableFile(header)) continue;
      jam.area = UpperAscii(FileNamePart(jam.path));
      if (!FirstBytes(header).starts_with(kJamSignature)) {
        jam.problem =
            "\"" + ShownFileName(header) + "\" is no JAM header file: it lacks the JAM signature";
      }
      return jam;
    }
  } else if (!platform::EntryExists(path)) {
    jam.path = path;
    for (const bool header_upper : {false, true}) {
      jam.upper_extensions = header_upper;
      const std::string header = JamFileName(jam, "jhr");
      if (platform::IsReadableFile(header) && FirstBytes(header).starts_with(kJamSignature)) {
        jam.area = UpperAscii(FileNamePart(jam.path));
        return jam;
      }
    }
  }
  if (platform::IsReadableFile(path) && LooksLikePacket(FirstBytes(path))) {
    form.kind = InputKind::kPacket;
    form.path = path;
  }
  return form;
}

}  // namespace quillet
