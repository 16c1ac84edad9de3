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

// What the failure runs write: RunInProcess takes a plain function.
BulletinWriter failing_writer = nullptr;
LoadedConfig failing_config;

TEST(BulletinFileTest, EitherWriterStopsWithTheRunTimeErrorAndLeavesTheOldFile) {
  const struct {
    const char* name;
    BulletinWriter write;
    Str255 LoadedConfig::*file;
  } writers[] = {
      {"ANSI", WriteAnsiBulletin, &LoadedConfig::AnsiFile},
      {"ASCII", WriteAsciiBulletin, &LoadedConfig::AsciiFile},
  };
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
      test::ScopedTempDir scratch;
      c.prepare();
      failing_config =
          test::BulletinConfig("John Doe", "The Example BBS", "OTHER.ANS", "OTHER.ASC");
      failing_config.*writer.file = c.file;
      failing_writer = writer.write;
      const test::Outcome outcome = test::RunInProcess([](int, char**) {
        failing_writer(failing_config, {}, FindBoardFiles(failing_config));
      });
      EXPECT_EQ(outcome.exit_code, c.code);
      ASSERT_TRUE(outcome.run_error.has_value());
      EXPECT_TRUE(test::IsRunErrorLine(*outcome.run_error, c.code)) << *outcome.run_error;
      EXPECT_FALSE(test::IsRunErrorLine(*outcome.run_error, c.code + 1));
      if (fs::is_regular_file("BULL.TXT")) {
        EXPECT_EQ(ReadFile("BULL.TXT"), "old");
      }
    }
  }
}

}  // namespace
}  // namespace ks
