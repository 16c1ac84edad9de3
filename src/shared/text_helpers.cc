/*
 * Writes text to the console with a colour chosen byte by byte, and builds padded, repeated,
 * numeric, date and case-changed text. The coloured writers share one loop, WriteInClass, and
 * differ in what becomes of the bytes IsOtherClass picks out: the plain pair gives them
 * ClassColour's answer, the random pair a drawn colour. The remaining helpers return their result
 * and write nothing.
 */
#include "text_helpers.h"

#include <algorithm>

#include "console.h"

namespace ks {
namespace {

using WriteOther = void (*)(char c);

// With a null `write_other` every byte takes its colour from ClassColour; otherwise the class
// "other" goes to that function instead. The last colour set stays in force, as nothing here
// restores the earlier one.
void WriteInClass(const Str255& text, std::uint8_t upper, std::uint8_t lower, std::uint8_t digit,
                  WriteOther write_other) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::uint8_t c = text[i];
    if (write_other != nullptr && IsOtherClass(c)) {
      write_other(static_cast<char>(c));
      continue;
    }
    TextColor(ClassColour(c, upper, lower, digit));
    Write(static_cast<char>(c));
  }
}

// Draws a colour 1-14, reseeding from the clock before every draw, and
// leaves it as the whole attribute: that colour on black.
void WriteInRandomColour(char c) {
  int colour = 0;
  // Random(15) can give 0, which would be black on black, so the draw is repeated until it is
  // 1-14.
  while (colour == 0) {
    Randomize();
    colour = Random(15);
    SetTextAttr(static_cast<std::uint8_t>(colour));
  }
  TextColor(colour);
  Write(c);
}

}  // namespace

// These ranges are exactly the bytes for which ClassColour falls through to 5, so a change to one
// function needs the same change in the other. Byte 126 is left out because it takes 1.
bool IsOtherClass(std::uint8_t c) {
  return c <= 32 || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) || (c >= 123 && c <= 125);
}

std::uint8_t ClassColour(std::uint8_t c, std::uint8_t upper, std::uint8_t lower,
                         std::uint8_t digit) {
  if (c >= 'A' && c <= 'Z') return upper;
  if (c >= 'a' && c <= 'z') return lower;
  if (c >= '0' && c <= '9') return digit;
  if (c >= 126) return 1;
  if (c >= 33 && c <= 47) return 13;
  return 5;
}

void ColorWrite(const Str255& text, std::uint8_t upper, std::uint8_t lower, std::uint8_t digit) {
  WriteInClass(text, upper, lower, digit, nullptr);
}

void ColorWriteLn(const Str255& text, std::uint8_t upper, std::uint8_t lower,
                  std::uint8_t digit) {
  // An empty text writes nothing at all, not even the line end.
  if (text.empty()) return;
  ColorWrite(text, upper, lower, digit);
  WriteLn();
}

void RandomColorWrite(const Str255& text, std::uint8_t upper, std::uint8_t lower,
                      std::uint8_t digit) {
  WriteInClass(text, upper, lower, digit, WriteInRandomColour);
}

void RandomColorWriteLn(const Str255& text, std::uint8_t upper, std::uint8_t lower,
                        std::uint8_t digit) {
  if (text.empty()) return;
  RandomColorWrite(text, upper, lower, digit);
  WriteLn();
}

Str255 PadRight(const Str255& text, std::int16_t width) {
  Str255 result = text;
  // The count is signed, so a text longer than `width` comes back uncut: at width 8, 5 bytes gain
  // 3 spaces and 9 bytes none. The size test stops the padding at a full Str255.
  for (int n = width - static_cast<int>(text.size()); n > 0 && result.size() < Str255::kMax; --n) {
    result += ' ';
  }
  return result;
}

Str255 Center(const Str255& text, std::int16_t width) {
  // Only the left side is padded, and an odd remainder rounds down: 5 bytes at width 10 get 5 / 2
  // = 2 spaces.
  const int spaces = (width - static_cast<int>(text.size())) / 2;
  if (spaces <= 0) return text;
  return Str255(std::string(static_cast<std::size_t>(spaces), ' ')) + text;
}

Str255 Replicate(const Str255& text, std::int16_t count) {
  Str255 result;
  // A count of 0 or less gives an empty text, and a full result ends the loop early.
  for (int i = 0; i < count && result.size() < Str255::kMax; ++i) result += text;
  return result;
}

Str255 IntText(std::uint32_t value) { return Str255(std::to_string(value)); }

Str255 DateText() {
  const DateParts today = GetDate();
  auto two_digits = [](int n) {
    Str255 text = IntText(static_cast<std::uint32_t>(n));
    return text.size() == 1 ? Str255("0") + text : text;
  };
  return two_digits(today.month) + "-" + two_digits(today.day) + "-" +
         IntText(static_cast<std::uint32_t>(today.year));
}

char UpperCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

char LowerCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), UpperCase);
  return text;
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), LowerCase);
  return text;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  // Giving both ends makes texts of different length unequal instead of reading past the shorter
  // one.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return UpperCase(x) == UpperCase(y); });
}

// The result points into the caller's bytes, so it must not outlive them; a text of blanks alone
// gives an empty view.
std::string_view Trim(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace ks
