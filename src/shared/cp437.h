// Code page 437 and Unicode: the glyph of every byte (the glyphs of the
// control bytes 0-31 and 127 included) and the byte of a character.
#pragma once

#include <cstdint>

namespace ks {

char32_t Cp437ToUnicode(std::uint8_t byte);
// The CP437 byte showing `c`, or -1 when there is none.
int UnicodeToCp437(char32_t c);
// A printable ASCII character that looks like the byte's glyph ('-', '|',
// '+' for lines, '#' for blocks, letters without accents, '?' for the rest).
char Cp437ToAscii(std::uint8_t byte);

}  // namespace ks
