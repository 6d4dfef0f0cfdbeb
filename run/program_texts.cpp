#include "run/program_texts.h"

#include "console/messenger.h"
#include "support/console_device.h"
#include "support/short_text.h"

namespace quillet {
namespace {

ProgramIdentity identity;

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
  messenger.WriteLn("{ Using Quillet engine, v1.11 dd 20000709 }");
  Device().SetTextColor(kLightGray);
  messenger.WriteLn("");
}

void ShowHelp(Messenger& messenger) {
  Device().SetTextColor(kBlue);
  messenger.WriteLn("Run: JestSift.exe infile.ext [outfile.ext]");
  messenger.WriteLn("/?, /Help       - show this help and exit");
  messenger.WriteLn("/A, /About      - some words about author");
  messenger.WriteLn("");
  messenger.WriteLn("");
  messenger.WriteLn("You must have names.dat and filter.dat to work!");
  messenger.WriteLn("Russian \"H\" and \"p\" are changing to English!");
  messenger.WriteLn("");
  Device().SetTextColor(kLightGray);
}

void ShowAbout(Messenger& messenger) {
  Device().SetTextColor(kYellow);
  messenger.WriteLn("Quillet cleans Fidonet echomail of everything that is not content:");
  messenger.WriteLn("header and footer noise, greetings, tearlines and origin lines.");
  messenger.WriteLn("Its rules are plain lines of text in the .dat files beside it;");
  messenger.WriteLn("your own additions go into the .usr files of the same names.");
  messenger.WriteLn("Written and kept by the Quillet team.");
  messenger.WriteLn("Thank you for using this software!");
  Device().SetTextColor(kLightGray);
  messenger.WriteLn("");
}

}  // namespace quillet
