// What the program tests of ksumma share: a scratch BBS folder made the
// current directory, KSUMMA.CFG written from its fields, and a run of the
// program with the cursor hidden beforehand.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>
#include <string_view>

#include "config_record.h"
#include "console.h"
#include "environment.h"
#include "ksumma_main.h"
#include "mapped_drives.h"
#include "program.h"
#include "record_image.h"
#include "temp_dir.h"
#include "test_host.h"
#include "text_helpers.h"

namespace ks::test {

struct ConfigFields {
  std::string SysOpName = "Dale Harmon";
  std::string BbsName = "The Lighthouse BBS";
  std::string LogDir = ".";
  std::string AnsiFile = "BULLETIN.ANS";
  std::string AsciiFile = "BULLETIN.ASC";
};

inline std::string ConfigBytes(const ConfigFields& f) {
  return RecordImage({kNewIdText, f.SysOpName, f.BbsName, f.LogDir, f.AnsiFile, f.AsciiFile});
}

// `text` centred in `width` columns the way the screens centre it.
inline std::string Centred(std::string_view text, int width = 80) {
  const int spaces = (width - static_cast<int>(text.size())) / 2;
  return std::string(spaces > 0 ? spaces : 0, ' ') + std::string(text);
}

// How often `piece` occurs in `text`.
inline int Occurrences(std::string_view text, std::string_view piece) {
  int n = 0;
  for (std::size_t at = text.find(piece); at != text.npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

// Each run needs its own TestHost (made before the run, so that the console
// starts afresh); the fixture owns only the folder.
class KsummaFixture : public ::testing::Test {
 protected:
  KsummaFixture() { test::MapDrives(std::nullopt); }

  void WriteConfig(const ConfigFields& fields = {}) {
    WriteFile(dir_.path() / "KSUMMA.CFG", ConfigBytes(fields));
  }
  void WriteLog(std::string_view bytes) { WriteFile(dir_.path() / "CALLERS.LOG", bytes); }
  bool Exists(const char* name) const { return std::filesystem::exists(dir_.path() / name); }

  // Runs ksumma with the cursor hidden beforehand, so that a path that
  // leaves the cursor shape alone can be told from one that sets it.
  Outcome Run(std::vector<std::string> args = {}) {
    CursorOff();
    return RunInProcess(KsummaMain, std::move(args));
  }
  static bool CursorHidden() { return CurrentScreen().CursorHidden(); }

  ScopedTempDir dir_;
};

}  // namespace ks::test
