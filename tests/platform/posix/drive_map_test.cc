/*
 * Checks how KSUMMA_DRIVES, a list of letter=directory entries parted by semicolons, turns a drive
 * letter into a root directory. The tests change the variable and ask again within one process, so
 * the lookup has to follow its current value. One test covers the lookup, the other the list of
 * entries that map no drive.
 */
#include "drive_map.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "environment.h"

namespace ks {
namespace {

class DriveMapTest : public ::testing::Test {
 protected:
  // The environment outlives the test, so the variable goes even when an assertion fails.
  ~DriveMapTest() override { test::UnsetEnv("KSUMMA_DRIVES"); }
};

TEST_F(DriveMapTest, TheFirstEntryOfALetterCountsAndAnEmptyOneMapsNothing) {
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
  for (const auto& c : cases) {
    test::SetEnv("KSUMMA_DRIVES", c.drives);
    EXPECT_EQ(DriveRoot(c.letter), c.root) << c.drives << " " << c.letter;
  }
  test::UnsetEnv("KSUMMA_DRIVES");
  EXPECT_EQ(DriveRoot('C'), std::nullopt);
}

TEST_F(DriveMapTest, EntriesThatMapNoDriveAreNamedAndEmptyOnesAreNoFault) {
  test::SetEnv("KSUMMA_DRIVES", "C=/a; ;junk;CD=/x;=/y;1=/z;d:=/d;;");
  EXPECT_EQ(UnreadableDriveEntries(), (std::vector<std::string>{"junk", "CD=/x", "=/y", "1=/z"}));
}

}  // namespace
}  // namespace ks
