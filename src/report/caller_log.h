// The caller-log scan: reads CALLERS.LOG once, line by line, and counts the
// lines that hold each of 24 fixed texts, showing the line number reached.
//
// The log as the scan reads it:
//   - a line ends at a CR (13); one LF (10) right after that CR belongs to
//     the line end, any other LF is an ordinary byte of the line;
//   - a Ctrl-Z (26) ends the log, and the end of the file ends its last line;
//   - only the first 255 bytes of a line are tested, the rest is skipped;
//   - every line, the empty one too, advances LineNo, a 16-bit count that
//     starts again from 0 after 65535.
// Each text counts once in a line that holds it, compared byte for byte.
// "Read Bulletin" is not counted in a line that holds "at 0 baud", nor
// "at 2400" in a line that holds "at 24000".
//
// While it reads, row 14 shows "Reading CALLERS.LOG Line#: " and LineNo,
// centred, and when the scan returns the screen is exactly what writing that
// text after every line leaves; the model is brought up to date a hundred
// times a second, so the live count costs nothing per line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

#include "call_stats.h"
#include "dos_files.h"

namespace ks {

// Reads the open log to its end (or its first Ctrl-Z) and adds to `stats`.
void ScanCallerLog(DosFile& log, CallStats& stats);

// The size of a window of the mapped log (mapped pages count as resident).
inline constexpr std::size_t kLogWindowBytes = 2 * 1024 * 1024;

// Whether the scans that follow take a regular file's bytes through windows
// of mapped memory (the default, and the rest of the log by reads), or
// read every log. A log in memory then comes in windows of about its
// pieces' size.
void UseLogWindows(bool use);

// As ScanCallerLog, for a log held in memory that reaches the scan in reads
// of at most `piece` bytes (small pieces move the seams between reads).
// Returns the final LineNo.
std::uint16_t ScanCallerLogText(std::string_view log, CallStats& stats,
                                std::size_t piece = std::numeric_limits<std::size_t>::max());

}  // namespace ks
