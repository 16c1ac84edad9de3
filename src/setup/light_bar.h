// The light-bar menu: a vertical list of item texts in the current window
// with a coloured bar that Up and Down move, wrapping at both ends. Moving
// the bar only recolours the cells under it through the video service; the
// characters on screen are never rewritten. Rows and columns are relative
// to the current window.
#pragma once

#include <cstdint>
#include <span>

#include "position.h"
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

// Gives every cell of the `width` x `height` block from `corner` attribute
// `attr`, keeping its character; the cursor is left on the last cell.
void RecolorBlock(Position corner, int height, int width, std::uint8_t attr);

// Writes `text` at `at` in `attr`; the current attribute is kept and the
// cursor is left after the text.
void WriteAt(Position at, std::uint8_t attr, const Str255& text);

// Where a light-bar menu stands: the first item's text, one item a row
// below the other, and the bar over each item's row.
struct LightBarLayout {
  Position first_item;
  int bar_col = 1;
  int bar_width = 1;
  std::uint8_t normal_attr = 7;
  std::uint8_t bar_attr = 0x70;
};

// Shows the items as `layout` places them, puts the bar on entry `current`
// and returns the entry chosen with Enter (1..size) or 0 for Esc. "H" and
// "P" move the bar as Up and Down do.
int LightBarMenu(int current, std::span<const Str255> items, const LightBarLayout& layout);

}  // namespace ks
