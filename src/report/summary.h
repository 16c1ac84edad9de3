// The on-screen summary after a scan: frame, blue window, the figures, the
// bulletins written under them, then its end.
#pragma once

#include "board_files.h"
#include "call_stats.h"
#include "load_config.h"

namespace ks {

// Draws the frame and window and lists the figures. A caller log gone
// since the scan ends the run there, with no bulletin written.
void ShowSummary(const LoadedConfig& config, const BoardFiles& files, const CallStats& stats);
// Writes the ANSI and then the plain bulletin of `stats`, each told of on
// the summary window. Any failure stops the run.
void WriteSummaryBulletins(const LoadedConfig& config, const BoardFiles& files,
                           const CallStats& stats);
// "Done!", then a clear screen; ends the program.
[[noreturn]] void EndSummary();

}  // namespace ks
