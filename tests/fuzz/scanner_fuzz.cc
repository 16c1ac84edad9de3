// Holds the fast caller-log scan against the plain reading on arbitrary
// bytes: the same counters, the same final LineNo and the same screen, with
// every scan kernel the processor offers, the log read whole and in pieces
// that move the seams between reads, through windows or by reads alone.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "caller_log.h"
#include "console.h"
#include "fuzz_check.h"
#include "log_scan.h"
#include "reference_scanner.h"
#include "test_host.h"

namespace ks {
namespace {

std::string Describe(ScanKernel kernel, std::size_t piece, bool windows, const CallStats& want,
                     const CallStats& got) {
  std::ostringstream out;
  out << "kernel " << static_cast<int>(kernel) << ", piece " << piece
      << (windows ? ", windows" : ", reads") << ": want ";
  PrintTo(want, &out);
  out << ", got ";
  PrintTo(got, &out);
  return out.str();
}

// Scans `log` with the fast scan from a fresh console and fails on any
// difference from the plain reading.
void ExpectSameScan(std::string_view log, ScanKernel kernel, std::size_t piece, bool windows,
                    const test::ReferenceScan& want, const test::ConsoleState& want_screen) {
  UseLogWindows(windows);
  InitConsole();
  CallStats got;
  const std::uint16_t line_no = ScanCallerLogText(log, got, piece);
  fuzz::Require(line_no == want.line_no,
                "LineNo " + std::to_string(line_no) + ", want " + std::to_string(want.line_no));
  fuzz::Require(got == want.stats, Describe(kernel, piece, windows, want.stats, got));
  const std::string screen = test::ConsoleDifference(want_screen, test::CaptureConsole());
  fuzz::Require(screen.empty(), "screen: " + screen);
}

}  // namespace
}  // namespace ks

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static ks::test::TestHost host;
  static const std::vector<ks::ScanKernel> kernels = ks::test::UsableScanKernels();
  const std::string_view log(reinterpret_cast<const char*>(data), size);
  ks::InitConsole();
  const ks::test::ReferenceScan want = ks::test::ReferenceScanCallerLog(log, true);
  const ks::test::ConsoleState want_screen = ks::test::CaptureConsole();
  // The last byte picks the piece size, so seams land anywhere in the log.
  const std::size_t piece = 1 + (size == 0 ? 0 : data[size - 1] % 97);
  for (ks::ScanKernel kernel : kernels) {
    ks::UseScanKernel(kernel);
    for (std::size_t p : {std::numeric_limits<std::size_t>::max(), piece}) {
      for (bool windows : {true, false})
        ks::ExpectSameScan(log, kernel, p, windows, want, want_screen);
    }
  }
  return 0;
}
