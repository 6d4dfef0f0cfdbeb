#include "run/program_texts.h"

#include <utility>

#include "console/messenger.h"
#include "console_seam/console_device.h"
#include "run/command_line.h"
#include "run/run_options.h"
#include "storage/program_home.h"
#include "text/short_text.h"
#include "text/shown_name.h"

namespace quillet {
namespace {

ProgramIdentity identity;

constexpr std::string_view kEngineName = "Quillet engine";
constexpr std::string_view kEngineVersion = "1.11";
constexpr std::string_view kEngineDate = "20000709";

}  // namespace

void SetProgramIdentity(std::string_view name, std::string_view version, std::string_view date) {
  identity.name = ShortText(name, 36);
  identity.version = ShortText(version, 12);
  identity.date = ShortText(date, 12);
}

const ProgramIdentity& Identity() { return identity; }

void ShowBanner(Messenger& messenger) {
  messenger.WriteLn("");
  Device().SetTextColor(kWhite);
  messenger.WriteLn(">>>  " + identity.name + ", v" + identity.version + " dd " + identity.date +
                    "  <<<");
  messenger.WriteLn("{ Using " + std::string(kEngineName) + ", v" + std::string(kEngineVersion) +
                    " dd " + std::string(kEngineDate) + " }");
  Device().SetTextColor(kLightGray);
  messenger.WriteLn("");
}

std::vector<std::string> HelpLines(HelpForm form) {
  std::vector<std::string> lines;
  if (form == HelpForm::kUnix) {
    lines = {"Usage: jestsift [OPTION]... INFILE [OUTFILE]",
             "  or:  jestsift [OPTION]... -o OUTFILE INFILE...",
             "Clean Fidonet echomail of what is not content.", ""};
  } else {
    lines = {"Run: JestSift.exe infile.ext [outfile.ext]"};
  }
  for (std::string& line : SwitchHelpLines(SwitchTable())) lines.push_back(std::move(line));
  lines.insert(lines.end(), {"", "", "You must have names.dat and filter.dat to work!",
                             "Russian \"H\" and \"p\" are changing to English!",
                             HomeDescription(form == HelpForm::kDos ? NameShownIn::kConsoleText
                                                                    : NameShownIn::kHostText),
                             ""});
  return lines;
}

std::vector<std::string> VersionLines() {
  return {"jestsift (" + identity.name + ") " + identity.version + ", " + identity.date,
          std::string(kEngineName) + " " + std::string(kEngineVersion) + ", " +
              std::string(kEngineDate),
          HomeDescription(NameShownIn::kHostText)};
}

void ShowHelp(Messenger& messenger) {
  Device().SetTextColor(kBlue);
  for (const std::string& line : HelpLines(HelpForm::kDos)) messenger.WriteLn(line);
  Device().SetTextColor(kLightGray);
}

void ShowAbout(Messenger& messenger) {
  Device().SetTextColor(kYellow);
  messenger.WriteLn("Quillet cleans Fidonet echomail of everything that is not content:");
  messenger.WriteLn("header and footer noise, greetings, tearlines and origin lines.");
  messenger.WriteLn("Its rules are plain lines of text in the .dat files of its home;");
  messenger.WriteLn("your own additions go into the .usr files of the same names.");
  messenger.WriteLn("Written and kept by the Quillet team.");
  messenger.WriteLn("Thank you for using this software!");
  Device().SetTextColor(kLightGray);
  messenger.WriteLn("");
}

}  // namespace quillet
