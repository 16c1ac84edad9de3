/*
 * Checks the code page 437 conversion both ways: Cp437ToUnicode gives the glyph a byte shows on
 * screen, and UnicodeToCp437 gives the byte for a character, or -1 when there is none.
 */
#include "cp437.h"

#include <gtest/gtest.h>

namespace ks {
namespace {

// Byte 0 shows as a space and would come back as 32, so the loop starts at 1.
TEST(Cp437Test, EveryByteExceptTheBlankZeroComesBackFromItsGlyph) {
  for (int byte = 1; byte < 256; ++byte) {
    EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(static_cast<std::uint8_t>(byte))), byte)
        << "byte " << byte;
  }
  EXPECT_EQ(Cp437ToUnicode(0), U' ');
}

TEST(Cp437Test, NoGlyphIsAControlCharacter) {
  for (int byte = 0; byte < 256; ++byte) {
    const char32_t glyph = Cp437ToUnicode(static_cast<std::uint8_t>(byte));
    // The upper range ends below U+00A0 because byte 0xFF has that character as its glyph.
    EXPECT_TRUE(glyph >= 0x20 && glyph != 0x7F && !(glyph >= 0x80 && glyph < 0xA0))
        << "byte " << byte;
  }
}

TEST(Cp437Test, KnownGlyphs) {
  const struct {
    std::uint8_t byte;
    char32_t glyph;
  } cases[] = {
      {0x01, U'\u263A'}, {0x03, U'\u2665'}, {0x07, U'\u2022'}, {0x0D, U'\u266A'}, {0x1B, U'\u2190'},
      {0x1F, U'\u25BC'}, {0x41, U'A'},      {0x7F, U'\u2302'}, {0x80, U'\u00C7'}, {0x82, U'\u00E9'},
      {0x9D, U'\u00A5'}, {0xB1, U'\u2592'}, {0xC4, U'\u2500'}, {0xC9, U'\u2554'}, {0xDB, U'\u2588'},
      {0xE1, U'\u00DF'}, {0xFA, U'\u00B7'}, {0xFE, U'\u25A0'}, {0xFF, U'\u00A0'},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Cp437ToUnicode(c.byte), c.glyph) << "byte " << int{c.byte};
  }
}

// Control characters keep their own number although those bytes have glyphs too: CR gives 13, and
// so does U+266A. Beta gives 0xE1, whose glyph is U+00DF, so it does not survive a round trip.
TEST(Cp437Test, CharactersToBytes) {
  const struct {
    char32_t c;
    int byte;
  } cases[] = {
      {U'a', 'a'},       {U'~', '~'},         {U'\r', 13},       {U'\x1B', 27},
      {U'\x7F', 127},    {U'\u00E9', 0x82},   {U'\u2500', 0xC4}, {U'\u263A', 0x01},
      {U'\u03B2', 0xE1}, {U'\u03BC', 0xE6},   {U'\u20AC', -1},   {U'\u00E3', -1},
      {U'\u4E2D', -1},   {U'\U0001F600', -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UnicodeToCp437(c.c), c.byte) << "U+" << std::hex << static_cast<unsigned>(c.c);
  }
}

}  // namespace
}  // namespace ks
