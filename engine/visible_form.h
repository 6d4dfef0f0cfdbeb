// A message line as a reader sees it on the screen.
//
// Captures of a BBS session keep the colour sequences the board sent
// ("ESC[37m--- RiBBS v2.10"), often without their ESC byte ("[36mMessage #
// 4033"), and some readers pad their header lines with blanks to 80
// columns. Neither shows: the visible form of a line is the line without
// its colour sequences and without its trailing blanks. With the content
// guards on, every test of the passes looks at the visible form, while the
// line is written out with all its bytes.
//
// A colour sequence is an ESC, '[', parameters (digits and ';') and a final
// byte from '@' to '~' (any control sequence of a terminal: none of them
// shows), or, without the ESC, '[', one to three groups of one to three
// digits separated by ';', and 'm' ("[36m", "[1;37m").
#ifndef QUILLET_ENGINE_VISIBLE_FORM_H_
#define QUILLET_ENGINE_VISIBLE_FORM_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace quillet {

// Whether the visible form of `line` differs from the line: it holds a
// colour sequence or ends in a blank (space or TAB).
bool HasHiddenBytes(std::string_view line);

// Makes the `size` bytes at `text` their visible form, in place; returns its
// size (never more than `size`).
std::size_t MakeVisible(char* text, std::size_t size);

std::string VisibleForm(std::string_view line);

}  // namespace quillet

#endif  // QUILLET_ENGINE_VISIBLE_FORM_H_
