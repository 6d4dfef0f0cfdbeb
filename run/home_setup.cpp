#include "run/home_setup.h"

#include "console/file_error.h"
#include "console/messenger.h"
#include "ending/error_text.h"
#include "platform/locale.h"
#include "storage/file_replacement.h"
#include "storage/home_seeding.h"
#include "storage/program_home.h"
#include "text/charset.h"
#include "text/shown_name.h"

namespace quillet {

SeedForm SeedFormOf(std::string_view codeset) {
  Charset charset = Charset::kCp866;
  if (CharsetByName(codeset, charset)) {
    return charset == Charset::kUtf8 ? SeedForm::kUtf8Lf : SeedForm::kAsInstalled;
  }
  // Plain ASCII, the C and POSIX locales: today's tools there write UTF-8.
  return codeset.empty() || codeset == "ANSI_X3.4-1968" || codeset == "ASCII" ||
                 codeset == "US-ASCII"
             ? SeedForm::kUtf8Lf
             : SeedForm::kAsInstalled;
}

void MakeHomeOnFirstUse(Messenger& messenger) {
  const ProgramHome& home = Home();
  const HomeMaking making = MakeHome(home, SeedFormOf(platform::LocaleCodeset()));
  switch (making.outcome) {
    case HomeMade::kExisted:
      if (!home.looked_in.empty()) {
        messenger.ShowInfo("No rule files beside the program or in " +
                           ShownFileName(home.looked_in) + ": put them into " +
                           ShownFileName(home.dir));
      }
      // What a killed run left of its settings' write-back goes.
      RemoveAbandonedFilesOnce(home.dir);
      return;
    case HomeMade::kMade:
      if (making.files_copied > 0) {
        messenger.ShowInfo("Made the home " + ShownFileName(home.dir) +
                           " with the sample rules of " + ShownFileName(home.sample_dir));
      } else {
        messenger.ShowInfo("Made the home " + ShownFileName(home.dir));
      }
      return;
    case HomeMade::kNoBase:
      ReportHomeBaseMissing();
      return;
    case HomeMade::kFailed:
      if (!home.sample_dir.empty() && making.failed_name.starts_with(home.sample_dir)) {
        messenger.ShowError("Cannot read the sample rules " + ShownFileName(making.failed_name) +
                            " (" + ErrorText(making.code) + ")");
      } else {
        ReportHomeUnwritable(making.code);
      }
      return;
  }
}

}  // namespace quillet
