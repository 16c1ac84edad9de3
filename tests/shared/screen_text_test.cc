/*
 * Checks how a Screen of code page 437 cells becomes UTF-8 or ASCII text, with or without colour
 * sequences. Each test fills cells through Put() or At() and compares the whole text, so cut
 * blanks, line ends and resets all count.
 */
#include "screen_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "cp437.h"

namespace ks {
namespace {

// The position is a copy that moves right with each byte and does not wrap, so the bytes must fit
// in the row.
void Put(Screen& screen, Position at, std::string_view bytes, std::uint8_t attr = 7) {
  for (unsigned char c : bytes) screen.At({at.col++, at.row}) = Cell{c, attr};
}

// The text without its colour sequences; anything else with ESC stays.
std::string WithoutSgr(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Near the end of the text i + 2 can lie past it; the search then gives npos, which must be
    // ruled out before text[end] is read.
    const size_t end = text.find_first_not_of("0123456789;", i + 2);
    if (text.compare(i, 2, "\x1b[") == 0 && end != std::string::npos && text[end] == 'm') {
      // Leaves i on the "m", and the loop's own step moves past it.
      i = end;
    } else {
      out += text[i];
    }
  }
  return out;
}

TEST(ScreenTextTest, BlankScreenGivesNothing) {
  Screen screen;
  Put(screen, {1, 5}, std::string("\0 \xFF", 3));
  EXPECT_EQ(ScreenText(screen, false), "");
  EXPECT_EQ(ScreenText(screen, true), "");
}

TEST(ScreenTextTest, RowsUpToTheLastShownOneWithTrailingBlanksCut) {
  Screen screen;
  Put(screen, {3, 1}, "Hi  ");
  Put(screen, {1, 3}, std::string("\xC4\xB1\x1B\xFF\x00\xFF", 6));
  // Built from single characters because in a literal the "b" would be read as another hex digit
  // of \xFF.
  Put(screen, {1, 4}, std::string{'a', '\xFF', 'b', '\0', 'c'});
  EXPECT_EQ(ScreenText(screen, false), "  Hi\n\n─▒←\na\u00A0b c\n");
}

TEST(ScreenTextTest, RowGlyphsKeepsTheWholeRow) {
  Screen screen;
  Put(screen, {79, 2}, "\x82\xFF");
  EXPECT_EQ(RowGlyphs(screen, 2), std::string(78, ' ') + "é\u00A0");
  EXPECT_EQ(RowGlyphs(screen, 1), std::string(80, ' '));
}

TEST(ScreenTextTest, NoRawByteOfTheModelReachesTheText) {
  Screen screen;
  for (int byte = 0; byte < 256; ++byte) {
    // Spreads the 256 bytes over four rows of 64, hence the four line ends below: byte 27 lands in
    // column 28 of row 1 with attribute 228.
    screen.At({byte % 64 + 1, byte / 64 + 1}) =
        Cell{static_cast<std::uint8_t>(byte), static_cast<std::uint8_t>(255 - byte)};
  }
  for (bool colour : {false, true}) {
    const std::string text = WithoutSgr(ScreenText(screen, colour));
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4);
    for (unsigned char c : text) {
      EXPECT_TRUE(c == '\n' || (c >= 0x20 && c != 0x7F)) << "byte " << int{c};
    }
    EXPECT_NE(text.find("←"), std::string::npos);
  }
}

TEST(ScreenTextTest, ColoursAsSgrWithAResetEndingTheRow) {
  // The low four bits are the foreground, the next three the background and the top bit blinking.
  // 0x1E is foreground 14 on background 1, giving 93 and 44; 0x8C adds the 5 for blinking.
  const struct {
    std::uint8_t attr;
    std::string text;
  } cases[] = {
      {0x1E, "\x1b[0;93;44mA\x1b[0m\n"},    // yellow on blue
      {0x04, "\x1b[0;31;40mA\x1b[0m\n"},    // red on black
      {0x38, "\x1b[0;90;46mA\x1b[0m\n"},    // dark grey on cyan
      {0x8C, "\x1b[0;91;40;5mA\x1b[0m\n"},  // blinking light red
      {0x07, "\x1b[0;37;40mA\x1b[0m\n"},    // light grey on black, not the terminal's own
  };
  for (const auto& c : cases) {
    Screen screen;
    Put(screen, {1, 1}, "A", c.attr);
    EXPECT_EQ(ScreenText(screen, true), c.text) << "attribute " << int{c.attr};
    EXPECT_EQ(ScreenText(screen, false), "A\n");
  }
}

TEST(ScreenTextTest, ColourChangesWithinARowAndBackgroundsShowOnlyInColour) {
  Screen screen;
  Put(screen, {1, 1}, "ab", 0x1F);
  Put(screen, {3, 1}, "c");
  Put(screen, {4, 1}, "d", 0x1F);
  // Blanks on a red background can be seen, so the coloured text keeps this row while the plain
  // text drops it.
  Put(screen, {1, 2}, "   ", 0x40);
  EXPECT_EQ(ScreenText(screen, true),
            "\x1b[0;97;44mab\x1b[0;37;40mc\x1b[0;97;44md\x1b[0m\n\x1b[0;30;41m   \x1b[0m\n");
  EXPECT_EQ(ScreenText(screen, false), "abcd\n");
}

}  // namespace
}  // namespace ks

namespace ks {
namespace {

TEST(ScreenTextAsciiTest, WithoutUtf8TheGlyphsAreAsciiLookAlikes) {
  Screen screen;
  const std::uint8_t bytes[] = {0xDA, 0xC4, 0xBF, 0xB3, 0xB1, 0x82, 0x1B, 0x9B, 'A'};
  // Only the character is set; the attribute plays no part in text without colour.
  for (int i = 0; i < 9; ++i) screen.At({1 + i, 1}).ch = bytes[i];
  EXPECT_EQ(ScreenText(screen, false, false), "+-+|#e?cA\n");
  for (int b = 0; b < 256; ++b) {
    const char c = Cp437ToAscii(static_cast<std::uint8_t>(b));
    EXPECT_TRUE(c >= 0x20 && c < 0x7F) << b;
  }
}

}  // namespace
}  // namespace ks
