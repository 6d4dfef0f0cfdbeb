// A stored message as a mail reader saves it into a text file: a
// separator line (a form feed alone), the reader's header block, the
// message's control lines and text, each line ending with CR LF.
//
//   = RU.LINUX.CHAINIK =====================...   (the area, '=' up to 79)
//    From : Denis Chernayev                     2:5030/830.57    19 Apr 12  19:51:02
//    To   : Kostya Pakhomov
//    Subj : Test
//   ==========================================...   (79 '=')
//
// The sender's name is padded to 35 columns and the address to 16; the
// addressee's address follows the name only when the base gives one (a
// netmail). A message without an area is shown as NETMAIL. The sender's
// address is the base's, else the address of the text's last origin line,
// else that of its MSGID.
//
// Below the block come the control lines the base keeps apart from the
// text (as the lines they stand for), the text's lines as stored (at CR,
// LF or CR LF; the end of its last line makes no empty line), then the
// SEEN-BY, PATH and Via lines kept apart. A line never breaks inside a
// field: a CR or LF in a name or a kept control line stands as a blank. A
// text line that begins with a form feed gets a blank in front of it, so
// that it stays a line of its message rather than open another.
#ifndef QUILLET_BASES_HEADER_BLOCK_H_
#define QUILLET_BASES_HEADER_BLOCK_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "bases/stored_message.h"

namespace quillet {

// Appends `message` as a reader saves it to `out`.
void AppendSavedMessage(const StoredMessage& message, std::string& out);

// The address in the text's last origin line (" * Origin: ... (2:5030/830.57)"),
// else the first word of its MSGID when it reads as an address; empty when
// neither gives one.
std::string TextAddress(const StoredMessage& message);

// A time stamp of seconds since 1970 (taken as the local time it stands
// for, as JAM keeps it) in the form of a stored message: "19 Apr 12  19:51:02".
std::string StoredDate(std::uint32_t seconds);

// A network address from its numbers: "2:5030/830" or "2:5030/830.57".
std::string FtnAddress(unsigned zone, unsigned net, unsigned node, unsigned point);

}  // namespace quillet

#endif  // QUILLET_BASES_HEADER_BLOCK_H_
