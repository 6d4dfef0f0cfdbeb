// Text between the program and the Win32 API: the program holds names and
// console text as bytes (UTF-8, or the console's code page where they are
// not valid UTF-8), the wide API takes UTF-16.
//
// Paths the program gets from the host use '/' as their separator, as every
// path of the program does; paths handed to the host get '\' (which the
// long-path form needs), and a path too long for the classic limit gets the
// "\\?\" prefix of its full form, so that deep directories work as well.
#ifndef QUILLET_PLATFORM_WIDE_TEXT_WINDOWS_H_
#define QUILLET_PLATFORM_WIDE_TEXT_WINDOWS_H_

#include <string>
#include <string_view>

namespace quillet::platform {

// Whether `bytes` is well-formed UTF-8 (no overlong forms, no surrogates).
bool IsValidUtf8(std::string_view bytes);

// `bytes` as UTF-16: UTF-8 when it is valid UTF-8, else in the console's
// input code page (the OEM code page without a console).
std::wstring WideFromName(std::string_view bytes);
// UTF-8 text as UTF-16; a malformed sequence becomes U+FFFD.
std::wstring WideFromUtf8(std::string_view utf8);
std::string Utf8FromWide(std::wstring_view wide);

// A name of the program as the host takes it.
std::wstring HostPath(std::string_view name);
// A path of the host as the program holds it: UTF-8, '/' separators, no
// "\\?\" prefix.
std::string ProgramPath(std::wstring_view host_path);

}  // namespace quillet::platform

#endif  // QUILLET_PLATFORM_WIDE_TEXT_WINDOWS_H_
