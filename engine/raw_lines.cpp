#include "engine/raw_lines.h"

namespace quillet {

RawLines::RawLines(LineList* list) {
  const std::int32_t count = list != nullptr ? list->Count() : 0;
  std::size_t bytes = 0;
  for (std::int32_t position = 1; position <= count; ++position) {
    bytes += list->GetLine(position).size();
  }
  bytes_.reserve(bytes);
  end_.reserve(static_cast<std::size_t>(count));
  for (std::int32_t position = 1; position <= count; ++position) {
    bytes_.append(list->GetLine(position));
    end_.push_back(bytes_.size());
  }
}

}  // namespace quillet
