/*
 * Runs the whole program in process in a temporary directory and checks how it treats KSUMMA.CFG
 * at the start: created, accepted as it is, or refused with a run-time error. Keys are queued
 * before the run, and the exit code, the error line and the bytes of the file are compared after
 * it.
 */
#include "ksummcfg_main.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "console.h"
#include "record_image.h"
#include "setup_test_support.h"
#include "temp_dir.h"
#include "test_host.h"

namespace ks {
namespace {

using test::ReadFile;
using test::RowText;
using test::WriteFile;

class KsummcfgMainTest : public ::testing::Test {
 protected:
  test::TestHost host_;
  test::ScopedTempDir dir_;
};

TEST_F(KsummcfgMainTest, CreatesTheFileWhenAbsent) {
  host_.Keys({kEsc});
  const test::Outcome outcome = test::RunInProcess(KsummcfgMain);
  EXPECT_EQ(outcome.exit_code, 0);
  EXPECT_FALSE(outcome.run_error);
  const std::string image = ReadFile("KSUMMA.CFG");
  ASSERT_EQ(image.size(), 1536u);
  // A slot is a length byte followed by the text: 41 here, the text in bytes 1 to 41, and zeros
  // from byte 42 to the end.
  EXPECT_EQ(image[0], 41);
  EXPECT_EQ(image.substr(1, 41), test::kNewIdText);
  EXPECT_EQ(image.find_first_not_of('\0', 42), std::string::npos);
}

TEST_F(KsummcfgMainTest, AcceptsAnyExistingRecordUnchanged) {
  // A foreign identification text, empty fields, a long file, a lower-case name.
  const std::string image = test::RecordImage({"Something else", "", "Board", "", "", ""}) + "tail";
  // The four extra bytes make the file longer than the 1536 that are read, and they must survive
  // the run.
  WriteFile("ksumma.cfg", image);
  host_.Keys({13});  // entry 1: quit
  EXPECT_EQ(test::RunInProcess(KsummcfgMain).exit_code, 0);
  EXPECT_EQ(ReadFile("ksumma.cfg"), image);
  // No second file beside it, also where names are case-insensitive.
  EXPECT_EQ(test::Entries("."), std::set<std::string>{"ksumma.cfg"});
  EXPECT_EQ(RowText(1), "Thanks for Using KSUMMA' Configuration Utility!");
}

TEST_F(KsummcfgMainTest, FailedFileOperationsStopWithTheirErrorNumber) {
  struct Case {
    const char* name;
    std::size_t size;
    bool read_only;
    int exit_code;
  } cases[] = {
      {"short file: read past end", 1535, false, 100},
      {"empty file: read past end", 0, false, 100},
      {"read-only file: creating it anew is refused", 1536, true, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TestHost host;
    test::ScopedTempDir dir;
    // Cutting a new file's image sets the size: 1535 is one byte short of a record, 1536 is a
    // whole one.
    const std::string image = test::NewFileImage().substr(0, c.size);
    WriteFile("KSUMMA.CFG", image);
    if (c.read_only) test::MakeReadOnly("KSUMMA.CFG");
    // A run that did get to the menu would quit on this Esc with exit code 0 and a key read.
    host.Keys({kEsc});
    const test::Outcome outcome = test::RunInProcess(KsummcfgMain);
    EXPECT_EQ(outcome.exit_code, c.exit_code);
    ASSERT_TRUE(outcome.run_error);
    EXPECT_TRUE(test::IsRunErrorLine(*outcome.run_error, c.exit_code)) << *outcome.run_error;
    EXPECT_EQ(ReadFile("KSUMMA.CFG"), image);
    EXPECT_EQ(host.key_reads(), 0);  // stopped before the frame
    EXPECT_TRUE(host.waits().empty());
  }
}

// The same code 5 as for the read-only file, although here there is no file to open at all.
TEST_F(KsummcfgMainTest, DirectoryInTheWayStopsWithAccessDenied) {
  std::filesystem::create_directory("KSUMMA.CFG");
  const test::Outcome outcome = test::RunInProcess(KsummcfgMain);
  EXPECT_EQ(outcome.exit_code, 5);
  EXPECT_TRUE(outcome.run_error);
}

}  // namespace
}  // namespace ks
