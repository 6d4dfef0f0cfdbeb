#include "bases/opened_base.h"

#include "bases/jam_base.h"
#include "bases/msg_folder.h"
#include "bases/packet_file.h"
#include "platform/file_identity.h"

namespace quillet {

ResultCode OpenedBase::Open(const InputForm& form, std::string& failed_name) {
  ResultCode code = 0;
  switch (form.kind) {
    case InputKind::kJamBase: {
      const std::string names[] = {JamFileName(form, "jhr"), JamFileName(form, "jdt"),
                                   JamFileName(form, "jdx")};
      HostBaseFile* files[] = {&header_, &text_, &index_};
      for (int i = 0; i < 3; ++i) {
        code = files[i]->Open(names[i]);
        if (code != 0) {
          failed_name = names[i];
          return code;
        }
      }
      auto jam = std::make_unique<JamBase>(form.path, form.area, header_, text_, index_);
      code = jam->Open();
      failed_name = names[0];
      key_ = platform::RealPath(names[0]);
      reader_ = std::move(jam);
      break;
    }
    case InputKind::kMsgFolder: {
      auto folder = std::make_unique<MsgFolder>(form.path, form.area);
      code = folder->Open();
      failed_name = form.path;
      key_ = platform::RealPath(form.path);
      reader_ = std::move(folder);
      break;
    }
    case InputKind::kPacket: {
      failed_name = form.path;
      code = header_.Open(form.path);
      if (code != 0) return code;
      auto packet = std::make_unique<PacketFile>(form.path, header_);
      code = packet->Open();
      key_ = platform::RealPath(form.path);
      reader_ = std::move(packet);
      break;
    }
    case InputKind::kText:
      code = kNotAPacket;
      break;
  }
  if (key_.empty()) key_ = form.path;
  return code;
}

}  // namespace quillet
