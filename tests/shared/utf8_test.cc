/*
 * Checks DecodeUtf8() against a table of byte strings, each giving the form, code and length
 * expected for the first character. The rows cover the edges of the one to four byte ranges, texts
 * that end too early and bytes that cannot stand where they do. One loop runs them all.
 */
#include "utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace ks {
namespace {

using Form = Utf8Char::Form;

TEST(Utf8Test, DecodesTheCharacterATextBegins) {
  const struct {
    // A std::string with its own length, so that the row for a zero byte holds one byte and not
    // none.
    std::string text;
    Form form;
    char32_t code;
    // Bytes taken: for a broken sequence those before the byte that breaks it, so E2 94 'q' gives
    // 2, while a bad first byte counts as 1.
    std::size_t length;
  } cases[] = {
      {"a", Form::kWhole, U'a', 1},
      {std::string(1, '\0'), Form::kWhole, 0, 1},
      {"\x7F", Form::kWhole, 0x7F, 1},
      {"\xC3\xA9x", Form::kWhole, U'\u00E9', 2},  // the first character only
      {"\xC2\x9B", Form::kWhole, 0x9B, 2},        // a C1 control
      {"\xDF\xBF", Form::kWhole, 0x7FF, 2},
      {"\xE2\x94\x80", Form::kWhole, U'\u2500', 3},
      {"\xEF\xBF\xBF", Form::kWhole, 0xFFFF, 3},
      {"\xF0\x9F\x98\x80", Form::kWhole, U'\U0001F600', 4},
      {"\xF4\x8F\xBF\xBF", Form::kWhole, 0x10FFFF, 4},
      {"\xE0\x80\x80", Form::kWhole, 0, 3},       // overlong, taken as it comes
      {"\xED\xA0\x80", Form::kWhole, 0xD800, 3},  // a surrogate, too
      {"", Form::kShort, 0, 0},
      {"\xC3", Form::kShort, 0, 1},
      {"\xE2\x94", Form::kShort, 0, 2},
      {"\xF0\x9F\x98", Form::kShort, 0, 3},
      {"\x80", Form::kBroken, 0, 1},      // a continuation byte alone
      {"\xC0\x80", Form::kBroken, 0, 1},  // bytes UTF-8 never uses
      {"\xC1\xBF", Form::kBroken, 0, 1},
      {"\xF5\x80\x80\x80", Form::kBroken, 0, 1},
      {"\xFF", Form::kBroken, 0, 1},
      {"\xC3x", Form::kBroken, 0, 1},  // cut short by the byte after
      {"\xE2\x94q", Form::kBroken, 0, 2},
      {"\xF0\x9F\x98\xC3\xA9", Form::kBroken, 0, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    const Utf8Char decoded = DecodeUtf8(c.text);
    EXPECT_EQ(decoded.form, c.form);
    EXPECT_EQ(decoded.length, c.length);
    EXPECT_EQ(static_cast<std::uint32_t>(decoded.code), static_cast<std::uint32_t>(c.code));
  }
}

}  // namespace
}  // namespace ks
