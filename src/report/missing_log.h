// The run without a caller log: both bulletins with every figure zero.
#pragma once

#include "board_files.h"
#include "load_config.h"

namespace ks {

// Tells that config.LogPath was not found and that every value is reset.
void ShowMissingLog(const LoadedConfig& config);
// Writes the ANSI and then the plain bulletin with every figure zero, each
// told of under that screen's lines. Any failure stops the run.
void WriteMissingLogBulletins(const LoadedConfig& config, const BoardFiles& files);
// The title and credit under the bulletins' lines; ends the run with 0.
[[noreturn]] void EndMissingLog();

}  // namespace ks
