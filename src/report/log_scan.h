// The byte scan under ScanCallerLog: it counts lines and, per line, the 24
// texts, over a buffer of whole 64-byte chunks.
//
// A vector filter marks, 64 bytes at a time, the CRs, the Ctrl-Z bytes and
// every place where one of the texts may start: each text's first three
// bytes belong to one of eight groups, and each half of a byte indexes a
// 16-entry table per position whose bits are the groups that allow it; a
// place is marked when one group allows all three of its bytes. A marked
// place is then tested against the one text its first seven bytes can
// begin (a perfect hash chosen at compile time).
//
// Lines are counted from the CR bits. A place belongs to the line after the
// last CR before it; a test counts once in a line, when the last line it was
// seen in is another one (see log_texts.h for the two exclusions).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "log_texts.h"

namespace ks {

inline constexpr std::size_t kKeptBytes = 255;  // of a line, the bytes tested
inline constexpr std::size_t kChunkBytes = 64;
// How far past the last chunk the scan reads.
inline constexpr std::size_t kLookAheadBytes = 32;

// Where the scan of a log stands, and what it has counted.
struct LogScan {
  std::uint64_t base = 0;        // the log offset of the buffer's first byte
  std::uint64_t line_start = 0;  // where the line not ended yet begins
  std::uint64_t lines = 0;       // lines ended so far
  // Where the log ends: at its first Ctrl-Z once one is seen, until then the
  // end of the bytes read so far.
  std::uint64_t end = 0;
  // Per test (and kNoTest); a test's count is `counts` less what an
  // exclusion took back.
  std::array<std::uint32_t, kTallies> counts{};
  std::array<std::uint32_t, kTallies> taken_back{};
  std::array<std::uint64_t, kTallies> last_line;  // the last line holding each test
  LogScan() { last_line.fill(~std::uint64_t{0}); }
  std::uint32_t Total(std::size_t test) const { return counts[test] - taken_back[test]; }
};

// Scans bytes[0, size), `size` a whole number of chunks with kLookAheadBytes
// readable after them. True when a Ctrl-Z ends the log; `end` then tells
// where.
bool ScanLogBytes(LogScan& scan, const std::uint8_t* bytes, std::size_t size);

// The builds of the scan for what a processor offers; the best one is used
// from the start.
enum class ScanKernel { kPortable, kSsse3, kAvx2, kNeon };
// Every kernel, the best first.
inline constexpr ScanKernel kScanKernels[] = {ScanKernel::kAvx2, ScanKernel::kSsse3,
                                              ScanKernel::kNeon, ScanKernel::kPortable};
ScanKernel BestScanKernel();
// Makes ScanLogBytes use `kernel`; false, and nothing changed, when the
// processor lacks it.
bool UseScanKernel(ScanKernel kernel);

}  // namespace ks
