// The on-screen summary after a scan: frame, blue window, the figures, both
// bulletins. Ends the program.
#pragma once

#include "call_stats.h"
#include "load_config.h"

namespace ks {

[[noreturn]] void ShowSummary(const LoadedConfig& config, const CallStats& stats);

}  // namespace ks
