/*
 * Checks how the configuration record is read from and written to KSUMMA.CFG, using real files in
 * a scratch folder. Each test writes an image of six 256-byte slots, a length byte and then text,
 * opens it through DosFile and hands that to the record functions. Bytes past a slot's length or
 * past the record serve as markers that a write must leave alone.
 */
#include "config_file.h"

#include <gtest/gtest.h>

#include <cstring>

#include "found.h"
#include "program.h"
#include "record_image.h"
#include "temp_dir.h"
#include "test_host.h"

namespace ks {
namespace {

using test::ReadFile;
using test::WriteFile;

std::string RecordImage() {
  std::string image =
      test::RecordImage({"ID", "Sysop", "Board", "C:\\TRIBBS", "C:\\A.ANS", "C:\\A.ASC"});
  image[256 + 200] = 'T';  // meaningless byte past a slot's length
  return image;
}

TEST(ConfigFileTest, ReadsTheSixSlotsOfRecordZero) {
  test::ScopedTempDir dir;
  WriteFile("KSUMMA.CFG", RecordImage() + "extra");
  DosFile file;
  ASSERT_EQ(file.OpenReadWrite(test::ToRead("KSUMMA.CFG")), 0);
  const ConfigRecord record = ReadConfigRecord(file);
  EXPECT_EQ(record.IdText.view(), "ID");
  EXPECT_EQ(record.SysOpName.view(), "Sysop");
  EXPECT_EQ(record.BbsName.view(), "Board");
  EXPECT_EQ(record.LogDir.view(), "C:\\TRIBBS");
  EXPECT_EQ(record.AnsiFile.view(), "C:\\A.ANS");
  EXPECT_EQ(record.AsciiFile.view(), "C:\\A.ASC");
}

TEST(ConfigFileTest, WriteChangesOnlyWhatChangedAndKeepsTheRestOfTheFile) {
  test::ScopedTempDir dir;
  WriteFile("KSUMMA.CFG", RecordImage() + "tail bytes");
  DosFile file;
  ASSERT_EQ(file.OpenReadWrite(test::ToRead("KSUMMA.CFG")), 0);
  ConfigRecord record = ReadConfigRecord(file);
  record.SysOpName.Assign("Ann");
  WriteConfigRecord(file, record);
  // Closed before the file is read back by name, so the comparison sees the finished write.
  ASSERT_EQ(file.Close(), 0);

  std::string expected = RecordImage() + "tail bytes";
  // Slot 1 starts at byte 256 with its length, which goes from 5 to 3.
  expected[256] = 3;
  std::memcpy(&expected[257], "Ann", 3);  // "ysop" tail past the new length: "Annop"
  EXPECT_EQ(ReadFile("KSUMMA.CFG"), expected);
}

TEST(ConfigFileTest, ShortFileStopsWithReadPastEnd) {
  test::TestHost host;
  test::ScopedTempDir dir;
  // One byte less than the record's 6 * 256 = 1536, the smallest shortfall. The open still
  // succeeds, so the stop comes from the read.
  WriteFile("KSUMMA.CFG", RecordImage().substr(0, 1535));
  const test::Outcome outcome = test::RunInProcess([](int, char**) {
    DosFile file;
    CheckIo(file.OpenReadWrite(test::ToRead("KSUMMA.CFG")));
    ReadConfigRecord(file);
  });
  EXPECT_EQ(outcome.exit_code, 100);
  ASSERT_TRUE(outcome.run_error.has_value());
  EXPECT_TRUE(outcome.run_error->starts_with("Runtime error 100 at "));
}

}  // namespace
}  // namespace ks
