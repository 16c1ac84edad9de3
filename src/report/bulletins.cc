/*
 * Runs the two writers in a fixed order, each between its own notes; `after` is reached only once
 * its bulletin is written.
 */
#include "bulletins.h"

#include "ansi_bulletin.h"
#include "ascii_bulletin.h"
#include "bulletin_file.h"

namespace ks {

void WriteBulletins(const LoadedConfig& config, const BoardFiles& files, const CallStats& stats,
                    const BulletinNotes& notes) {
  notes.ansi.before();
  WriteAnsiBulletin(config, stats, files);
  notes.ansi.after();
  notes.ascii.before();
  WriteAsciiBulletin(config, stats, files);
  notes.ascii.after();
}

}  // namespace ks
