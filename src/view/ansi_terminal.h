// The 80 x 25 ANSI terminal of a BBS caller, drawn into the console model.
//
// Bytes are code page 437. CR, LF, BS and BEL act as on the PC's console;
// HT moves to the next tab stop (every 8 columns, the last column at most);
// every other byte shows as its glyph, control bytes too. A character
// written in column 80 moves the cursor to column 1 of the next row at once,
// and one written in the bottom-right cell scrolls the screen at once, as
// ANSI.SYS and the BBS terminals after it do (a VT100 waits for the next
// character before it wraps, which is what bulletins that fill column 80
// rely on not happening).
//
// Sequences acted on (n defaults to 1, positions are 1-based and clamped to
// the screen; ESC [ and CSI parameters as ANSI.SYS takes them):
//   ESC [ n A / B / C / D      cursor up, down, forward, back
//   ESC [ row ; col H or f     cursor position
//   ESC [ n J                  erase below (0), above (1), all and home (2)
//   ESC [ n K                  erase to the end (0), start (1), whole row (2)
//   ESC [ s, ESC [ u, ESC 7, ESC 8   save and restore the cursor position
//   ESC [ ... m                SGR: 0 reset, 1 bold (bright foreground),
//                              5 and 6 blink, 7 reverse, 22, 25, 27 off,
//                              30-37 and 39 foreground, 40-47 and 49
//                              background; 38 and 48 skip their colour
// Erases fill with blanks in the current colours. Any other sequence,
// private ones (ESC [ ? ..., ESC [ = ...) included, is skipped whole; a
// sequence cut short by a control byte or a byte of 80h or more ends there
// and that byte is shown as usual.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace ks {

class AnsiTerminal {
 public:
  // A blank screen in light grey on black, the cursor home, no sequence
  // under way. The console's window becomes the whole screen.
  void Reset();
  // Interprets `bytes`; a sequence cut at the end goes on in the next call.
  void Feed(std::string_view bytes);
  // Clears the screen in the current colours and homes the cursor (ESC [2J,
  // the BBS's "@CLS@"). The blank screen is shown at once, so that a view
  // smaller than the screen starts again from its top row.
  static void Clear();

 private:
  enum class State { kText, kEscape, kCsi };
  static constexpr int kMaxParams = 16;
  static constexpr int kMaxParam = 9999;

  void Text(std::uint8_t c);
  void Escape(std::uint8_t c);
  void Csi(std::uint8_t c);
  void Dispatch(char final);
  int Param(int index, int fallback) const;
  void Sgr();
  void SgrCode(int code);
  void ApplyColours();
  void MoveBy(int cols, int rows);
  void EraseDisplay(int how);
  void EraseLine(int how);
  void Tab();

  State state_ = State::kText;
  std::array<int, kMaxParams> params_{};
  int param_count_ = 0;
  bool skip_ = false;  // a private or intermediate byte: the sequence is not acted on
  int fg_ = 7, bg_ = 0;
  bool bold_ = false, blink_ = false, reverse_ = false;
  int saved_col_ = 1, saved_row_ = 1;
};

}  // namespace ks
