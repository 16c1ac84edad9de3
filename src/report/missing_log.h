// The run without a caller log: both bulletins with every figure zero.
#pragma once

#include "bulletins.h"
#include "load_config.h"

namespace ks {

// Tells that config.LogPath was not found and that every value is reset.
void ShowMissingLog(const LoadedConfig& config);
// How that screen tells of each bulletin being written.
extern const BulletinNotes kMissingLogBulletinNotes;
// The title and credit under the bulletins' lines; ends the run with 0.
[[noreturn]] void EndMissingLog();

}  // namespace ks
