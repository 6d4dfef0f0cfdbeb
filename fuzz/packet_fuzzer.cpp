// A packet of arbitrary bytes, read whole and streamed as saved text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "bases/base_file.h"
#include "bases/base_source.h"
#include "bases/packet_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quillet::MemoryBaseFile file(std::string(reinterpret_cast<const char*>(data), size));
  quillet::PacketFile packet("fuzz.pkt", file);
  if (packet.Open() != 0) return 0;
  quillet::BaseSource source(packet, {});
  char buffer[4096];
  std::size_t got = 0;
  while (source.Read(buffer, sizeof buffer, got).ok() && got != 0) {
  }
  return 0;
}
