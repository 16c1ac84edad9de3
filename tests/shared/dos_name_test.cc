/*
 * Checks how SplitDosName takes a DOS file name apart into drive letter, root mark and path
 * components, and which error code and reason it gives when it cannot.
 */
#include "dos_name.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ks {
namespace {

TEST(DosNameTest, SplitsDriveRootAndComponents) {
  const struct {
    std::string name;
    char drive;
    bool rooted;
    // Both kinds of slash separate, empty and "." components vanish, and ".." removes the
    // component before it. The last row is 78 + 8 = 86 characters long and keeps only its first
    // component, because an overlong name is cut.
    std::vector<std::string> parts;
  } cases[] = {
      {"CALLERS.LOG", 0, false, {"CALLERS.LOG"}},
      {"c:\\TriBBS\\Callers.Log", 'C', true, {"TriBBS", "Callers.Log"}},
      {"D:logs/node1", 'D', false, {"logs", "node1"}},
      {"/srv//bbs\\", 0, true, {"srv", "bbs"}},
      {"C:\\.\\TRIBBS\\..\\tribbs\\X", 'C', true, {"tribbs", "X"}},
      {"a\\..\\..\\b", 0, false, {"..", "b"}},  // a relative name may climb
      {"\\..\\b", 0, true, {"b"}},              // the root has no parent
      {"C:", 'C', false, {}},
      {"1:X", 0, false, {"1:X"}},  // no drive letter
      {std::string(78, 'N') + "\\IGNORED", 0, false, {std::string(78, 'N')}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DosName name;
    std::string why;
    ASSERT_EQ(SplitDosName(c.name, &name, &why), 0) << why;
    EXPECT_EQ(name.drive, c.drive);
    EXPECT_EQ(name.rooted, c.rooted);
    EXPECT_EQ(name.parts, c.parts);
  }
}

TEST(DosNameTest, EmptyNamesAndClimbsAboveADriveFail) {
  const struct {
    const char* name;
    // These are DOS error codes: 2 is file not found, 3 is path not found. The last row fails
    // although it is not rooted, because it names a drive; without a drive the same climb is
    // allowed.
    int error;
    const char* why;
  } cases[] = {
      {"", 2, "the name is empty"},
      {"C:\\..\\X.DAT", 3, "\"..\" leads above the root of the drive"},
      {"C:A\\..\\..\\X", 3, "\"..\" leads above the root of the drive"},
  };
  for (const auto& c : cases) {
    DosName name;
    std::string why;
    EXPECT_EQ(SplitDosName(c.name, &name, &why), c.error) << c.name;
    EXPECT_EQ(why, c.why) << c.name;
  }
}

}  // namespace
}  // namespace ks
