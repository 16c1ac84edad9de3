// The run's step that writes both bulletins, one after the other, each
// told of on the screen that the run shows at that moment.
#pragma once

#include "board_files.h"
#include "call_stats.h"
#include "load_config.h"

namespace ks {

// What the screen shows before and after one bulletin is written.
struct BulletinNote {
  void (*before)();
  void (*after)();
};
struct BulletinNotes {
  BulletinNote ansi;
  BulletinNote ascii;
};

// Writes the ANSI and then the plain bulletin of `stats` to the files found
// for them. Any failure stops the run.
void WriteBulletins(const LoadedConfig& config, const BoardFiles& files, const CallStats& stats,
                    const BulletinNotes& notes);

}  // namespace ks
