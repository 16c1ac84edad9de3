// The plain code page 437 statistics bulletin.
#pragma once

#include <cstdint>

#include "call_stats.h"
#include "dos_files.h"
#include "loaded_config.h"

namespace ks {

// Creates config.AsciiFile and writes the bulletin; any failure stops the run.
void WriteAsciiBulletin(const LoadedConfig& config, const CallStats& stats);

}  // namespace ks
