// Letter case in code page 866 and single-byte replacement.
//
// Only the letters change case: Latin a-z, Cyrillic а-п (0xA0-0xAF), р-я
// (0xE0-0xEF) and ё (0xF1) and their capitals. Pseudographics, the further
// letters 0xF2-0xF7 and every other byte keep their value. Every
// case-insensitive comparison of the system compares UpperStr forms.
#ifndef QUILLET_SUPPORT_TEXT_CASE_H_
#define QUILLET_SUPPORT_TEXT_CASE_H_

#include <span>
#include <string>
#include <string_view>

namespace quillet {

char UpperChar(char byte);
char LowerChar(char byte);
// True when UpperChar leaves the byte unchanged: false only for lower-case
// letters.
bool IsUpperChar(char byte);

std::string UpperStr(std::string_view text);
std::string LowerStr(std::string_view text);
void UpperInPlace(std::span<char> text);
void LowerInPlace(std::span<char> text);

// Every `source` byte of the text replaced by `target`.
std::string ReplaceChar(std::string_view text, char source, char target);
// ReplaceChar for each (source, target) pair of `pairs`, read two bytes at a
// time in order; a last odd byte is ignored. A later pair also replaces what
// an earlier one produced.
std::string ReplaceCharPairs(std::string_view text, std::string_view pairs);
void ReplaceCharPairsInPlace(std::span<char> text, std::string_view pairs);

}  // namespace quillet

#endif  // QUILLET_SUPPORT_TEXT_CASE_H_
