// A *.MSG file of arbitrary bytes: its header and text taken, the message
// written as saved text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "bases/header_block.h"
#include "bases/msg_folder.h"
#include "bases/stored_message.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  quillet::StoredMessage message;
  if (!quillet::MsgFolder::ParseMessage(bytes, 2, message)) return 0;
  std::string saved;
  quillet::AppendSavedMessage(message, saved);
  (void)quillet::HeaderFingerprint(message);
  return 0;
}
