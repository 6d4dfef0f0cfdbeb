#include "console/file_error.h"

#include <cstdlib>
#include <string>

#include "ending/error_text.h"
#include "platform/file_system.h"
#include "text/number_text.h"
#include "text/shown_name.h"

namespace quillet {
namespace {

constexpr std::string_view kFile = "file ";
constexpr ResultCode kAccessDenied = 5;

std::string Quoted(std::string_view name) { return "\"" + ShownFileName(name) + "\""; }

}  // namespace

void ShowFileError(Messenger& messenger, std::string_view what, std::string_view name,
                   ResultCode code, std::string_view also_name) {
  std::string failure;
  if (name.empty() || name == "-") {
    // "Error reading file " becomes "Error reading standard input".
    if (what.ends_with(kFile)) what.remove_suffix(kFile.size());
    failure = std::string(what) +
              (what.starts_with("Error reading") ? "standard input" : "standard output");
  } else {
    failure = std::string(what) + Quoted(name);
    if (!also_name.empty()) failure += " or " + Quoted(also_name);
  }
  failure += " #";
  failure += RealToStr(code, 1);
  failure += '!';
  CutShort(failure);
  messenger.ShowError(failure);
  const bool directory =
      std::abs(code) == kAccessDenied && !name.empty() && platform::IsDirectory(name);
  std::string text = "(" + (directory ? DirectoryText() : ResultText(code)) + ")";
  CutShort(text);
  messenger.ShowError(text);
}

}  // namespace quillet
