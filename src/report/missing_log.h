// The run without a caller log: both bulletins with every figure zero.
#pragma once

#include "load_config.h"

namespace ks {

// Tells that config.LogPath was not found, writes both bulletins with all
// counters zero, says so on standard error once both are written, and ends
// the run with 0.
[[noreturn]] void ReportMissingLog(const LoadedConfig& config);

}  // namespace ks
