#include "testing/death_child.h"

#include <cstdlib>
#include <thread>

#include "console_seam/console_writer.h"
#include "ending/error_report.h"
#include "ending/exit_registry.h"
#include "platform/standard_streams.h"

namespace quillet::testing {
namespace {

class ErrorStreamSink final : public TextSink {
 public:
  void Write(std::string_view bytes) override { SayOnStandardError(bytes); }
};

}  // namespace

void StartLikeTheProgram() {
  // Never destroyed: the end uses it from an exit hook.
  static auto* sink = new ErrorStreamSink;
  BindOutput(sink);
  ExitRegistryStart();
  ErrorStart();
  (void)AddExitProcAt(&ErrorDone, 1, OnFault::kRun);
  ErrorUseEnglish = true;
}

void SayOnStandardError(std::string_view text) {
  (void)platform::WriteStandard(platform::StandardStream::kError, text);
}

void EndIfHungAfter(std::chrono::seconds limit) {
  std::thread([limit] {
    std::this_thread::sleep_for(limit);
    std::_Exit(kHungChild);
  }).detach();
}

}  // namespace quillet::testing
