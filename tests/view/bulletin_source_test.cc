/*
 * Checks which bytes and files are accepted as a bulletin, and the exact message given for a
 * refusal. CheckBulletin() is tested on bytes in memory, at the limits for line length and page
 * count and just past them. ReadBulletin() is tested on real files in a scratch directory.
 * ReadBulletinAgain() then takes the stamp of a first read and must refuse a file that has changed
 * since.
 */
#include "bulletin_source.h"

#ifndef _WIN32
#include <sys/stat.h>  // mkfifo
#endif

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "temp_dir.h"

namespace ks {
namespace {

namespace fs = std::filesystem;

struct Refusal {
  const char* what;
  std::string bytes;
  // The whole message, with its offset counted from 0: after "ok\r\n" the long line starts at
  // offset 4.
  std::string error;
};

TEST(BulletinSourceTest, RefusesWhatIsNoBulletin) {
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
         // Runs to kMaxPages inclusive, which makes 1001 pauses, one more than allowed.
         for (std::size_t i = 0; i <= kMaxPages; ++i) pages += "@PAUSE@\r\n";
         return pages;
       }(),
       "not a bulletin: more than 1000 pages"},
      {"a page after a thousand pauses",
       [] {
         std::string pages;
         // Exactly 1000 pauses, which pass on their own; the text after the last one starts page
         // 1001.
         for (std::size_t i = 0; i < kMaxPages; ++i) pages += "page\r\n@PAUSE@";
         return pages + "\r\nlast page";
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
  // The explicit length keeps the NUL bytes behind 0x1A. In the text itself they would be refused
  // as binary data, so success shows that the check stops at the end-of-file byte.
  const BulletinSource source = CheckBulletin(std::string("@CLS@\r\nart\x1aSAUCE00\0\0", 21));
  ASSERT_TRUE(source.ok) << source.error;
  EXPECT_EQ(source.bytes, "@CLS@\r\nart");
  // The longest line allowed, with LF, CR and CR LF line ends.
  const std::string longest(kMaxLineBytes, 'x');
  // Each line has exactly kMaxLineBytes before its line end, so the line end does not count
  // towards the limit, and each kind starts the count afresh.
  EXPECT_TRUE(CheckBulletin(longest + "\n" + longest + "\r" + longest + "\r\n" + longest).ok);
  std::string pages;
  for (std::size_t i = 0; i < kMaxPages; ++i) pages += "page\r\n@PAUSE@";
  EXPECT_TRUE(CheckBulletin(pages).ok);
  // A thousand pages, the last one ended by the file; and one page, as
  // "PAUSE@" after a clear is text.
  pages.resize(pages.size() - std::string_view("@PAUSE@").size());
  EXPECT_TRUE(CheckBulletin(pages + "last page").ok);
  std::string clears;
  for (std::size_t i = 0; i <= kMaxPages; ++i) clears += "@CLS@PAUSE@";
  EXPECT_TRUE(CheckBulletin(clears).ok);
}

TEST(BulletinSourceTest, ReadsFilesAndSaysWhyNot) {
  test::ScopedTempDir dir;
  test::WriteFile(dir.path() / "STATS.ANS", "@CLS@\r\n\x1b[1mhi");
  const BulletinSource read = ReadBulletin((dir.path() / "STATS.ANS").string());
  EXPECT_TRUE(read.ok) << read.error;
  EXPECT_EQ(read.bytes, "@CLS@\r\n\x1b[1mhi");

  // One byte over the limit, the smallest file that must be refused for its size.
  test::WriteFile(dir.path() / "HUGE.ANS", std::string(kMaxBulletinBytes + 1, 'x'));
#ifndef _WIN32
  // Opening a FIFO to read normally blocks until something writes to it, so a reader that did not
  // look at the kind of file first could hang here.
  ASSERT_EQ(mkfifo((dir.path() / "FIFO.ANS").c_str(), 0644), 0);
#endif
  const struct {
    std::string path, error;
  } kFailures[] = {
      {(dir.path() / "MISSING.ANS").string(), "No such file or directory"},
      {dir.path().string(), "is a directory"},
      {(dir.path() / "HUGE.ANS").string(),
       "too large for a bulletin (1048577 bytes, at most 1048576)"},
#ifndef _WIN32
      {"/dev/null", "not a regular file"},
      {(dir.path() / "FIFO.ANS").string(), "not a regular file"},  // not waited on
#endif
  };
  for (const auto& f : kFailures) {
    const BulletinSource source = ReadBulletin(f.path);
    EXPECT_FALSE(source.ok) << f.path;
    EXPECT_EQ(source.error, f.error) << f.path;
  }
}

// The stamp has to catch more than new contents: the touched file and the copy hold the same bytes
// as the file first read, and are refused all the same.
TEST(BulletinSourceTest, ReadAgainRefusesAFileThatIsNotAsChecked) {
  test::ScopedTempDir dir;
  test::WriteFile("OTHER.ANS", "one@PAUSE@two");
  const struct {
    const char* what;
    // Runs between the two reads, on the relative name A.ANS, which works because the scratch
    // directory is the current one.
    std::function<void()> change;
    std::string error;
  } kCases[] = {
      {"as it was", [] {}, ""},
      {"rewritten", [] { test::WriteFile("A.ANS", "one@PAUSE@two, and three"); },
       "changed since it was checked"},
      {"touched",
       [] { fs::last_write_time("A.ANS", fs::last_write_time("A.ANS") + std::chrono::seconds(1)); },
       "changed since it was checked"},
      {"replaced by a copy",
       [] {
         fs::copy_file("OTHER.ANS", "A.NEW");
         // Renaming over A.ANS puts a different file with the same bytes under the old name.
         fs::rename("A.NEW", "A.ANS");
       },
       "changed since it was checked"},
      {"removed", [] { fs::remove("A.ANS"); }, "No such file or directory"},
#ifndef _WIN32
      {"a FIFO now",
       [] {
         fs::remove("A.ANS");
         ASSERT_EQ(mkfifo("A.ANS", 0644), 0);
       },
       "not a regular file"},
#endif
  };
  for (const auto& c : kCases) {
    // Starts each case from a new file, whatever the last change left; a missing file is no error
    // for fs::remove().
    fs::remove("A.ANS");
    test::WriteFile("A.ANS", "one@PAUSE@two");
    const BulletinSource checked = ReadBulletin("A.ANS");
    ASSERT_TRUE(checked.ok) << checked.error;
    c.change();
    const BulletinSource again = ReadBulletinAgain("A.ANS", checked.stamp);
    EXPECT_EQ(again.ok, c.error.empty()) << c.what;
    EXPECT_EQ(again.error, c.error) << c.what;
    // A refused second read must hand back no bytes, not the ones it may have read.
    EXPECT_EQ(again.bytes, c.error.empty() ? checked.bytes : "") << c.what;
  }
}

}  // namespace
}  // namespace ks
