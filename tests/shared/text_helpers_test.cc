/*
 * Checks the helpers that colour, pad, repeat and compare text, and those that turn numbers and
 * dates into text. The colour writers are given no screen: they draw at the console's cursor with
 * its current attribute, so a test sets those first and then reads CurrentScreen(), TextAttr() or
 * the cursor. The remaining helpers return their result, and only DateText depends on the host,
 * through the day set on it.
 */
#include "text_helpers.h"

#include <gtest/gtest.h>

#include <string_view>

#include "console.h"
#include "test_host.h"

namespace ks {
namespace {

class TextHelpersTest : public ::testing::Test {
 protected:
  // gtest builds a new fixture for each test, so the host is set up before the test's body and
  // gone after it.
  test::TestHost host_;
};

TEST_F(TextHelpersTest, ClassColours) {
  // The arguments 7, 15 and 11 are the colours for capitals, small letters and digits. The others
  // are fixed: 13 for bytes 33-47, 1 for 126-255 and 5 for the rest.
  struct Case {
    int byte, colour;
  } cases[] = {{'A', 7},  {'Z', 7},  {'a', 15}, {'z', 15}, {'0', 11}, {'9', 11}, {'~', 1},
               {127, 1},  {128, 1},  {0xC4, 1}, {255, 1},  {'!', 13}, {'"', 13}, {'/', 13},
               {'-', 13}, {':', 5},  {'@', 5},  {'[', 5},  {'`', 5},  {'{', 5},  {'|', 5},
               {'}', 5},  {' ', 5},  {0, 5},    {27, 5},   {'\\', 5}, {'_', 5}};
  for (const Case& c : cases) {
    EXPECT_EQ(ClassColour(static_cast<std::uint8_t>(c.byte), 7, 15, 11), c.colour) << c.byte;
  }
  // The edges of the class "other": control bytes and the blank, and the
  // punctuation between the digits and the letters, outside 33-47 and 126-255.
  const struct {
    int byte;
    bool other;
  } edges[] = {{0, true},    {32, true},   {33, false},  {47, false},  {48, false},
               {57, false},  {58, true},   {64, true},   {65, false},  {90, false},
               {91, true},   {96, true},   {97, false},  {122, false}, {123, true},
               {125, true},  {126, false}, {127, false}, {255, false}};
  for (const auto& edge : edges) {
    EXPECT_EQ(IsOtherClass(static_cast<std::uint8_t>(edge.byte)), edge.other) << edge.byte;
  }
}

TEST_F(TextHelpersTest, ColorWriteColoursEachCharacterOnTheCurrentBackground) {
  TextBackground(1);
  ColorWrite("Ab1 !~", 7, 15, 11);
  // The high digit is the background 1 and the low digit the colour of the class: "A" gives 7, "b"
  // 15, "1" 11, the blank 5, "!" 13 and "~" 1.
  const std::uint8_t expected[] = {0x17, 0x1F, 0x1B, 0x15, 0x1D, 0x11};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(CurrentScreen().At({1 + i, 1}).attr, expected[i]) << i;
  EXPECT_EQ(TextAttr(), 0x11);  // the colour of the last character stays
  // 135 is 128 + 7: the blink bit passes through and joins background 1, so 0x80 + 0x10 + 7 is
  // 0x97.
  ColorWrite("X", 135, 143, 139);
  EXPECT_EQ(CurrentScreen().At({7, 1}).attr, 0x97);  // blinking light grey on blue
}

TEST_F(TextHelpersTest, ColorWriteLnOfAnEmptyTextWritesNothing) {
  // Starts away from column 1 so that a stray line end would show in both coordinates.
  GotoXY(5, 3);
  ColorWriteLn("", 7, 15, 11);
  RandomColorWriteLn("", 7, 15, 11);
  EXPECT_EQ(WhereX(), 5);
  EXPECT_EQ(WhereY(), 3);
  ColorWriteLn("a", 7, 15, 11);
  EXPECT_EQ(WhereX(), 1);
  EXPECT_EQ(WhereY(), 4);
}

TEST_F(TextHelpersTest, RandomWritersDrawTheOtherClassColourFromTheTimeOfDay) {
  TextBackground(4);
  // Seven characters 30 times make 210, which stays below the 255 a Str255 holds and fills rows 1
  // to 3 without scrolling.
  const Str255 text = Replicate(" A:a1!\xC4", 30);
  RandomColorWrite(text, 7, 15, 11);
  bool saw_different = false;
  std::uint8_t first_random = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int n = static_cast<int>(i);
    const Cell cell = CurrentScreen().At({1 + n % 80, 1 + n / 80});
    if (IsOtherClass(text[i])) {
      const int colour = cell.attr & 0x0F;
      EXPECT_GE(colour, 1);
      EXPECT_LE(colour, 14);
      EXPECT_EQ(cell.attr & 0xF0, 0) << "drawn colours stand on black";
      // Zero can stand for "none yet" because a drawn colour is at least 1.
      if (first_random == 0) first_random = cell.attr;
      saw_different |= cell.attr != first_random;
    } else {
      // Only the foreground is compared, since the first blank's draw has already replaced
      // background 4 with black for what follows.
      EXPECT_EQ(cell.attr & 0x0F, ClassColour(text[i], 7, 15, 11)) << i;
    }
  }
  EXPECT_EQ(CurrentScreen().At({1, 1}).attr & 0xF0, 0);
  EXPECT_EQ(TextAttr() & 0xF0, 0);
  // Every draw reseeds from the clock, which stands still under the test host.
  EXPECT_FALSE(saw_different);
}

TEST_F(TextHelpersTest, PaddingCentringAndRepeating) {
  // Center adds blanks on the left only, half the free width rounded down: (80 - 3) / 2 is 38. A
  // width too small or negative leaves the text as it is.
  EXPECT_EQ(Center("abc", 80).view(), std::string(38, ' ') + "abc");
  EXPECT_EQ(Center("abcd", 9).view(), "  abcd");
  EXPECT_EQ(Center("abcd", 5).view(), "abcd");
  EXPECT_EQ(Center("abcd", 6).view(), " abcd");
  EXPECT_EQ(Center("abcd", -20).view(), "abcd");
  EXPECT_EQ(PadRight("abc", 2).view(), "abc");
  EXPECT_EQ(PadRight("abc", -5).view(), "abc");
  EXPECT_EQ(PadRight("abc", 300).size(), 255u);
  // Odd and even lengths both have to fill the row exactly: 79 characters get no blank from Center
  // and one from PadRight.
  for (int n : {0, 1, 2, 79, 80}) {
    const std::string text(n, 'x');
    EXPECT_EQ(PadRight(Center(text, 80), 80).size(), 80u) << n;
  }
  EXPECT_EQ(Replicate("\xC4", 80).view(), std::string(80, '\xC4'));
  // 300 characters are cut to the 255 that fit.
  EXPECT_EQ(Replicate("abc", 100).size(), 255u);
  EXPECT_EQ(Replicate("abc", 0).view(), "");
  EXPECT_EQ(Replicate("abc", -3).view(), "");
}

TEST_F(TextHelpersTest, NumberAndDateText) {
  EXPECT_EQ(IntText(0).view(), "0");
  EXPECT_EQ(IntText(65535).view(), "65535");
  EXPECT_EQ(IntText(70000).view(), "70000");
  EXPECT_EQ(IntText(4294967295u).view(), "4294967295");
  host_.set_today({1995, 12, 25});
  EXPECT_EQ(DateText().view(), "12-25-1995");
  host_.set_today({1995, 7, 4});
  EXPECT_EQ(DateText().view(), "07-04-1995");
}

// Only the 26 ASCII letters change case; every other byte, CP437's letters
// among them, stays as it is.
TEST_F(TextHelpersTest, AsciiCaseAndBlanks) {
  for (int byte = 0; byte < 256; ++byte) {
    // The ranges are tested on the int, because a plain char may be negative from 128 up.
    const char c = static_cast<char>(byte);
    const bool upper = byte >= 'A' && byte <= 'Z', lower = byte >= 'a' && byte <= 'z';
    EXPECT_EQ(UpperCase(c), lower ? static_cast<char>(byte - 32) : c) << byte;
    EXPECT_EQ(LowerCase(c), upper ? static_cast<char>(byte + 32) : c) << byte;
  }
  EXPECT_EQ(Upper("autoexec.bat \x80\x87~"), "AUTOEXEC.BAT \x80\x87~");
  EXPECT_EQ(Lower("MOUNT.COM -T CDROM \x80\x9A@["), "mount.com -t cdrom \x80\x9A@[");
  // "@" and "`", like "[" and "{", lie 32 apart just as the two cases of a letter do, so they
  // catch a comparison that ignores that bit without checking for letters.
  const struct {
    std::string_view a, b;
    bool same;
  } compares[] = {
      {"CALLERS.LOG", "callers.log", true},
      {"Linux\\FS", "linux\\fs", true},
      {"", "", true},
      {"a", "", false},
      {"callers.lo", "callers.log", false},
      {"@", "`", false},
      {"[", "{", false},
      {"\x80", "\x87", false},
  };
  // Both orders are tried, so the shorter text is once the first argument and once the second.
  for (const auto& c : compares) {
    EXPECT_EQ(SameIgnoringCase(c.a, c.b), c.same) << c.a << " " << c.b;
    EXPECT_EQ(SameIgnoringCase(c.b, c.a), c.same) << c.b << " " << c.a;
  }
  EXPECT_EQ(Trim(" \t mount c /x \t "), "mount c /x");
  EXPECT_EQ(Trim("\r\nx\r"), "\r\nx\r");  // only spaces and tabs
  EXPECT_EQ(Trim(" \t "), "");
}

}  // namespace
}  // namespace ks
