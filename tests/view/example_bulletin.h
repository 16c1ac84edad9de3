// The example board's ANSI bulletin as ksumma writes it on a fixed day, for
// the viewer's golden file and end-to-end runs.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ksumma_main.h"
#include "temp_dir.h"
#include "test_host.h"

namespace ks::test {

inline constexpr DateParts kExampleDay{2026, 12, 24};

inline std::string ExampleBulletin() {
  namespace fs = std::filesystem;
  ScopedTempDir dir;
  for (const char* name : {"KSUMMA.CFG", "CALLERS.LOG"}) {
    fs::copy_file(fs::path(KS_SOURCE_DIR) / "examples" / "bbs" / name, dir.path() / name);
  }
  TestHost host;
  host.set_today(kExampleDay);
  const Outcome run = RunInProcess(KsummaMain);
  std::string why;  // a refusal of a run as root, for one
  for (const std::string& line : run.why) why += "ksumma: " + line + "\n";
  EXPECT_EQ(run.exit_code, 0) << why;
  return ReadFile(dir.path() / "BULLETIN.ANS");
}

// The golden file of ExampleBulletin() as ksview prints it for a pipe.
inline std::string ExampleGolden() {
  return ReadFile(std::filesystem::path(KS_VIEW_GOLDEN_DIR) / "example_board.txt");
}

}  // namespace ks::test
