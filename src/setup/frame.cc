#include "frame.h"

#include <array>
#include <numeric>
#include <string_view>

#include "console.h"
#include "credits.h"
#include "text_helpers.h"

namespace ks {
namespace {

constexpr char kRule[] = "\xC4";
constexpr char kFill[] = "\xB1";

// Runs of the rules, alternating colour 1 and colour 9 from the left,
// starting with 1.
constexpr std::array<int, 17> kTopRule = {2, 5, 2, 1, 6, 2, 11, 4, 2, 6, 2, 3, 5, 10, 8, 3, 8};
constexpr std::array<int, 18> kUnderRule = {4, 4, 2, 1, 5, 2, 7, 6, 3, 7, 1, 5, 6, 5, 8, 5, 4, 5};
static_assert(std::accumulate(kTopRule.begin(), kTopRule.end(), 0) == 80);
static_assert(std::accumulate(kUnderRule.begin(), kUnderRule.end(), 0) == 80);

constexpr std::string_view kTitle = "KSUMMA Setup * Configuration Utility * By Vardel";

struct ColouredText {
  int colour;
  std::string_view text;
};
// Columns 29-55 of row 24.
constexpr ColouredText kFooter[] = {
    {15, "Thanks for Using "}, {9, "KS"}, {11, "umma"}, {15, "!!! "}};

constexpr int kCreditCol = 23;
constexpr int kCreditRow = 14;
constexpr std::int16_t kCreditWidth = 38;
static_assert(kFrameCredit.size() == kCreditWidth);
constexpr unsigned kCreditStepMs = 50;
constexpr unsigned kCreditHoldMs = 1000;

// The box window spans columns 15-67, rows 6-21: 53 cells a row.
constexpr int kBoxInner = 51;

template <std::size_t N>
void DrawRule(const std::array<int, N>& runs) {
  for (std::size_t i = 0; i < N; ++i) {
    TextColor(i % 2 == 0 ? 1 : 9);
    Write(Replicate(kRule, static_cast<std::int16_t>(runs[i])));
  }
}

void DrawTitleRow() {
  TextBackground(1);
  TextColor(15);
  ColorWrite(PadRight(Center(Str255(kTitle), 80), 80), 7, 15, 11);
}

void DrawFill() {
  GotoXY(1, 4);
  TextColor(7);
  for (int row = 4; row <= 24; ++row) Write(Replicate(kFill, 80));
}

void DrawFooter() {
  GotoXY(1, 24);
  TextColor(1);
  Write(Replicate(kRule, 80));
  GotoXY(29, 24);
  TextBackground(0);
  for (const ColouredText& part : kFooter) {
    TextColor(part.colour);
    Write(part.text);
  }
}

// The length of the credit write that starts at `i`: a character and the
// blank after it go out together.
constexpr std::size_t CreditPieceLength(std::string_view text, std::size_t i) {
  return i + 1 < text.size() && text[i + 1] == ' ' ? 2 : 1;
}

constexpr int CreditWrites(std::string_view text) {
  int writes = 0;
  for (std::size_t i = 0; i < text.size(); i += CreditPieceLength(text, i)) ++writes;
  return writes;
}
static_assert(CreditWrites(kFrameCredit) == 33, "the animation lasts 33 x 50 + 1000 ms");

// Types the credit into a light-grey bar, pausing after every write.
void AnimateCredit() {
  TextBackground(7);
  CursorOff();
  GotoXY(kCreditCol, kCreditRow);
  TextColor(0);
  Write(Replicate(" ", kCreditWidth));
  Write(Replicate("\b", kCreditWidth));
  for (std::size_t i = 0; i < kFrameCredit.size();) {
    const std::size_t n = CreditPieceLength(kFrameCredit, i);
    Write(kFrameCredit.substr(i, n));
    Delay(kCreditStepMs);
    i += n;
  }
  Delay(kCreditHoldMs);
}

void DrawShadow() {
  TextBackground(0);
  Window(1, 1, 80, 25);
  TextColor(8);
  for (int row = 7; row <= 21; ++row) {
    GotoXY(68, row);
    Write(Replicate(kFill, 2));
  }
  GotoXY(17, 22);
  Write(Replicate(kFill, 53));
}

Str255 BoxLine(std::string_view left, std::string_view middle, std::string_view right) {
  return Str255(left) + Replicate(Str255(middle), kBoxInner) + right;
}

// Fills the 16-row window without scrolling it: 15 lines, then a blank row
// inserted under the top line takes one more side line.
void DrawBox() {
  Window(15, 6, 67, 21);
  TextColor(9);
  TextBackground(0);
  const Str255 side = BoxLine("\xB3", " ", "\xB3");
  Write(BoxLine("\xDA", kRule, "\xBF"));
  for (int i = 0; i < 13; ++i) Write(side);
  Write(BoxLine("\xC0", kRule, "\xD9"));
  GotoXY(1, 2);
  InsLine();
  Write(side);
}

}  // namespace

void DrawFrame() {
  Window(1, 1, 80, 25);
  TextColor(1);
  TextBackground(0);
  DrawRule(kTopRule);
  DrawTitleRow();
  TextColor(1);
  TextBackground(0);
  DrawRule(kUnderRule);
  DrawFill();
  DrawFooter();
  AnimateCredit();
  DrawShadow();
  DrawBox();
  TextColor(15);
  TextBackground(0);
  Window(25, 7, 70, 25);
}

}  // namespace ks
