// The light-bar menu: a vertical list of item texts in the current window
// with a coloured bar that Up and Down move, wrapping at both ends. Moving
// the bar only recolours the cells under it through the video service; the
// characters on screen are never rewritten. Rows and columns are relative
// to the current window.
#pragma once

#include <cstdint>

#include "str255.h"

namespace ks {

// The video state recorded by the unit's start.
struct LightBarVideo {
  std::uint8_t mode = 0;
  std::uint8_t page = 0;  // the page RecolorBlock reads and writes
  int columns = 0;
};

// Records the video mode, active page and column count (video function 0Fh).
void LightBarStart();
const LightBarVideo& LightBarVideoState();

// (bg * 16 + fg) mod 128: never blinking.
std::uint8_t MakeAttr(std::uint8_t fg, std::uint8_t bg);

// Gives every cell of the rectangle attribute `attr`, keeping its character;
// the cursor is left on the last cell.
void RecolorBlock(int row, int col, int height, int width, std::uint8_t attr);

// Writes `text` at (col, row) in `attr`; the current attribute is kept and
// the cursor is left after the text.
void WriteAt(int row, int col, std::uint8_t attr, const Str255& text);

// Shows items[0..count-1] from `first_row` at `item_col`, puts the bar on
// entry `current` and returns the entry chosen with Enter (1..count) or 0
// for Esc. "H" and "P" move the bar as Up and Down do.
int LightBarMenu(int current, const Str255* items, int count, int item_col, int first_row,
                 int bar_col, int bar_width, std::uint8_t normal_attr, std::uint8_t bar_attr);

}  // namespace ks
