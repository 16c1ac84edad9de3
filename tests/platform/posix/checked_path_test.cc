// The walk of a root run's path: symlinks root made are followed wherever
// they lead, relative or absolute, and through ".."; a loop ends the walk;
// a directory of another account is a fault wherever it stands.
#include "checked_path.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "temp_dir.h"

namespace ks {
namespace {

namespace fs = std::filesystem;

TEST(CheckedPathTest, SymlinksOfRootsAreFollowedAndLoopsEndTheWalk) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root: only root's directories pass the walk";
  test::ScopedTempDir dir;
  fs::permissions(dir.path(), fs::perms(0755));
  fs::create_directories("a/b");
  test::WriteFile("a/b/file", "x");
  fs::create_directory_symlink("a/b", "relative");
  fs::create_directory_symlink(dir.path() / "a", "absolute");
  fs::create_directory_symlink("../a/b", "a/up");
  fs::create_symlink("file", "a/b/alias");
  fs::create_symlink("loop", "loop");
  struct Case {
    const char* path;
    LeafLink leaf_link;
    int error;
    const char* leaf;  // and where: a/b
  } const cases[] = {
      {"relative/file", LeafLink::kFollow, 0, "file"},
      {"absolute/b/file", LeafLink::kFollow, 0, "file"},
      {"a/up/file", LeafLink::kFollow, 0, "file"},
      {"a/b/alias", LeafLink::kFollow, 0, "file"},
      {"a/b/alias", LeafLink::kReplace, 0, "alias"},
      {"loop/file", LeafLink::kFollow, ELOOP, ""},
      {"a/missing/file", LeafLink::kFollow, ENOENT, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    CheckedDir walked;
    ASSERT_EQ(WalkCheckedPath(c.path, c.leaf_link, &walked), c.error);
    EXPECT_EQ(walked.fault, "");
    if (c.error != 0) continue;
    EXPECT_EQ(walked.leaf, c.leaf);
    EXPECT_GE(walked.fd, 0);
  }
  CheckedDir refused;
  ASSERT_EQ(WalkCheckedPath("a/b/alias", LeafLink::kRefuse, &refused), 0);
  EXPECT_EQ(refused.fault, "is a symlink, which a run as root does not follow");
  EXPECT_EQ(refused.fd, -1);
}

// What counts as safe: root's and writable by no one else but root's own
// group, or sticky for root's entries only.
TEST(CheckedPathTest, SafeEntryTable) {
  struct Case {
    unsigned mode, dir_owner, dir_group, owner;
    const char* why;  // empty: safe
  } const cases[] = {
      {0755, 0, 0, 1000, ""},
      {0700, 0, 0, 0, ""},
      {01777, 0, 0, 0, ""},
      {0775, 0, 0, 1000, ""},
      {01775, 0, 0, 1000, ""},
      {0755, 1000, 0, 0, "/d is owned by uid 1000"},
      {0775, 1000, 0, 0, "/d is owned by uid 1000"},
      {0775, 0, 100, 0, "/d is writable by group or others"},
      {0757, 0, 0, 0, "/d is writable by group or others"},
      {0777, 0, 0, 0, "/d is writable by group or others"},
      {01777, 0, 0, 1000, "/d is writable by group or others and holds e of uid 1000"},
      {01775, 0, 100, 1000, "/d is writable by group or others and holds e of uid 1000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::oct << c.mode << std::dec << " group " << c.dir_group);
    std::string why;
    EXPECT_EQ(SafeEntry(c.mode, c.dir_owner, c.dir_group, c.owner, "/d", "e", &why),
              *c.why == '\0');
    EXPECT_EQ(why, c.why);
  }
}

}  // namespace
}  // namespace ks
