#include "byte_keys.h"

#include <gtest/gtest.h>

#include <string_view>

namespace ks {
namespace {

using namespace std::string_view_literals;

std::string_view input;

int NextInputByte() {
  if (input.empty()) return -1;
  const auto byte = static_cast<unsigned char>(input.front());
  input.remove_prefix(1);
  return byte;
}

TEST(ByteKeysTest, BytesAndUtf8BecomeDosKeys) {
  input =
      "a\r\n\x7F\x1B"
      "\xC3\xA9"           // é
      "\xE2\x98\xBA"       // ☺ typed, not Ctrl+A: skipped
      "\xE2\x82\xAC"       // € has no byte: skipped
      "\x00\x85"           // an extended key: 0, then the scan code as it is
      "\xFF"               // no UTF-8: skipped
      "\xC3"               // a broken sequence is dropped ...
      "b\xE2\x94\x80z"sv;  // ... without the key after it; then ─
  ByteKeys keys(NextInputByte);
  const int expected[] = {'a', 13, 10, 8, 27, 0x82, 0, 0x85, 'b', 0xC4, 'z'};
  for (int key : expected) EXPECT_EQ(keys.ReadKey(), key);
  EXPECT_EQ(keys.ReadKey(), KeySource::kNoKey);
}

TEST(ByteKeysTest, AFlushDropsAPartCharacterAndAPendingScanCode) {
  ByteKeys keys(NextInputByte);
  input = "\xC3"sv;
  EXPECT_EQ(keys.ReadKey(), KeySource::kNoKey);
  keys.Flush();
  input = "\xA9x"sv;  // a continuation byte alone is no key
  EXPECT_EQ(keys.ReadKey(), 'x');
  input = "\x00"sv;
  EXPECT_EQ(keys.ReadKey(), 0);
  keys.Flush();
  input = "\x7F"sv;  // DEL as Backspace again, not scan code 127
  EXPECT_EQ(keys.ReadKey(), 8);
}

}  // namespace
}  // namespace ks
