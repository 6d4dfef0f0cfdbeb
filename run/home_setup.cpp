#include "run/home_setup.h"

#include "console/messenger.h"
#include "ending/error_text.h"
#include "storage/file_replacement.h"
#include "storage/home_seeding.h"
#include "storage/program_home.h"

namespace quillet {

void MakeHomeOnFirstUse(Messenger& messenger) {
  const ProgramHome& home = Home();
  const HomeMaking making = MakeHome(home);
  switch (making.outcome) {
    case HomeMade::kExisted:
      if (!home.looked_in.empty()) {
        messenger.ShowInfo("No rule files beside the program or in " + home.looked_in +
                           ": put them into " + home.dir);
      }
      // What a killed run left of its settings' write-back goes.
      RemoveAbandonedFilesOnce(home.dir);
      return;
    case HomeMade::kMade:
      if (making.files_copied > 0) {
        messenger.ShowInfo("Made the home " + home.dir + " with the sample rules of " +
                           home.sample_dir);
      } else {
        messenger.ShowInfo("Made the home " + home.dir);
      }
      return;
    case HomeMade::kNoBase:
      ReportHomeBaseMissing();
      return;
    case HomeMade::kFailed:
      if (!home.sample_dir.empty() && making.failed_name.starts_with(home.sample_dir)) {
        messenger.ShowError("Cannot read the sample rules " + making.failed_name + " (" +
                            ErrorText(making.code) + ")");
      } else {
        ReportHomeUnwritable(making.code);
      }
      return;
  }
}

}  // namespace quillet
