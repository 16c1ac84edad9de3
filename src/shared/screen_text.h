// What is left on the screen model, as text for standard output: rows 1 up
// to the last row that shows a character, trailing blanks cut, in UTF-8
// glyphs (ASCII look-alikes when `utf8` is not set); when `colour` is set,
// each cell in its own ANSI colours, light grey on black too.
#pragma once

#include <string>

#include "console.h"

namespace ks {

std::string ScreenText(const Screen& screen, bool colour, bool utf8 = true);
// One row of the model as UTF-8 glyphs, trailing blanks kept.
std::string RowGlyphs(const Screen& screen, int row);

}  // namespace ks
