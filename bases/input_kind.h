// What an input is, told by its bytes: a JAM base (named by the path of its
// files without or with the extension .jhr, .jdt, .jdx or .jlr, in any
// letter case; its header file begins with the JAM signature), a folder of
// *.MSG files (a directory), a packet (a packet header followed by a packed
// message or the closing word), or else a text file of saved messages.
// Standard input is always a text file.
#ifndef QUILLET_BASES_INPUT_KIND_H_
#define QUILLET_BASES_INPUT_KIND_H_

#include <string>
#include <string_view>

namespace quillet {

enum class InputKind { kText, kJamBase, kMsgFolder, kPacket };

struct InputForm {
  InputKind kind = InputKind::kText;
  // A JAM base: the path of its files without the extension, and the
  // extensions' letter case ("jhr" or "JHR"); a folder or a packet: its path.
  std::string path;
  bool upper_extensions = false;
  // The area that the base's name gives: its file name upper-cased ("RU.
  // LINUX.CHAINIK" for ru.linux.chainik.jhr); empty for a packet.
  std::string area;
  // Why a name that points at a JAM base's files is none (its header file
  // lacks the signature); empty otherwise.
  std::string problem;
};

InputForm RecogniseInput(std::string_view name);

// The path of one of a JAM base's files: `form.path` with `extension`
// ("jhr", "jdt", "jdx") in the base's letter case.
std::string JamFileName(const InputForm& form, std::string_view extension);

}  // namespace quillet

#endif  // QUILLET_BASES_INPUT_KIND_H_
