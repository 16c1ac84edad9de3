// A plain reading of a caller log, written to be obviously right rather
// than fast: each line is read into a Str255 and each of the 24 texts is
// looked for with a substring search. The scanner's tests and fuzz target
// hold the fast scan against it.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "call_stats.h"
#include "console.h"
#include "log_scan.h"

namespace ks {
// Shows every counter when a comparison fails.
void PrintTo(const CallStats& stats, std::ostream* os);
}  // namespace ks

namespace ks::test {

struct ReferenceScan {
  CallStats stats;
  std::uint16_t line_no = 0;
};

// Counts `log`. With `on_screen` it also writes the banner and, after every
// line, the progress text, as the program shows them.
ReferenceScan ReferenceScanCallerLog(std::string_view log, bool on_screen);

// The console's screen model with its current attribute.
struct ConsoleState {
  Screen screen;
  std::uint8_t attr = 0;
};
ConsoleState CaptureConsole();
// Empty when both are the same in every cell, attribute and cursor field;
// else the first difference.
std::string ConsoleDifference(const ConsoleState& want, const ConsoleState& got);

// The scan's kernels this processor runs, each tried with UseScanKernel, so
// the last one offered is in use afterwards: what the fast scan is held
// against the plain one with.
std::vector<ScanKernel> UsableScanKernels();

}  // namespace ks::test
