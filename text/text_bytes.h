// The bytes that have a meaning of their own in the program's text files.
#ifndef QUILLET_TEXT_TEXT_BYTES_H_
#define QUILLET_TEXT_TEXT_BYTES_H_

#include <string_view>

namespace quillet {

inline constexpr char kCr = '\r';
inline constexpr char kLf = '\n';
// The line end of the files the program makes and of console text.
inline constexpr std::string_view kCrLf = "\r\n";
// The first byte of the line that separates two messages.
inline constexpr char kFormFeed = '\f';
// The end-of-file mark of DOS: a trailing run of it pads a file.
inline constexpr char kCtrlZ = 26;

}  // namespace quillet

#endif  // QUILLET_TEXT_TEXT_BYTES_H_
