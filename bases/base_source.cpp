#include "bases/base_source.h"

#include <algorithm>
#include <cstring>

#include "bases/header_block.h"

namespace quillet {

BaseSource::BaseSource(BaseReader& reader, Selection selection)
    : reader_(reader), selection_(selection) {}

bool BaseSource::FindMark(ResultCode& code) {
  const BaseMark mark = *selection_.after;
  Damage damage;
  reader_.SkipTo(mark.number);
  ReadOutcome outcome = reader_.Next(message_, damage, code);
  if (outcome == ReadOutcome::kFailed) return false;
  if (outcome == ReadOutcome::kMessage && message_.number == mark.number &&
      HeaderFingerprint(message_) == mark.fingerprint) {
    reader_.SkipTo(mark.number + 1);
    return true;
  }
  // Renumbered: the fingerprint anywhere in the base.
  reader_.SkipTo(0);
  for (;;) {
    outcome = reader_.Next(message_, damage, code);
    if (outcome == ReadOutcome::kFailed) return false;
    if (outcome == ReadOutcome::kEnd) break;
    if (outcome == ReadOutcome::kMessage && HeaderFingerprint(message_) == mark.fingerprint) {
      reader_.SkipTo(message_.number + 1);
      return true;
    }
  }
  SourceNote note;
  note.kind = SourceNote::Kind::kMarkLost;
  note.offset = offset_;
  note.mark = mark;
  notes_.push_back(note);
  reader_.SkipTo(mark.number + 1);
  return true;
}

bool BaseSource::Fill(ResultCode& code) {
  if (!started_) {
    started_ = true;
    reader_.SkipTo(selection_.first);
    if (selection_.after && !FindMark(code)) return false;
  }
  for (;;) {
    Damage damage;
    const ReadOutcome outcome = reader_.Next(message_, damage, code);
    if (outcome == ReadOutcome::kFailed) return false;
    if (outcome == ReadOutcome::kEnd) return false;
    if (outcome == ReadOutcome::kDamaged) {
      if (damage.number > selection_.last) return false;
      if (damage.number < selection_.first) continue;
      SourceNote note;
      note.kind = SourceNote::Kind::kDamaged;
      note.offset = offset_;
      note.damage = std::move(damage);
      notes_.push_back(std::move(note));
      continue;
    }
    // A packet gives every message: those before the selection pass by.
    if (message_.number < selection_.first) continue;
    if (message_.number > selection_.last) return false;
    SourceNote note;
    note.offset = offset_;
    note.mark = BaseMark{message_.number, HeaderFingerprint(message_)};
    notes_.push_back(note);
    pending_.clear();
    pending_at_ = 0;
    AppendSavedMessage(message_, pending_);
    return true;
  }
}

ReadResult BaseSource::Read(char* buffer, std::size_t size, std::size_t& got) {
  got = 0;
  if (error_ != 0) return ReadResult{error_};
  while (got < size) {
    if (pending_at_ == pending_.size()) {
      if (ended_) break;
      ResultCode code = 0;
      if (!Fill(code)) {
        ended_ = true;
        if (code != 0) {
          error_ = code;
          // The bytes before the failure go first; the next read fails.
          return got > 0 ? ReadResult{} : ReadResult{code};
        }
        break;
      }
    }
    const std::size_t take = std::min(size - got, pending_.size() - pending_at_);
    std::memcpy(buffer + got, pending_.data() + pending_at_, take);
    pending_at_ += take;
    got += take;
    offset_ += take;
  }
  return {};
}

void BaseSource::TakeNotes(std::vector<SourceNote>& notes, std::uint64_t end) {
  while (!notes_.empty() && notes_.front().offset < end) {
    notes.push_back(std::move(notes_.front()));
    notes_.pop_front();
  }
}

}  // namespace quillet
