// Code page 437 and Unicode: the glyph of every byte (the glyphs of the
// control bytes 0-31 and 127 included), the byte of a character, and the
// length of a UTF-8 sequence.
#pragma once

#include <cstdint>

namespace ks {

char32_t Cp437ToUnicode(std::uint8_t byte);
// The CP437 byte showing `c`, or -1 when there is none.
int UnicodeToCp437(char32_t c);
// A printable ASCII character that looks like the byte's glyph ('-', '|',
// '+' for lines, '#' for blocks, letters without accents, '?' for the rest).
char Cp437ToAscii(std::uint8_t byte);
// The length (2 to 4) of the UTF-8 sequence that `lead` begins, or 0 when
// it begins none: ASCII, a continuation byte, or a byte UTF-8 never uses.
int Utf8SequenceLength(std::uint8_t lead);

}  // namespace ks
