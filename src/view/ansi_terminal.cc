/*
 * Runs every byte through a three-state machine: plain text, just after ESC, and inside a control
 * sequence. Feed picks the handler by state_, and because state, parameters and flags are members,
 * a sequence split between two calls resumes where it stopped. A final byte goes through Dispatch
 * to cursor moves, erases or colour changes on the console model. The console holds the cursor and
 * the current attribute; the SGR colours and flags are kept here, and ApplyColours folds them into
 * one attribute.
 */
#include "ansi_terminal.h"

#include <algorithm>

#include "ansi_colour.h"
#include "console.h"

namespace ks {
namespace {

constexpr std::uint8_t kEsc = 0x1B;

// Writes `count` blanks in the current colours from (col, row) on, the
// cursor left where it was.
void Blank(int col, int row, int count) {
  if (count <= 0) return;
  const int at_col = WhereX();
  const int at_row = WhereY();
  GotoXY(col, row);
  Registers regs;
  // Video function 09h writes CX copies from the cursor on without moving it, so the cursor is
  // placed first. EraseDisplay counts cells across row ends and relies on the run carrying on into
  // the next rows.
  regs.set_ah(0x09);
  regs.set_al(' ');
  regs.bx = TextAttr();
  regs.cx = static_cast<std::uint16_t>(count);
  VideoInt(regs);
  GotoXY(at_col, at_row);
}

}  // namespace

void AnsiTerminal::Reset() {
  *this = AnsiTerminal();
  // The window and the colours are set before Clear, which works with whatever is current.
  Window(1, 1, kScreenCols, kScreenRows);
  SetTextAttr(7);
  Clear();
}

void AnsiTerminal::Clear() {
  ClrScr();
  PresentNow();
}

void AnsiTerminal::Feed(std::string_view bytes) {
  for (const char byte : bytes) {
    const auto c = static_cast<std::uint8_t>(byte);
    switch (state_) {
      case State::kText:
        Text(c);
        break;
      case State::kEscape:
        Escape(c);
        break;
      case State::kCsi:
        Csi(c);
        break;
    }
  }
}

void AnsiTerminal::Text(std::uint8_t c) {
  if (c == kEsc) {
    state_ = State::kEscape;
  } else if (c == '\t') {
    Tab();
  } else {
    Write(static_cast<char>(c));
  }
}

// After ESC: "[" opens a control sequence; 7 and 8 save and restore the
// cursor; intermediates (ESC ( B and the like) wait for their final byte.
void AnsiTerminal::Escape(std::uint8_t c) {
  if (c == '[') {
    state_ = State::kCsi;
    params_.fill(0);
    param_count_ = 0;
    skip_ = false;
    return;
  }
  if (c >= 0x20 && c <= 0x2F) return;
  // The state is text again before the byte is judged, so a second ESC handed to Text opens a new
  // sequence: ESC ESC [ A still moves up.
  state_ = State::kText;
  if (c == '7') {
    saved_col_ = WhereX();
    saved_row_ = WhereY();
  } else if (c == '8') {
    GotoXY(saved_col_, saved_row_);
  } else if (c < 0x20 || c > 0x7E) {
    Text(c);  // not a sequence after all
  }
}

void AnsiTerminal::Csi(std::uint8_t c) {
  if (c >= '0' && c <= '9') {
    if (param_count_ == 0) param_count_ = 1;
    int& param = params_[param_count_ - 1];
    // Capping after each digit keeps the product far from overflow: at most 9999 * 10 + 9 = 99999
    // before the cut.
    param = std::min(kMaxParam, param * 10 + (c - '0'));
  } else if (c == ';') {
    // An empty first parameter counts too: ";5" leaves the count at 2 with the values 0 and 5.
    if (param_count_ == 0) param_count_ = 1;
    if (param_count_ < kMaxParams) ++param_count_;
  } else if (c >= 0x20 && c <= 0x3F) {
    skip_ = true;  // private markers, ':' and intermediates
  } else if (c >= 0x40 && c <= 0x7E) {
    state_ = State::kText;
    if (!skip_) Dispatch(static_cast<char>(c));
  } else {
    state_ = State::kText;
    Text(c);
  }
}

int AnsiTerminal::Param(int index, int fallback) const {
  // A parameter that is missing and one given as 0 are the same here, so ESC [ 0 A moves one row.
  const int value = index < param_count_ ? params_[index] : 0;
  return value == 0 ? fallback : value;
}

void AnsiTerminal::Dispatch(char final) {
  switch (final) {
    case 'A':
      return MoveBy(0, -Param(0, 1));
    case 'B':
      return MoveBy(0, Param(0, 1));
    case 'C':
      return MoveBy(Param(0, 1), 0);
    case 'D':
      return MoveBy(-Param(0, 1), 0);
    case 'H':
    case 'f':
      // The sequence names the row first, GotoXY the column: ESC [ 5 ; 10 H becomes GotoXY(10, 5).
      // Param gives at least 1 here, so only the upper bound is cut.
      return GotoXY(std::min(Param(1, 1), kScreenCols), std::min(Param(0, 1), kScreenRows));
    case 'J':
      return EraseDisplay(Param(0, 0));
    case 'K':
      return EraseLine(Param(0, 0));
    case 'm':
      return Sgr();
    case 's':
      saved_col_ = WhereX();
      saved_row_ = WhereY();
      return;
    case 'u':
      return GotoXY(saved_col_, saved_row_);
    default:
      return;
  }
}

void AnsiTerminal::Sgr() {
  if (param_count_ == 0) SgrCode(0);
  for (int i = 0; i < param_count_; ++i) {
    const int code = params_[i];
    if (code == 38 || code == 48) {
      // An extended colour: 5 and an index, or 2 and three components.
      const int kind = i + 1 < param_count_ ? params_[i + 1] : 0;
      // The loop's own ++i takes the last step: in 38;5;196;1 i goes from 0 to 2, then to 3, and
      // the 1 still sets bold.
      i += kind == 5 ? 2 : kind == 2 ? 4 : 1;
      continue;
    }
    SgrCode(code);
  }
  ApplyColours();
}

void AnsiTerminal::SgrCode(int code) {
  if (code == 0) {
    fg_ = 7;
    bg_ = 0;
    bold_ = blink_ = reverse_ = false;
  } else if (code == 1) {
    bold_ = true;
  } else if (code == 5 || code == 6) {
    blink_ = true;
  } else if (code == 7) {
    reverse_ = true;
  } else if (code == 22) {
    bold_ = false;
  } else if (code == 25) {
    blink_ = false;
  } else if (code == 27) {
    reverse_ = false;
  } else if (code >= 30 && code <= 37) {
    fg_ = AnsiColour(code - 30);  // the mapping is its own inverse
  } else if (code == 39) {
    fg_ = 7;
  } else if (code >= 40 && code <= 47) {
    bg_ = AnsiColour(code - 40);
  } else if (code == 49) {
    bg_ = 0;
  }
}

// Bold brightens the foreground, the one shown after a reverse too.
void AnsiTerminal::ApplyColours() {
  // The swap is made on copies, so code 27 can undo it. With fg_ 7, bg_ 0, bold and reverse, fg
  // becomes 8 and bg 7: attribute 0x78.
  int fg = reverse_ ? bg_ : fg_;
  const int bg = reverse_ ? fg_ : bg_;
  if (bold_) fg |= 8;
  SetTextAttr(static_cast<std::uint8_t>((blink_ ? 0x80 : 0) | (bg << 4) | fg));
}

void AnsiTerminal::MoveBy(int cols, int rows) {
  GotoXY(std::clamp(WhereX() + cols, 1, kScreenCols), std::clamp(WhereY() + rows, 1, kScreenRows));
}

void AnsiTerminal::EraseDisplay(int how) {
  const int col = WhereX();
  const int row = WhereY();
  if (how == 0) {
    // The rows below plus the rest of this one, cursor cell included: 24 * 80 + 80 - 1 + 1 = 2000
    // from the top left corner.
    Blank(col, row, (kScreenRows - row) * kScreenCols + kScreenCols - col + 1);
  } else if (how == 1) {
    Blank(1, 1, (row - 1) * kScreenCols + col);
  } else if (how == 2) {
    Clear();
  }
}

void AnsiTerminal::EraseLine(int how) {
  const int col = WhereX();
  const int row = WhereY();
  if (how == 0) {
    Blank(col, row, kScreenCols - col + 1);
  } else if (how == 1) {
    Blank(1, row, col);
  } else if (how == 2) {
    Blank(1, row, kScreenCols);
  }
}

void AnsiTerminal::Tab() {
  // Columns 1 to 8 go to 9, and 9 goes to 17; column 73 would give 81 and is held at 80.
  const int next = (WhereX() - 1) / 8 * 8 + 9;
  GotoXY(std::min(next, kScreenCols), WhereY());
}

}  // namespace ks
