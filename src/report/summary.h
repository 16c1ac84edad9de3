// The on-screen summary after a scan: frame, blue window, the figures, then
// (after the run has written both bulletins) its end.
#pragma once

#include "bulletins.h"
#include "call_stats.h"
#include "load_config.h"

namespace ks {

// Draws the frame and window and lists the figures. A caller log gone
// since the scan ends the run there, with no bulletin written.
void ShowSummary(const LoadedConfig& config, const BoardFiles& files, const CallStats& stats);
// How the summary window tells of each bulletin being written.
extern const BulletinNotes kSummaryBulletinNotes;
// "Done!", then a clear screen; ends the program.
[[noreturn]] void EndSummary();

}  // namespace ks
