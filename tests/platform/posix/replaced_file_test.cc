// What a new file takes from the one it replaces, for every account: the
// permission bits of a regular file at the name, never a set-ID or execute
// bit, and nothing of what a symlink or a second hard link leads to.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "found.h"
#include "dos_files.h"
#include "temp_dir.h"

namespace ks {
namespace {

namespace fs = std::filesystem;

mode_t ModeOf(const char* name) {
  struct stat st {};
  EXPECT_EQ(lstat(name, &st), 0) << name;
  EXPECT_TRUE(S_ISREG(st.st_mode)) << name;
  return st.st_mode & 07777;
}

TEST(ReplacedFileTest, ANewFileTakesOnlyTheReadAndWriteBitsOfTheFileAtItsName) {
  test::ScopedTempDir dir;
  const mode_t mask = umask(0);
  umask(mask);
  test::WriteFile("target", "x");
  ASSERT_EQ(chmod("target", 0600), 0);
  struct Case {
    const char* name;
    mode_t old_mode;  // 0: a symlink to target, 1: a second hard link to it
    mode_t new_mode;
  } const cases[] = {
      {"plain", 0640, 0640},   {"script", 0755, 0644},    {"setid", 06775, 0664},
      {"sticky", 01666, 0666}, {"link", 0, 0666 & ~mask}, {"hardlink", 1, 0666 & ~mask},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.old_mode == 0) {
      fs::create_symlink("target", c.name);
    } else if (c.old_mode == 1) {
      fs::create_hard_link("target", c.name);
    } else {
      test::WriteFile(c.name, "old");
      ASSERT_EQ(chmod(c.name, c.old_mode), 0);
    }
    DosFile file;
    ASSERT_EQ(file.Create(test::ToReplace(c.name)), 0);
    ASSERT_EQ(file.WriteAll("new", 3), 0);
    ASSERT_EQ(file.Close(), 0);
    EXPECT_EQ(ModeOf(c.name), c.new_mode);
    EXPECT_EQ(test::ReadFile(c.name), "new");
  }
  EXPECT_EQ(ModeOf("target"), 0600u);
  EXPECT_EQ(test::ReadFile("target"), "x");
}

}  // namespace
}  // namespace ks
