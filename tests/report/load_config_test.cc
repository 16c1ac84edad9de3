/*
 * Checks LogPath and LoadConfig apart from the rest of the program. A record is written to disk
 * and opened with DosFile, and LoadConfig either turns it into a LoadedConfig or ends the run with
 * exit code 0 and a reason that names the empty fields.
 */
#include "load_config.h"

#include <gtest/gtest.h>

#include <string>

#include "found.h"
#include "report_fixture.h"

namespace ks {
namespace {

TEST(LoadConfigTest, TheLogPathTakesOneBackslashBeforeTheLogsName) {
  const struct {
    const char* log_dir;
    const char* log_path;
  } cases[] = {
      {"C:\\TRIBBS", "C:\\TRIBBS\\CALLERS.LOG"},
      {"C:\\TRIBBS\\", "C:\\TRIBBS\\CALLERS.LOG"},
      {"C:/TRIBBS/", "C:/TRIBBS/\\CALLERS.LOG"},  // only a backslash separates
      {"", "\\CALLERS.LOG"},
  };
  // A backslash is added unless the folder already ends in one, so an empty folder gives a path
  // from the root.
  for (const auto& c : cases) EXPECT_EQ(LogPath(Str255(c.log_dir)), c.log_path) << c.log_dir;
}

// GoogleTest does not let TEST and TEST_F share a suite name, so the cases that need the folder
// have a suite of their own.
class LoadConfigRunTest : public test::KsummaFixture {};

TEST_F(LoadConfigRunTest, LoadsEveryFieldWithTheLogsFullName) {
  WriteConfig({"Sysop", "Board", "C:\\LOGS", "A.ANS", "A.ASC"});
  test::TestHost host;
  DosFile file;
  ASSERT_EQ(file.OpenReadWrite(test::ToRead(kConfigFileName)), 0);
  const LoadedConfig config = LoadConfig(file);
  EXPECT_FALSE(file.is_open());
  EXPECT_EQ(config.SysOpName, "Sysop");
  EXPECT_EQ(config.BbsName, "Board");
  EXPECT_EQ(config.LogDir, "C:\\LOGS");
  EXPECT_EQ(config.LogPath, "C:\\LOGS\\CALLERS.LOG");
  EXPECT_EQ(config.AnsiFile, "A.ANS");
  EXPECT_EQ(config.AsciiFile, "A.ASC");
}

// The reason on standard error lists the empty fields in the record's order.
TEST_F(LoadConfigRunTest, AnIncompleteRecordIsRefusedNamingEachEmptyField) {
  const struct {
    test::ConfigFields fields;
    const char* named;
  } cases[] = {
      {{"", "Board", ".", "A.ANS", "A.ASC"}, "empty SysOpName;"},
      {{"Sysop", "", ".", "", "A.ASC"}, "empty BbsName, AnsiFile;"},
      {{"", "", "", "", ""}, "empty SysOpName, BbsName, LogDir, AnsiFile, AsciiFile;"},
  };
  for (const auto& c : cases) {
    WriteConfig(c.fields);
    test::TestHost host;
    const test::Outcome out = test::RunInProcess([](int, char**) {
      DosFile file;
      CheckIo(file.OpenReadWrite(test::ToRead(kConfigFileName)));
      LoadConfig(file);
    });
    EXPECT_EQ(out.exit_code, 0);
    ASSERT_EQ(out.why.size(), 1u);
    // The closing semicolon pins the end of the list: if more fields followed SysOpName, a comma
    // would stand there and the search would fail.
    EXPECT_NE(out.why[0].find(c.named), std::string::npos) << out.why[0];
  }
}

}  // namespace
}  // namespace ks
