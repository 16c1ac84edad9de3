// The fast scan against the plain reading of reference_scanner.h, on random
// logs that mix every text with near misses, long lines, every kind of line
// end and Ctrl-Z, read whole or in small pieces, through windows or by reads
// alone, on every byte filter the processor offers.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "found.h"
#include "caller_log.h"
#include "console.h"
#include "log_scan.h"
#include "reference_scanner.h"
#include "temp_dir.h"
#include "test_host.h"

namespace ks {
namespace {

const char* const kTexts[] = {
    "Call Number",     "at 0 baud",       "Read Bulletin",  "Read Door Bull",     "NEW USER added",
    "at 2400",         "at 4800",         "at 7200",        "at 9600",            "at 12000",
    "at 14400",        "at 16800",        "at 19200",       "at 21600",           "at 24000",
    "at 26400",        "at 28800",        "Entered message", "Loss of carrier",   "Executed door",
    "Requested chat",  "Downloaded ",     "Uploaded fi",    "Incorrect password",
};
const char* const kWords[] = {"Mary", "Jones", " ", " ", "  ", ":", "12:34", "#3", "baud",
                              "at ",  "at",    "0",  "2", "4",  "00", "Re",   "Do", "ed"};
const char* const kLineEnds[] = {"\r\n", "\r\n", "\r\n", "\r", "\n", "\n\r", "\r\n\n"};

class LogMaker {
 public:
  explicit LogMaker(unsigned seed) : rng_(seed) {}

  std::string Make(std::size_t size) {
    std::string log;
    while (log.size() < size) log += Piece();
    if (Below(5) == 0) log.insert(Below(log.size() + 1), 1, '\x1A');
    return log;
  }

  std::size_t Below(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_); }

 private:
  std::string Piece() {
    switch (Below(10)) {
      case 0: case 1: case 2: return kTexts[Below(std::size(kTexts))];
      case 3: return NearMiss(kTexts[Below(std::size(kTexts))]);
      case 4: case 5: return kWords[Below(std::size(kWords))];
      case 6: case 7: return kLineEnds[Below(std::size(kLineEnds))];
      case 8: return std::string(Below(320), "._x"[Below(3)]);  // toward and past byte 255
      default: return std::string(1, static_cast<char>(Below(256)));
    }
  }

  // The text with one byte changed, dropped, doubled or its case turned, or
  // the text cut short.
  std::string NearMiss(std::string text) {
    const std::size_t at = Below(text.size());
    switch (Below(5)) {
      case 0: text[at] = static_cast<char>(text[at] + 1); break;
      case 1: text.erase(at, 1); break;
      case 2: text.insert(at, 1, text[at]); break;
      case 3: text[at] = static_cast<char>(text[at] ^ 0x20); break;
      default: text.resize(at); break;
    }
    return text;
  }

  std::mt19937 rng_;
};

class CallerLogDiffTest : public ::testing::Test {
 protected:
  void TearDown() override {
    UseScanKernel(BestScanKernel());
    UseLogWindows(true);
  }

  // Scans `log` both ways from a fresh console and compares counters, LineNo
  // and, when `screens` is set, the whole screen.
  static void ExpectSame(std::string_view log, std::size_t piece, bool screens,
                         const std::string& what) {
    InitConsole();
    const test::ReferenceScan want = test::ReferenceScanCallerLog(log, screens);
    const test::ConsoleState want_screen = test::CaptureConsole();
    InitConsole();
    CallStats got;
    EXPECT_EQ(ScanCallerLogText(log, got, piece), want.line_no) << what;
    EXPECT_EQ(got, want.stats) << what;
    if (screens) {
      EXPECT_EQ(test::ConsoleDifference(want_screen, test::CaptureConsole()), "") << what;
    }
  }

  test::TestHost host_;
};

// The vector kernel of the processor is offered and used from the start;
// another processor's never is.
TEST_F(CallerLogDiffTest, TheProcessorsOwnKernelIsChosen) {
#if defined(__aarch64__)
  EXPECT_EQ(BestScanKernel(), ScanKernel::kNeon);
  EXPECT_FALSE(UseScanKernel(ScanKernel::kSsse3));
#elif defined(__x86_64__)
  EXPECT_FALSE(UseScanKernel(ScanKernel::kNeon));
  EXPECT_NE(BestScanKernel(), ScanKernel::kNeon);
#endif
  EXPECT_TRUE(UseScanKernel(ScanKernel::kPortable));
}

TEST_F(CallerLogDiffTest, SmallRandomLogsReadWholeAndInPieces) {
  for (ScanKernel kernel : test::UsableScanKernels()) {
    ASSERT_TRUE(UseScanKernel(kernel));
    for (unsigned seed = 1; seed <= 400; ++seed) {
      LogMaker maker(seed);
      const std::string log = maker.Make(maker.Below(5000));
      const std::size_t piece = seed % 2 == 0 ? log.size() + 1 : 1 + maker.Below(200);
      const bool windows = seed % 4 < 2;
      UseLogWindows(windows);
      ExpectSame(log, piece, true,
                 "kernel " + std::to_string(static_cast<int>(kernel)) + " seed " +
                     std::to_string(seed) + " piece " + std::to_string(piece) +
                     (windows ? " windows" : " reads"));
      if (HasFailure()) return;
    }
  }
}

TEST_F(CallerLogDiffTest, LargeRandomLogsAcrossManyBlocks) {
  for (ScanKernel kernel : test::UsableScanKernels()) {
    ASSERT_TRUE(UseScanKernel(kernel));
    for (unsigned seed = 1000; seed < 1004; ++seed) {
      LogMaker maker(seed);
      const std::string log = maker.Make(600 * 1024);
      const std::size_t piece = seed % 2 == 0 ? log.size() : 1 + maker.Below(70000);
      UseLogWindows(seed % 4 < 2);
      ExpectSame(log, piece, false,
                 "kernel " + std::to_string(static_cast<int>(kernel)) + " seed " +
                     std::to_string(seed));
    }
  }
}

// On a real file, mapped in windows and read, with a Ctrl-Z near its end
// that only the last window meets.
TEST_F(CallerLogDiffTest, ALogFileOfManyWindowsAndMoreThan65536Lines) {
  test::ScopedTempDir dir;
  LogMaker maker(77);
  std::string log;
  while (log.size() < 9 * 1024 * 1024) {
    log += kTexts[maker.Below(std::size(kTexts))];
    log += maker.Below(20) == 0 ? std::string(300, '.') : std::string(maker.Below(20), ' ');
    log += "\r\n";
  }
  log.insert(log.size() - 1000, "Call Number\x1A");
  ASSERT_GT(std::count(log.begin(), log.end(), '\r'), 65536);
  test::WriteFile("CALLERS.LOG", log);
  InitConsole();
  const test::ReferenceScan want = test::ReferenceScanCallerLog(log, true);
  const test::ConsoleState want_screen = test::CaptureConsole();
  for (bool windows : {true, false}) {
    UseLogWindows(windows);
    InitConsole();
    DosFile file;
    ASSERT_EQ(file.OpenRead(test::ToRead("callers.log")), 0);
    CallStats got;
    ScanCallerLog(file, got);
    EXPECT_EQ(got, want.stats) << windows;
    EXPECT_EQ(test::ConsoleDifference(want_screen, test::CaptureConsole()), "") << windows;
  }
}

}  // namespace
}  // namespace ks
