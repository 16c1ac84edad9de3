// The caller-log scan: reads CALLERS.LOG once, line by line, and counts the
// lines that hold each of 24 fixed texts, showing the line number reached.
#pragma once

#include "call_stats.h"
#include "dos_files.h"

namespace ks {

// Reads the open log to its end (or its first Ctrl-Z) and adds to `stats`.
void ScanCallerLog(DosFile& log, CallStats& stats);

}  // namespace ks
