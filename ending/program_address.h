// Code addresses of the program's own instructions.
//
// A code offset is an instruction's distance from the executable's load
// address (the start of its first loaded segment). Reports show it as a code
// address, segment in the high 16 bits and offset in the low 16 bits, in the
// normalised form whose LinearAddress is the code offset itself: segment =
// code offset / 16, offset = code offset % 16, so "1A2B:0003" is code offset
// 1A2B3. Segment FFFF with offsets up to FFFF reaches linear 10FFEF.
//
// An executable whose code reaches beyond that is counted in units of 2, 4,
// 8 ... bytes (the code offset shifted right), the smallest unit that keeps
// all of its code below linear 10FFEF. LinearAddress then still orders code
// addresses as their code offsets, which the map lookup relies on. The fault
// path and the map file writer take the unit from the same figure, the end of
// the executable's code, so both count alike.
#ifndef QUILLET_CODE_MAP_PROGRAM_ADDRESS_H_
#define QUILLET_CODE_MAP_PROGRAM_ADDRESS_H_

#include <cstdint>

namespace quillet {

// The code address of an instruction outside the program's own code (in a
// shared library, or unknown): linear 10FFEF lies above every instruction
// of the program, so the map lookup finds no line for it.
inline constexpr std::uint32_t kOutsideProgram = 0xFFFFFFFF;

// The smallest shift that brings every code offset below `code_end` under
// linear 10FFEF.
int CodeUnitShift(std::uint64_t code_end);

// The code address of `code_offset` in an executable whose code ends at
// `code_end`; kOutsideProgram when `code_offset` is not below `code_end`.
// Never 0, which stands for "no error address".
std::uint32_t CodeAddressOf(std::uint64_t code_offset, std::uint64_t code_end);

}  // namespace quillet

#endif  // QUILLET_CODE_MAP_PROGRAM_ADDRESS_H_
