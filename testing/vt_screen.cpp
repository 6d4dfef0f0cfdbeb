#include "testing/vt_screen.h"

#include <algorithm>
#include <cstdlib>

#include "text/utf8.h"

namespace quillet::testing {
namespace {

std::vector<int> Numbers(std::string_view params) {
  std::vector<int> numbers;
  std::string field;
  for (const char c : params) {
    if (c == ';') {
      numbers.push_back(field.empty() ? 0 : std::atoi(field.c_str()));
      field.clear();
    } else {
      field += c;
    }
  }
  numbers.push_back(field.empty() ? 0 : std::atoi(field.c_str()));
  return numbers;
}

}  // namespace

VtScreen::VtScreen(int columns, int rows, History history)
    : columns_(columns),
      rows_(rows),
      history_kind_(history),
      cells_(static_cast<std::size_t>(columns * rows)),
      bottom_(rows) {}

std::string VtScreen::RowText(int row) const {
  std::string text;
  int end = columns_;
  while (end > 0 && At(end, row).glyph == U' ') --end;
  for (int column = 1; column <= end; ++column) AppendUtf8(text, At(column, row).glyph);
  return text;
}

void VtScreen::LineFeed() {
  if (row_ != bottom_) {
    if (row_ < rows_) ++row_;
    return;
  }
  if (top_ == 1 && (bottom_ == rows_ || history_kind_ == History::kRegionsAtTop)) {
    history_.push_back(RowText(1));
  }
  for (int row = top_; row < bottom_; ++row) {
    std::copy_n(&CellAt(1, row + 1), columns_, &CellAt(1, row));
  }
  std::fill_n(&CellAt(1, bottom_), columns_, Cell{U' ', 39, background_});
}

void VtScreen::Put(char32_t glyph) {
  if (wrap_pending_) {
    column_ = 1;
    LineFeed();
    wrap_pending_ = false;
  }
  CellAt(column_, row_) = Cell{glyph, foreground_, background_};
  if (column_ == columns_) {
    wrap_pending_ = true;
  } else {
    ++column_;
  }
}

void VtScreen::Csi(std::string_view params, char final_byte) {
  const std::vector<int> n = Numbers(params);
  switch (final_byte) {
    case 'H':
      row_ = std::clamp(n[0] == 0 ? 1 : n[0], 1, rows_);
      column_ = std::clamp(n.size() > 1 && n[1] != 0 ? n[1] : 1, 1, columns_);
      wrap_pending_ = false;
      return;
    case 'K':
      for (int column = column_; column <= columns_; ++column) {
        CellAt(column, row_) = Cell{U' ', 39, background_};
      }
      return;
    case 'J':
      if (n[0] == 2) std::fill(cells_.begin(), cells_.end(), Cell{U' ', 39, background_});
      return;
    case 'r': {
      const int top = n[0] == 0 ? 1 : n[0];
      const int bottom = n.size() > 1 && n[1] != 0 ? n[1] : rows_;
      // A terminal ignores a region of less than two rows.
      if (top >= bottom) {
        unknown_ += "<region of one row>";
        return;
      }
      top_ = top;
      bottom_ = bottom;
      row_ = column_ = 1;
      wrap_pending_ = false;
      return;
    }
    case 'm':
      for (const int code : n) {
        if (code == 0) {
          foreground_ = 39;
          background_ = 49;
        } else if ((code >= 30 && code <= 37) || (code >= 90 && code <= 97)) {
          foreground_ = code;
        } else if (code >= 40 && code <= 47) {
          background_ = code;
        } else if (code != 5) {
          unknown_ += "m" + std::to_string(code) + " ";
        }
      }
      return;
    default:
      unknown_ += std::string(params) + final_byte + " ";
  }
}

void VtScreen::Feed(std::string_view bytes) {
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (!pending_.empty()) {
      pending_ += c;
      if (pending_[0] == '\x1b') {
        if (pending_.size() == 2 && c != '[') {
          unknown_ += "ESC" + pending_.substr(1) + " ";
          pending_.clear();
        } else if (pending_.size() > 2 && byte >= 0x40 && byte <= 0x7E) {
          const std::string_view body = std::string_view(pending_).substr(2);
          if (!body.empty() && body[0] == '?') {
            if (body != "?25h" && body != "?25l") unknown_ += pending_.substr(1) + " ";
          } else {
            Csi(body.substr(0, body.size() - 1), c);
          }
          pending_.clear();
        }
        continue;
      }
      // UTF-8: complete when the lead byte's length is reached.
      const auto lead = static_cast<unsigned char>(pending_[0]);
      const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
      if (pending_.size() == length) {
        char32_t code = lead & (0x3F >> (length - 1));
        for (std::size_t i = 1; i < length; ++i) {
          code = (code << 6) | (static_cast<unsigned char>(pending_[i]) & 0x3F);
        }
        pending_.clear();
        Put(code);
      }
      continue;
    }
    switch (byte) {
      case 0x1b:
      case 0x18:
        if (byte == 0x1b) pending_ = "\x1b";
        break;
      case '\r':
        column_ = 1;
        wrap_pending_ = false;
        break;
      case '\n':
        LineFeed();
        wrap_pending_ = false;
        break;
      case '\a':
        ++bells_;
        break;
      default:
        if (byte >= 0xC0) {
          pending_ = static_cast<char>(byte);
        } else if (byte >= 0x20 && byte < 0x7F) {
          Put(byte);
        } else {
          unknown_ += "byte" + std::to_string(byte) + " ";
        }
    }
  }
}

}  // namespace quillet::testing
