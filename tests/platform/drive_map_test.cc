/*
 * Tests how KSUMMA_DRIVES becomes a root directory for a drive letter, and which notes its
 * unusable entries produce. Each test sets the variable and then calls DriveRoot or DriveNotes,
 * which must answer for the value set at that moment, whether it lists entries directly or names
 * an emulator configuration.
 */
#include "drive_map.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "environment.h"
#include "temp_dir.h"

namespace ks {
namespace {

class DriveMapTest : public ::testing::Test {
 protected:
  // Unset after each test, so one test's drives cannot reach the next.
  ~DriveMapTest() override { test::UnsetEnv("KSUMMA_DRIVES"); }
};

TEST_F(DriveMapTest, TheFirstEntryOfALetterCountsAndAnEmptyOneMapsNothing) {
  // An empty entry still claims its letter: in "C=;C=/srv/bbs" the first C wins and maps nothing,
  // while "junk" claims no letter and the C after it counts.
  const struct {
    const char* drives;
    char letter;
    std::optional<std::string> root;
  } cases[] = {
      {"C=/srv/bbs", 'C', "/srv/bbs"},
      {"C=/srv/bbs", 'c', "/srv/bbs"},
      {"c:=/srv/bbs;C=/other", 'C', "/srv/bbs"},
      {" D : = /mnt/d ;", 'D', std::nullopt},  // "D :" is no letter
      {" D: = /mnt/d ;", 'D', "/mnt/d"},
      {"C=;C=/srv/bbs", 'C', std::nullopt},
      {"junk;C=/srv/bbs", 'C', "/srv/bbs"},
      {"C=/srv/bbs", 'D', std::nullopt},
      {"", 'C', std::nullopt},
  };
  std::string why;
  for (const auto& c : cases) {
    test::SetEnv("KSUMMA_DRIVES", c.drives);
    EXPECT_EQ(DriveRoot(c.letter, &why), c.root) << c.drives << " " << c.letter;
  }
  test::UnsetEnv("KSUMMA_DRIVES");
  EXPECT_EQ(DriveRoot('C', &why), std::nullopt);
  EXPECT_EQ(why, "drive C: is not mapped in KSUMMA_DRIVES");
}

// The value is read again when it changes: a run's drives are those of the
// KSUMMA_DRIVES it was started with, the emulator's configuration included.
TEST_F(DriveMapTest, TheEmulatorsConfigurationIsReadForTheValueSet) {
  test::ScopedTempDir dir;
  test::WriteFile("bbs.conf", "[autoexec]\r\nmount c .\r\nmount d -t overlay\r\n");
  std::string why;
  test::SetEnv("KSUMMA_DRIVES", "dosbox:bbs.conf");
  EXPECT_EQ(DriveRoot('C', &why), ".");  // beside the configuration
  // The unusable mount stands on the third line, after "[autoexec]" and "mount c .".
  EXPECT_EQ(DriveNotes(),
            std::vector<std::string>{"bbs.conf line 3: \"mount d -t overlay\" is "
                                     "not understood (drive type overlay is no folder); "
                                     "skipped"});
  // A plain entry for C wins over the configuration's mount even though it comes later.
  test::SetEnv("KSUMMA_DRIVES", "dosbox:bbs.conf;C=/other");
  EXPECT_EQ(DriveRoot('C', &why), "/other");
}

TEST_F(DriveMapTest, EntriesThatMapNoDriveAreNamedAndEmptyOnesAreNoFault) {
  test::SetEnv("KSUMMA_DRIVES", "C=/a; ;junk;CD=/x;=/y;1=/z;d:=/d;;");
  // Notes follow the order of the entries; the blank ones and "d:=/d" add none.
  std::vector<std::string> expected;
  for (const char* entry : {"junk", "CD=/x", "=/y", "1=/z"}) {
    expected.push_back("KSUMMA_DRIVES entry \"" + std::string(entry) +
                       "\" is not of the form C=/dir; ignored");
  }
  EXPECT_EQ(DriveNotes(), expected);
}

}  // namespace
}  // namespace ks
