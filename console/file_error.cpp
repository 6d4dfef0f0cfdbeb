#include "console/file_error.h"

#include <string>

#include "ending/error_text.h"
#include "text/number_text.h"

namespace quillet {

void ShowFileError(Messenger& messenger, std::string_view what, std::string_view name,
                   ResultCode code) {
  std::string failure(what);
  failure += '"';
  failure += name;
  failure += "\" #";
  failure += RealToStr(code, 1);
  failure += '!';
  CutShort(failure);
  messenger.ShowError(failure);
  std::string text = "(" + ResultText(code) + ")";
  CutShort(text);
  messenger.ShowError(text);
}

}  // namespace quillet
