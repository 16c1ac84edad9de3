#include "screen_text.h"

#include "ansi_colour.h"
#include "cp437.h"

namespace ks {
namespace {

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// A cell shows something when it holds a character other than a blank, or,
// in colour, when its background is not black.
bool Shows(const Cell& cell, bool colour) {
  const bool blank = cell.ch == ' ' || cell.ch == 0 || cell.ch == 0xFF;
  return !blank || (colour && (cell.attr & 0x70) != 0);
}

// The number of cells of a row up to its last one that shows something.
int ShownWidth(const Screen& screen, int row, bool colour) {
  int width = kScreenCols;
  while (width > 0 && !Shows(screen.At({width, row}), colour)) --width;
  return width;
}

// Every attribute in full, light grey on black too, so that no cell takes the
// terminal's own colours (dark on white on a light terminal).
std::string Sgr(std::uint8_t attr) {
  const int fg = attr & 0x0F;
  const int bg = (attr >> 4) & 0x07;
  std::string sgr = "\x1b[0;" + std::to_string(((fg & 8) != 0 ? 90 : 30) + AnsiColour(fg)) + ";" +
                    std::to_string(40 + AnsiColour(bg));
  if ((attr & 0x80) != 0) sgr += ";5";
  return sgr + "m";
}

// The first `width` cells of a row, with a reset after them in colour.
void AppendRow(std::string& out, const Screen& screen, int row, int width, bool colour, bool utf8) {
  for (int col = 1; col <= width; ++col) {
    const Cell& cell = screen.At({col, row});
    if (colour && (col == 1 || cell.attr != screen.At({col - 1, row}).attr)) out += Sgr(cell.attr);
    if (utf8) {
      AppendUtf8(out, Cp437ToUnicode(cell.ch));
    } else {
      out += Cp437ToAscii(cell.ch);
    }
  }
  if (colour && width > 0) out += "\x1b[0m";
}

}  // namespace

std::string Utf8Glyph(std::uint8_t byte) {
  std::string out;
  AppendUtf8(out, Cp437ToUnicode(byte));
  return out;
}

std::string RowGlyphs(const Screen& screen, int row, bool colour) {
  std::string out;
  AppendRow(out, screen, row, kScreenCols, colour, true);
  return out;
}

std::string ScreenText(const Screen& screen, bool colour, bool utf8) {
  int last_row = kScreenRows;
  while (last_row > 0 && ShownWidth(screen, last_row, colour) == 0) --last_row;
  std::string out;
  for (int row = 1; row <= last_row; ++row) {
    AppendRow(out, screen, row, ShownWidth(screen, row, colour), colour, utf8);
    out += '\n';
  }
  return out;
}

}  // namespace ks
