#include "engine/message_form.h"

#include <algorithm>
#include <functional>
#include <memory>

#include "engine/visible_form.h"
#include "text/charset_convert.h"

namespace quillet {

MessageForm::MessageForm(LineList& message, Charset charset, FormView view) : charset_(charset) {
  const std::int32_t count = message.Count();
  lines_.reserve(static_cast<std::size_t>(count));
  starts_.reserve(static_cast<std::size_t>(count));
  // A form is never longer than its line; one byte more for each keeps the
  // addresses of empty forms apart.
  std::size_t size = 0;
  for (std::int32_t i = 1; i <= count; ++i) {
    lines_.push_back(message.GetLine(i));
    size += lines_.back().size() + 1;
  }
  auto buffer = std::make_unique_for_overwrite<char[]>(size);
  buffer_ = buffer.get();
  buffer_size_ = size;
  forms_.Reserve(count);
  std::size_t at = 0;
  for (const std::string_view line : lines_) {
    std::size_t size = WriteCp866Form(line, charset, buffer.get() + at).size;
    if (view == FormView::kVisible) size = MakeVisible(buffer.get() + at, size);
    starts_.push_back(at);
    forms_.AddView({buffer.get() + at, size});
    at += size + 1;
  }
  forms_.AdoptBuffer(std::move(buffer));
}

std::string_view MessageForm::LineOf(std::string_view form) const {
  const std::less<const char*> before;
  if (before(form.data(), buffer_) || !before(form.data(), buffer_ + buffer_size_)) return form;
  const auto offset = static_cast<std::size_t>(form.data() - buffer_);
  const auto after = std::upper_bound(starts_.begin(), starts_.end(), offset);
  return lines_[static_cast<std::size_t>(after - starts_.begin()) - 1];
}

void MessageForm::KeepLeftLines(LineList& message) {
  // Passes that removed nothing left every line where it was.
  const std::int32_t count = forms_.Count();
  if (static_cast<std::size_t>(count) == lines_.size()) return;
  std::vector<std::string_view> left;
  left.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 1; i <= count; ++i) left.push_back(LineOf(forms_.GetLine(i)));
  // The views point into the message's own storage, which a cleared list
  // keeps for as long as it lives.
  message.ClearList();
  message.Reserve(count);
  for (const std::string_view line : left) message.AddView(line);
}

LineListVar MessageForm::CopyLeftLines() {
  LineListVar copy;
  NewList(copy);
  copy->Reserve(forms_.Count());
  for (std::int32_t i = 1; i <= forms_.Count(); ++i) copy->AddLine(LineOf(forms_.GetLine(i)));
  return copy;
}

void MessageLineSink::Report(const RemovalEvent& event) {
  RemovalEvent shown = event;
  shown.line = form_.LineOf(event.line);
  shown.charset = form_.charset();
  sink_.Report(shown);
}

}  // namespace quillet
