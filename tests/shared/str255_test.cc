/*
 * Checks a string of at most 255 bytes kept in a slot whose byte 0 is the length: joining cuts,
 * assigning leaves old bytes behind, and searching compares exact bytes.
 */
#include "str255.h"

#include <gtest/gtest.h>

namespace ks {
namespace {

TEST(Str255Test, JoiningCutsAt255Bytes) {
  Str255 text(std::string(250, 'a'));
  text += "bcdefghij";
  // 250 + 9 would be 259, so only the first five added bytes fit.
  EXPECT_EQ(text.size(), 255u);
  EXPECT_EQ(text.view().substr(250), "bcdef");
  EXPECT_EQ(Str255(std::string(300, 'x')).size(), 255u);
  EXPECT_EQ((Str255("ab") + Str255("cd")).view(), "abcd");
}

TEST(Str255Test, AssignKeepsBytesPastTheNewLength) {
  Str255 text("LONGVALUE");
  text.Assign("ab");
  EXPECT_EQ(text.view(), "ab");
  EXPECT_EQ(text.slot()[0], 2);
  // The text starts at index 1, so "ab" overwrites L and O and leaves N at index 3.
  EXPECT_EQ(text.slot()[3], 'N');  // the tail of the longer value stays in the slot
}

TEST(Str255Test, SearchIsByBytesAndCaseSensitive) {
  const Str255 line("Call Number 12 at 2400");
  EXPECT_TRUE(line.Contains("Call Number"));
  EXPECT_FALSE(line.Contains("call number"));
  EXPECT_FALSE(line.Contains("at 24000"));
}

}  // namespace
}  // namespace ks
