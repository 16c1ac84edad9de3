/*
 * Runs the two bulletin writers in turn between their screen notes; a failure in the first stops
 * the run, so the second is then not begun.
 */
#include "bulletins.h"

#include "ansi_bulletin.h"
#include "ascii_bulletin.h"
#include "bulletin_file.h"

namespace ks {

void WriteBulletins(const LoadedConfig& config, const CallStats& stats,
                    const BulletinNotes& notes) {
  const FilesInUse in_use(config.LogPath);
  notes.ansi.before();
  WriteAnsiBulletin(config, stats, in_use);
  notes.ansi.after();
  notes.ascii.before();
  WriteAsciiBulletin(config, stats, in_use);
  notes.ascii.after();
}

}  // namespace ks
