/*
 * Runs both bulletin writers against outputs that cannot be opened, replaced or filled, and checks
 * the exit code, the run-time error line and the old file's bytes. The two tables are crossed, and
 * each pair that runs gets a fresh temporary directory.
 */
#include "bulletin_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ansi_bulletin.h"
#include "ascii_bulletin.h"
#include "bulletin_test_support.h"
#include "host_platform.h"
#include "temp_dir.h"
#include "test_host.h"

namespace ks {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;

using BulletinWriter = void (*)(const LoadedConfig& config, const CallStats& stats,
                                const BoardFiles& files);

TEST(BulletinFileTest, EitherWriterStopsWithTheRunTimeErrorAndLeavesTheOldFile) {
  const struct {
    const char* name;
    BulletinWriter write;
    // Picks the file name setting that is spoiled for this writer; the other keeps its OTHER name.
    Str255 LoadedConfig::*file;
  } writers[] = {
      {"ANSI", WriteAnsiBulletin, &LoadedConfig::AnsiFile},
      {"ASCII", WriteAsciiBulletin, &LoadedConfig::AsciiFile},
  };
  // For codes 3 and 5 the name itself cannot be used; for 101 the device opens and only the
  // writing fails.
  const struct {
    const char* file;
    void (*prepare)();
    int code;
  } failures[] = {
      {"NOWHERE\\BULL.TXT", [] {}, 3},
      {"NOWHERE/BULL.TXT", [] {}, 3},
      {"BULL.TXT",
       [] {
         test::WriteFile("BULL.TXT", "old");
         test::MakeReadOnly("BULL.TXT");
       },
       5},
      {"BULL.TXT", [] { fs::create_directory("BULL.TXT"); }, 5},
      {"/dev/full", [] {}, 101},
  };
  const test::TestHost host;
  for (const auto& writer : writers) {
    for (const auto& c : failures) {
      // A full disk is forced through /dev/full, which only a POSIX host has.
      if (!test::kPosixHost && std::string(c.file) == "/dev/full") continue;
      SCOPED_TRACE(std::string(writer.name) + " " + c.file);
      // Has to exist before prepare runs, whose bare file names must land in it.
      test::ScopedTempDir scratch;
      c.prepare();
      LoadedConfig config =
          test::BulletinConfig("John Doe", "The Example BBS", "OTHER.ANS", "OTHER.ASC");
      config.*writer.file = c.file;
      const test::Outcome outcome = test::RunInProcess(
          [&config, &writer](int, char**) { writer.write(config, {}, FindBoardFiles(config)); });
      EXPECT_EQ(outcome.exit_code, c.code);
      ASSERT_TRUE(outcome.run_error.has_value());
      EXPECT_TRUE(test::IsRunErrorLine(*outcome.run_error, c.code)) << *outcome.run_error;
      // The helper must also reject a neighbouring code, or the check above would prove little.
      EXPECT_FALSE(test::IsRunErrorLine(*outcome.run_error, c.code + 1));
      if (fs::is_regular_file("BULL.TXT")) {
        EXPECT_EQ(ReadFile("BULL.TXT"), "old");
      }
    }
  }
}

}  // namespace
}  // namespace ks
