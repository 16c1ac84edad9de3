#include "file_map.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "found.h"
#include "temp_dir.h"

namespace ks {
namespace {

struct Sum {
  const std::uint8_t* bytes;
  std::size_t size;
  unsigned long total = 0;
};

void AddUp(void* context) {
  auto& sum = *static_cast<Sum*>(context);
  for (std::size_t i = 0; i < sum.size; ++i) sum.total += sum.bytes[i];
}

sighandler_t SigbusHandler() {
  struct sigaction now = {};
  sigaction(SIGBUS, nullptr, &now);
  return now.sa_handler;
}

class FileMapTest : public ::testing::Test {
 protected:
  void SetUp() override { test::WriteFile("LOG", std::string(1 << 20, '\x01')); }
  test::ScopedTempDir dir_;
};

TEST_F(FileMapTest, MapsNoFurtherThanTheSizeAtEachMap) {
  DosFile file;
  ASSERT_EQ(file.OpenRead(test::ToRead("LOG")), 0);
  FileMap map(file);
  ASSERT_TRUE(map.mappable());
  const std::uint8_t* bytes = nullptr;
  ASSERT_EQ(map.Map(1000, 4096, &bytes), 4096u);  // from inside a page
  Sum sum{bytes, 4096};
  EXPECT_TRUE(map.Guarded(AddUp, &sum));
  EXPECT_EQ(sum.total, 4096u);
  ASSERT_EQ(truncate("LOG", 5000), 0);
  EXPECT_EQ(map.Map(1000, 1 << 20, &bytes), 4000u);
  EXPECT_EQ(map.Map(5000, 10, &bytes), 0u);
}

// The file is cut while a window is mapped: the pass faults on the pages
// past the new end and Guarded says so; the program goes on, reads see the
// file's new end, and the next window maps only what is left.
TEST_F(FileMapTest, AFileCutUnderAWindowEndsThePassNotTheProgram) {
  const sighandler_t before = SigbusHandler();
  DosFile file;
  ASSERT_EQ(file.OpenRead(test::ToRead("LOG")), 0);
  {
    FileMap map(file);
    const std::uint8_t* bytes = nullptr;
    ASSERT_EQ(map.Map(0, 1 << 20, &bytes), 1u << 20);
    ASSERT_EQ(truncate("LOG", 100000), 0);
    Sum sum{bytes, 1 << 20};
    EXPECT_FALSE(map.Guarded(AddUp, &sum));
    Sum again{bytes, 1 << 20};
    EXPECT_FALSE(map.Guarded(AddUp, &again));  // the guard holds for every pass
    ASSERT_EQ(map.Map(0, 1 << 20, &bytes), 100000u);
    Sum rest{bytes, 100000};
    EXPECT_TRUE(map.Guarded(AddUp, &rest));
    EXPECT_EQ(rest.total, 100000u);
    ASSERT_EQ(file.Seek(50000), 0);
    char buffer[100000];
    std::size_t got = 0;
    ASSERT_EQ(file.Read(buffer, sizeof buffer, &got), 0);
    EXPECT_EQ(got, 50000u);
  }
  EXPECT_EQ(SigbusHandler(), before);  // the guard is the map's alone
}

TEST_F(FileMapTest, OnlyARegularFileIsMapped) {
  DosFile device;
  ASSERT_EQ(device.OpenRead(test::ToRead("/dev/zero")), 0);
  EXPECT_FALSE(FileMap(device).mappable());
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  DosFile pipe_end;
  ASSERT_EQ(pipe_end.OpenRead(test::ToRead("/proc/self/fd/" + std::to_string(fds[0]))), 0);
  close(fds[0]);
  close(fds[1]);
  EXPECT_FALSE(FileMap(pipe_end).mappable());
  DosFile empty;
  test::WriteFile("EMPTY", "");
  ASSERT_EQ(empty.OpenRead(test::ToRead("EMPTY")), 0);
  FileMap map(empty);
  const std::uint8_t* bytes = nullptr;
  EXPECT_EQ(map.Map(0, 4096, &bytes), 0u);
}

}  // namespace
}  // namespace ks
