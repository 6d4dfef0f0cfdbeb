// The texts of the system's error codes.
//
// One number space: 1-18 operating-system errors, 100-106 file errors,
// 150-162 device errors, 200-216 run-time errors, 900-908 item-list errors,
// 1000-1050 and 1101-1107 held for a memory manager and a window manager.
// The texts are in code page 866, Russian, or English when the console's
// user reads another language (ErrorTextsInEnglish).
#ifndef QUILLET_ENDING_ERROR_TEXT_H_
#define QUILLET_ENDING_ERROR_TEXT_H_

#include <cstdint>
#include <string>

namespace quillet {

// The last XMS error code; 0 means none. Code 1050's text names it.
extern std::uint8_t LastXmsError;
// Whether the texts are English; false (the default) gives the Russian.
extern bool ErrorTextsInEnglish;

// The text of `code`; codes without a text give "Ошибка #" and the number.
std::string ErrorText(std::int16_t code);
// The text of a result code, which reads and writes return negated: the
// text of its absolute value.
std::string ResultText(std::int16_t code);
// The text of access denied to a directory that was given as a file.
std::string DirectoryText();

}  // namespace quillet

#endif  // QUILLET_ENDING_ERROR_TEXT_H_
