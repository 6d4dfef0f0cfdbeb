#include "ending/program_address.h"

#include "ending/code_address.h"

namespace quillet {
namespace {

constexpr std::uint64_t kLinearLimit = LinearAddress(kOutsideProgram);  // 10FFEF
constexpr std::uint32_t kLastSegment = 0xFFFF;

}  // namespace

int CodeUnitShift(std::uint64_t code_end) {
  int shift = 0;
  // Code offsets run up to code_end - 1; the last one must stay below the
  // linear value of kOutsideProgram.
  while (code_end > 0 && ((code_end - 1) >> shift) >= kLinearLimit) ++shift;
  return shift;
}

std::uint32_t CodeAddressOf(std::uint64_t code_offset, std::uint64_t code_end) {
  if (code_offset >= code_end) return kOutsideProgram;
  const std::uint64_t linear = code_offset >> CodeUnitShift(code_end);
  std::uint64_t segment = linear >> 4;
  if (segment > kLastSegment) segment = kLastSegment;
  const std::uint64_t offset = linear - segment * 16;
  const auto address = static_cast<std::uint32_t>(segment << 16 | offset);
  // Offset 0 is the executable's header, never an instruction; the first
  // unit of a scaled executable is kept apart from "no error" all the same.
  return address != 0 ? address : 1;
}

}  // namespace quillet
