/*
 * Checks which bytes are accepted as a bulletin, first from memory through CheckBulletin, then
 * from disk through ReadBulletin. Both answer with a BulletinSource, whose ok tells whether the
 * bytes or the error is the field to look at. The line and page limits are probed from both sides:
 * one past the limit is refused with an exact message, the limit itself passes.
 */
#include "bulletin_source.h"

#include <gtest/gtest.h>

#include <string>

#include "temp_dir.h"

namespace ks {
namespace {

struct Refusal {
  const char* what;
  std::string bytes;
  std::string error;
};

TEST(BulletinSourceTest, RefusesWhatIsNoBulletin) {
  // The explicit length 11 keeps the NUL and what follows it in the string; "text" and CR LF fill
  // offsets 0 to 5, so the NUL is at 6.
  const Refusal kRefusals[] = {
      {"a NUL byte", std::string("text\r\n\0more", 11),
       "not a bulletin: binary data (a NUL byte at offset 6)"},
      {"an endless line", "ok\r\n" + std::string(kMaxLineBytes + 1, 'x'),
       "not a bulletin: a line of more than 65536 bytes at offset 4"},
      {"an endless run of escape bytes", std::string(kMaxLineBytes + 1, '\x1b'),
       "not a bulletin: a line of more than 65536 bytes at offset 0"},
      {"endless pages",
       [] {
         std::string pages;
         // The <= makes kMaxPages + 1 pauses, one more than the 1000 allowed.
         for (std::size_t i = 0; i <= kMaxPages; ++i) pages += "@PAUSE@\r\n";
         return pages;
       }(),
       "not a bulletin: more than 1000 pages"},
  };
  for (const Refusal& r : kRefusals) {
    const BulletinSource source = CheckBulletin(r.bytes);
    EXPECT_FALSE(source.ok) << r.what;
    EXPECT_EQ(source.error, r.error) << r.what;
  }
}

TEST(BulletinSourceTest, TextEndsAtTheEndOfFileByte) {
  // Length 21 takes in the literal's own terminator, so three NULs follow the 0x1A; they cause no
  // refusal because the text ends before them.
  const BulletinSource source = CheckBulletin(std::string("@CLS@\r\nart\x1aSAUCE00\0\0", 21));
  ASSERT_TRUE(source.ok) << source.error;
  EXPECT_EQ(source.bytes, "@CLS@\r\nart");
  // The longest line allowed, with LF, CR and CR LF line ends.
  const std::string longest(kMaxLineBytes, 'x');
  EXPECT_TRUE(CheckBulletin(longest + "\n" + longest + "\r" + longest + "\r\n" + longest).ok);
  std::string pages;
  // The text ends on its last pause, so it has exactly kMaxPages pages.
  for (std::size_t i = 0; i < kMaxPages; ++i) pages += "page\r\n@PAUSE@";
  EXPECT_TRUE(CheckBulletin(pages).ok);
}

TEST(BulletinSourceTest, ReadsFilesAndSaysWhyNot) {
  test::ScopedTempDir dir;
  test::WriteFile(dir.path() / "STATS.ANS", "@CLS@\r\n\x1b[1mhi");
  const BulletinSource read = ReadBulletin((dir.path() / "STATS.ANS").string());
  EXPECT_TRUE(read.ok) << read.error;
  EXPECT_EQ(read.bytes, "@CLS@\r\n\x1b[1mhi");

  test::WriteFile(dir.path() / "HUGE.ANS", std::string(kMaxBulletinBytes + 1, 'x'));
  const struct {
    std::string path, error;
  } kFailures[] = {
      {(dir.path() / "MISSING.ANS").string(), "No such file or directory"},
      {dir.path().string(), "is a directory"},
      {(dir.path() / "HUGE.ANS").string(),
       "too large for a bulletin (1048577 bytes, at most 1048576)"},
#ifndef _WIN32
      {"/dev/null", "not a regular file"},
#endif
  };
  for (const auto& f : kFailures) {
    const BulletinSource source = ReadBulletin(f.path);
    EXPECT_FALSE(source.ok) << f.path;
    EXPECT_EQ(source.error, f.error) << f.path;
  }
}

}  // namespace
}  // namespace ks
