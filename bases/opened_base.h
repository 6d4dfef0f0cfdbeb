// A base or a packet that an input names, opened for reading with its
// reader: the files of a JAM base, a *.MSG folder, a packet. Owns its files.
#ifndef QUILLET_BASES_OPENED_BASE_H_
#define QUILLET_BASES_OPENED_BASE_H_

#include <memory>
#include <string>

#include "bases/base_file.h"
#include "bases/input_kind.h"
#include "bases/stored_message.h"

namespace quillet {

class OpenedBase {
 public:
  OpenedBase() = default;
  OpenedBase(const OpenedBase&) = delete;
  OpenedBase& operator=(const OpenedBase&) = delete;

  // Opens the base of `form` (not a text file). 0, or the code of the
  // failed open (2 file not found, 106 no JAM base or no packet, ...), and
  // then `failed_name` names the file that failed.
  [[nodiscard]] ResultCode Open(const InputForm& form, std::string& failed_name);

  BaseReader& Reader() { return *reader_; }
  // The base as --new knows it: the real path of its header file, folder or
  // packet.
  const std::string& Key() const { return key_; }

 private:
  HostBaseFile header_;
  HostBaseFile text_;
  HostBaseFile index_;
  std::unique_ptr<BaseReader> reader_;
  std::string key_;
};

}  // namespace quillet

#endif  // QUILLET_BASES_OPENED_BASE_H_
