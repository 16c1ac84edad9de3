// Reading UTF-8: the character at the start of a text, or why there is none.
#pragma once

#include <cstddef>
#include <string_view>

namespace ks {

struct Utf8Char {
  enum class Form {
    kWhole,   // `code` is the character, of `length` bytes
    kShort,   // the bytes so far begin a character and `length` is their number
    kBroken,  // the first `length` bytes are no character (a byte that cannot
              // start one, or a lead byte and continuations cut short by
              // the byte after them)
  };
  Form form;
  char32_t code;  // 0 unless whole
  std::size_t length;
};

// The character that `text` begins. A lead byte (C2-F4) and its continuation
// bytes are taken as they come, overlong and surrogate forms included; ASCII
// is a character of one byte, and an empty text is a short one.
Utf8Char DecodeUtf8(std::string_view text);

}  // namespace ks
