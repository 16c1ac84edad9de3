#include "dos_files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "temp_dir.h"

namespace ks {
namespace {

TEST(FileProbeTest, FileExistsOpensForReadingAndWriting) {
  test::ScopedTempDir dir;
  test::WriteFile("plain.txt", "data");
  test::WriteFile("locked.txt", "data");
  test::MakeReadOnly("locked.txt");
  std::filesystem::create_directory("folder");
  EXPECT_TRUE(FileExists("plain.txt"));
  EXPECT_TRUE(FileExists("PLAIN.TXT"));
  EXPECT_EQ(test::ReadFile("plain.txt"), "data");
  EXPECT_FALSE(FileExists("locked.txt"));
  EXPECT_FALSE(FileExists("folder"));
  EXPECT_FALSE(FileExists("missing.txt"));
  EXPECT_FALSE(FileExists(""));
}

}  // namespace
}  // namespace ks
