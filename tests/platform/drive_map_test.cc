#include "drive_map.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "environment.h"
#include "mapped_drives.h"
#include "temp_dir.h"

namespace ks {
namespace {

using test::MapDrives;

class DriveMapTest : public ::testing::Test {
 protected:
  ~DriveMapTest() override { MapDrives(std::nullopt); }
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
  std::string why;
  for (const auto& c : cases) {
    MapDrives(c.drives);
    EXPECT_EQ(DriveRoot(c.letter, &why), c.root) << c.drives << " " << c.letter;
  }
  MapDrives(std::nullopt);
  EXPECT_EQ(DriveRoot('C', &why), std::nullopt);
  EXPECT_EQ(why, "drive C: is not mapped in KSUMMA_DRIVES");
}

// A run's drives are those of the KSUMMA_DRIVES it was started with, the
// emulator's configuration included, as they were when the map was loaded.
TEST_F(DriveMapTest, TheEmulatorsConfigurationIsReadForTheValueSet) {
  test::ScopedTempDir dir;
  test::WriteFile("bbs.conf", "[autoexec]\r\nmount c .\r\nmount d -t overlay\r\n");
  std::string why;
  MapDrives("dosbox:bbs.conf");
  EXPECT_EQ(DriveRoot('C', &why), ".");  // beside the configuration
  EXPECT_EQ(DriveNotes(),
            std::vector<std::string>{"bbs.conf line 3: \"mount d -t overlay\" is "
                                     "not understood (drive type overlay is no folder); "
                                     "skipped"});
  MapDrives("dosbox:bbs.conf;C=/other");
  EXPECT_EQ(DriveRoot('C', &why), "/other");
}

// Between loads neither KSUMMA_DRIVES nor the emulator's configuration is
// read again: a change to either is seen at the next load only.
TEST_F(DriveMapTest, TheMapIsReadWhenItIsLoadedAndOnlyThen) {
  test::ScopedTempDir dir;
  test::WriteFile("bbs.conf", "[autoexec]\r\nmount c /first\r\nmount d -t overlay\r\n");
  const std::vector<std::string> first_notes = {
      "bbs.conf line 3: \"mount d -t overlay\" is not understood (drive type overlay is no "
      "folder); skipped"};
  std::string why;
  MapDrives("dosbox:bbs.conf");
  test::WriteFile("bbs.conf", "[autoexec]\r\nmount c /second\r\n");
  test::SetEnv("KSUMMA_DRIVES", "C=/third;junk");
  EXPECT_EQ(DriveRoot('C', &why), "/first");
  EXPECT_EQ(DriveNotes(), first_notes);
  test::UnsetEnv("KSUMMA_DRIVES");
  EXPECT_TRUE(DrivesMapped());
  EXPECT_EQ(DriveRoot('C', &why), "/first");

  MapDrives("dosbox:bbs.conf");
  EXPECT_EQ(DriveRoot('C', &why), "/second");
  EXPECT_EQ(DriveNotes(), std::vector<std::string>{});
  test::SetEnv("KSUMMA_DRIVES", "C=/third");
  LoadDriveMap();
  EXPECT_EQ(DriveRoot('C', &why), "/third");
}

// Whether the drives are mapped at all (on Windows, else the system's own
// letters count) is the loaded value's, whatever the variable holds since.
TEST_F(DriveMapTest, DrivesAreMappedWhenTheLoadedValueHasAnEntry) {
  const struct {
    std::optional<std::string> drives;
    bool mapped;
  } cases[] = {
      {std::nullopt, false}, {"", false},  {" ; ;", false},
      {"junk", true},        {"C=", true}, {"C=/srv/bbs", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.drives.value_or("(unset)"));
    MapDrives(c.drives);
    EXPECT_EQ(DrivesMapped(), c.mapped);
    test::SetEnv("KSUMMA_DRIVES", c.mapped ? " ; " : "C=/srv/bbs");
    EXPECT_EQ(DrivesMapped(), c.mapped);
  }
}

TEST_F(DriveMapTest, EntriesThatMapNoDriveAreNamedAndEmptyOnesAreNoFault) {
  MapDrives("C=/a; ;junk;CD=/x;=/y;1=/z;d:=/d;;");
  std::vector<std::string> expected;
  for (const char* entry : {"junk", "CD=/x", "=/y", "1=/z"}) {
    expected.push_back("KSUMMA_DRIVES entry \"" + std::string(entry) +
                       "\" is not of the form C=/dir; ignored");
  }
  EXPECT_EQ(DriveNotes(), expected);
}

}  // namespace
}  // namespace ks
