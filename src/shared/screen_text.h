// What is left on the screen model, as text for standard output: rows 1 up
// to the last row that shows a character, trailing blanks cut, in UTF-8
// glyphs (ASCII look-alikes when `utf8` is not set); when `colour` is set,
// each cell in its own ANSI colours, light grey on black too.
#pragma once

#include <cstdint>
#include <string>

#include "console.h"

namespace ks {

std::string ScreenText(const Screen& screen, bool colour, bool utf8 = true);
// One row of the model as UTF-8 glyphs, trailing blanks kept; when `colour`
// is set, each cell in its own ANSI colours and a reset after the row.
std::string RowGlyphs(const Screen& screen, int row, bool colour = false);
// The glyph of a code page 437 byte in UTF-8.
std::string Utf8Glyph(std::uint8_t byte);

}  // namespace ks
