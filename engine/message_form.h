// A message as the passes read it when its lines are not what they test:
// the cp866 form of each line of a message in UTF-8 or KOI8-R, the visible
// form of each line with the content guards, and the way back from a form
// to the line it came from.
//
// The passes match, measure and classify code page 866 text. A message in
// another charset is filtered through its forms, one byte per character (a
// character code page 866 lacks, and an invalid byte of UTF-8, becoming byte
// 127), so that it loses exactly the lines the same text loses in code page
// 866; what survives is written as its own bytes, and every removal is
// reported with the line as it stands in the message.
//
// With the content guards the form of a line is its visible form besides
// (visible_form.h): the passes then test what a reader sees, colour
// sequences and trailing blanks left out, and still write the line's bytes.
//
// Each form lies at an address of its own in one buffer, also an empty one,
// so that the view of a form that a pass hands on (in a removal report, or
// left in the list) leads back to its line.
#ifndef QUILLET_ENGINE_MESSAGE_FORM_H_
#define QUILLET_ENGINE_MESSAGE_FORM_H_

#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/removal_event.h"
#include "lists/line_list.h"
#include "text/charset.h"

namespace quillet {

// Whether a form leaves out what does not show.
enum class FormView { kAllBytes, kVisible };

class MessageForm {
 public:
  // The forms of every line of `message` (a live list), whose lines are in
  // `charset`: their cp866 forms, with FormView::kVisible their visible
  // forms. `message` must outlive this object and stay unchanged while the
  // forms are worked on.
  MessageForm(LineList& message, Charset charset, FormView view = FormView::kAllBytes);

  Charset charset() const { return charset_; }
  // The forms, one line each, in the message's order; the passes work on
  // this list.
  LineList& Forms() { return forms_; }

  // The message line whose form `form` is (a view of a line of Forms, also
  // one removed since); `form` itself when it is no such view.
  std::string_view LineOf(std::string_view form) const;

  // Makes `message` hold the lines whose forms are left in Forms, in order.
  void KeepLeftLines(LineList& message);
  // A new list holding copies of those lines.
  LineListVar CopyLeftLines();

 private:
  Charset charset_;
  LineList forms_;
  const char* buffer_ = nullptr;
  std::size_t buffer_size_ = 0;
  std::vector<std::size_t> starts_;      // of each form in the buffer
  std::vector<std::string_view> lines_;  // the message's lines
};

// Hands each report on to `sink` with the message's line in place of its
// form, and the message's charset.
class MessageLineSink final : public RemovalSink {
 public:
  MessageLineSink(const MessageForm& form, RemovalSink& sink) : form_(form), sink_(sink) {}
  void Report(const RemovalEvent& event) override;

 private:
  const MessageForm& form_;
  RemovalSink& sink_;
};

}  // namespace quillet

#endif  // QUILLET_ENGINE_MESSAGE_FORM_H_
