#include "console/plain_console.h"

#include "console/console_start.h"
#include "platform/file_system.h"

namespace quillet {

void PlainDevice::ReadLine() {
  FlushConsole();
  platform::HostFile input;
  if (platform::OpenHostFile("", platform::HostOpen::kRead, input) != 0) return;
  char byte = 0;
  std::size_t got = 0;
  while (platform::ReadHostFile(input, &byte, 1, got) == 0 && got == 1 && byte != '\n') {
  }
}

PlainSink::PlainSink(platform::StandardStream stream, Charset charset)
    : stream_(stream),
      encoder_(charset, platform::IsTerminal(stream) ? ControlBytes::kShow : ControlBytes::kCaret) {
}

PlainSink::~PlainSink() { Flush(); }

void PlainSink::Write(std::string_view bytes) {
  encoder_.Append(pending_, bytes);
  Written();
}

void PlainSink::WriteParts(std::span<const TextPart> parts) {
  for (const TextPart& part : parts) encoder_.AppendIn(pending_, part.bytes, part.charset);
  Written();
}

void PlainSink::Prepare(std::span<const TextPart> parts, std::string& out) const {
  for (const TextPart& part : parts) encoder_.AppendIn(out, part.bytes, part.charset);
}

void PlainSink::WritePrepared(std::string_view bytes) {
  if (collecting_ && pending_.size() + bytes.size() < kFlushBytes) {
    pending_ += bytes;
    return;
  }
  // Much at once goes out as it is, behind what was collected before it.
  Flush();
  (void)platform::WriteStandard(stream_, bytes);
}

void PlainSink::Written() {
  if (!collecting_ || pending_.size() >= kFlushBytes) Flush();
}

void PlainSink::Flush() {
  if (pending_.empty()) return;
  // Console writes report no failure.
  (void)platform::WriteStandard(stream_, pending_);
  pending_.clear();
}

void PlainSink::SetCollecting(bool on) {
  collecting_ = on;
  if (!on) Flush();
}

}  // namespace quillet
