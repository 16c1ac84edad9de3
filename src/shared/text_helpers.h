// Coloured writing by character class, string padding and centring, number
// and date text; ASCII case and blanks of names and configuration lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "str255.h"

namespace ks {

// The colour a coloured writer gives `ch`: upper-case letters, lower-case
// letters and digits take the three arguments; bytes 126-255 take 1,
// punctuation 33-47 takes 13, everything else ("other") 5.
std::uint8_t ClassColour(std::uint8_t ch, std::uint8_t upper, std::uint8_t lower,
                         std::uint8_t digit);
bool IsOtherClass(std::uint8_t ch);

void ColorWrite(const Str255& text, std::uint8_t upper, std::uint8_t lower, std::uint8_t digit);
void ColorWriteLn(const Str255& text, std::uint8_t upper, std::uint8_t lower,
                  std::uint8_t digit);
// As ColorWrite, but the class "other" takes a random colour 1-14 drawn on
// a black background, reseeded from the time of day before every draw.
void RandomColorWrite(const Str255& text, std::uint8_t upper, std::uint8_t lower,
                      std::uint8_t digit);
void RandomColorWriteLn(const Str255& text, std::uint8_t upper, std::uint8_t lower,
                        std::uint8_t digit);

Str255 PadRight(const Str255& text, std::int16_t width);
Str255 Center(const Str255& text, std::int16_t width);
Str255 Replicate(const Str255& text, std::int16_t count);
Str255 IntText(std::uint32_t value);
Str255 DateText();  // MM-DD-YYYY

// ASCII case: only 'a'-'z' and 'A'-'Z' change, every other byte stays.
char UpperCase(char c);
char LowerCase(char c);
std::string Upper(std::string text);
std::string Lower(std::string text);
// Whether two texts are the same but for ASCII case, as DOS compares names.
bool SameIgnoringCase(std::string_view a, std::string_view b);
std::string_view Trim(std::string_view text);  // spaces and tabs at either end

}  // namespace ks
