// A JAM base of arbitrary bytes: the input is cut into the header, text and
// index files at two positions its first bytes give; every message is read
// and streamed as saved text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "bases/base_file.h"
#include "bases/base_source.h"
#include "bases/jam_base.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data) + 4, size - 4);
  const std::size_t a = (data[0] | (data[1] << 8U)) % (bytes.size() + 1);
  const std::size_t b = a + (data[2] | (data[3] << 8U)) % (bytes.size() - a + 1);
  // The header file always begins with the signature, so the messages are read.
  quillet::MemoryBaseFile header(std::string("JAM\0", 4) + bytes.substr(0, a));
  quillet::MemoryBaseFile text(bytes.substr(a, b - a));
  quillet::MemoryBaseFile index(bytes.substr(b));
  quillet::JamBase base("fuzz", "FUZZ", header, text, index);
  if (base.Open() != 0) return 0;
  quillet::BaseSource source(base, {});
  char buffer[4096];
  std::size_t got = 0;
  while (source.Read(buffer, sizeof buffer, got).ok() && got != 0) {
  }
  return 0;
}
