#include "input_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console.h"
#include "test_host.h"

namespace ks {
namespace {

constexpr std::uint8_t kField = 0x1B;  // light cyan dots on blue

// The field as the menu loop draws it: 49 dots at window column 1 of a
// 50-column window (screen columns 17-65 of row 9), cursor on its first cell.
class InputLineTest : public ::testing::Test {
 protected:
  InputLineTest() { DrawField(); }

  static void DrawField() {
    Window(17, 9, 66, 20);
    TextColor(11);
    TextBackground(1);
    for (int i = 0; i < 49; ++i) Write('\xFA');
    GotoXY(1, 1);
    TextColor(15);
  }

  static Cell FieldCell(int n) { return CurrentScreen().At({16 + n, 9}); }

  test::TestHost host_;
};

TEST_F(InputLineTest, Results) {
  struct Case {
    const char* name;
    std::vector<int> keys;
    std::string result;
  } cases[] = {
      {"enter at once", {13}, ""},
      {"backspace drops the last", {'a', 'b', 'c', 8, 13}, "ab"},
      {"backspace on empty", {8, 8, 'x', 13}, "x"},
      {"line feed ends keeping the text", {'a', 'b', 10}, "ab"},
      {"esc abandons", {'a', 'b', 'c', 27}, ""},
      {"scan codes enter letters",
       {0, 75, 0, 72, 0, 80, 0, 77, 0, 71, 0, 79, 0, 83, 13},
       "KHPMGOS"},
      {"control keys are text", {9, 1, 7, 13}, "\t\x01\x07"},
      {"typed as is", {' ', 'C', ':', '\\', 'x', ' ', 13}, " C:\\x "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TestHost host;
    DrawField();
    for (int key : c.keys) host.Keys({key});
    EXPECT_EQ(InputLine('\xFA', 49).str(), c.result);
    EXPECT_EQ(host.KeysLeft(), 0u);
    EXPECT_EQ(WhereX(), 1);  // a line end after the field
    EXPECT_EQ(WhereY(), 2);
  }
}

TEST_F(InputLineTest, EchoesInClassColoursOnTheFieldBackground) {
  host_.Type("Ab1!:");
  host_.Keys({7, 13});
  EXPECT_EQ(InputLine('\xFA', 49).view(), "Ab1!:\x07");
  const Cell expected[] = {{'A', 0x17}, {'b', 0x1F}, {'1', 0x1B}, {'!', 0x1D}, {':', 0x15}};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(FieldCell(i + 1), expected[i]) << i;
  EXPECT_EQ(FieldCell(6), (Cell{0xFA, kField}));  // the bell only sounds
  EXPECT_EQ(host_.bells(), 1);
  EXPECT_EQ(TextAttr(), 0x15);  // left as the last echo set it
}

TEST_F(InputLineTest, RubOutTakesTheColourOfTheLastEcho) {
  host_.Keys({'A', 'b', 8, 8, 'Z', 'c', 'd', 8, 13});
  EXPECT_EQ(InputLine('\xFA', 49).view(), "Zc");
  // "d" rubbed out right after its echo: its cell shows a dot in white on blue.
  EXPECT_EQ(FieldCell(1), (Cell{'Z', 0x17}));
  EXPECT_EQ(FieldCell(2), (Cell{'c', 0x1F}));
  EXPECT_EQ(FieldCell(3), (Cell{0xFA, 0x1F}));
  EXPECT_EQ(FieldCell(4), (Cell{0xFA, kField}));

  test::TestHost host;
  DrawField();
  host.Keys({'x', 'Y', 8, 8, 13});
  EXPECT_EQ(InputLine('\xFA', 49).view(), "");
  EXPECT_EQ(FieldCell(1), (Cell{0xFA, 0x17}));  // the colour of "Y", not of the field
  EXPECT_EQ(FieldCell(2), (Cell{0xFA, 0x17}));
}

TEST_F(InputLineTest, EscIsEchoedBeforeTheInputEnds) {
  host_.Keys({'a', 27, 'b'});
  EXPECT_EQ(InputLine('\xFA', 49).view(), "");
  EXPECT_EQ(FieldCell(1), (Cell{'a', 0x1F}));
  EXPECT_EQ(FieldCell(2), (Cell{27, 0x15}));
  EXPECT_EQ(host_.KeysLeft(), 1u);
}

TEST_F(InputLineTest, FullFieldIgnoresMoreKeysButStillEnds) {
  const std::string fifty = std::string(25, 'a') + std::string(25, 'B');
  host_.Type(fifty);
  host_.Keys({9, 13});
  EXPECT_EQ(InputLine('\xFA', 49).str(), fifty.substr(0, 49));
  EXPECT_EQ(FieldCell(49), (Cell{'B', 0x17}));
  EXPECT_EQ(CurrentScreen().At({66, 9}).ch, ' ');  // the 50th and the Tab not shown
  EXPECT_EQ(CurrentScreen().At({17, 10}).ch, ' ');

  test::TestHost host;
  DrawField();
  host.Type(std::string(49, 'q'));
  host.Keys({27});
  EXPECT_EQ(InputLine('\xFA', 49).view(), "");
  EXPECT_EQ(CurrentScreen().At({66, 9}).ch, ' ');  // no room for the echo of Esc

  test::TestHost full;
  DrawField();
  full.Type(std::string(49, 'q'));
  full.Keys({8, 'r', 13});
  EXPECT_EQ(InputLine('\xFA', 49).str(), std::string(48, 'q') + "r");
}

}  // namespace
}  // namespace ks
