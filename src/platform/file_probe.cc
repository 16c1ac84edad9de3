/*
 * Probes a file by really opening it, sorting failures into a plain "no" and those that stop the
 * program.
 */
#include "file_probe.h"

namespace ks {

bool OpenIfPresent(DosFile& file, const Str255& name, LinkAtName link, CallSite site) {
  if (name.empty()) return false;
  const int error = file.OpenReadWrite(name.view(), link);
  if (error == kFileNotFound || error == kPathNotFound || error == kAccessDenied) return false;
  CheckIo(error, site);
  return true;
}

bool FileExists(const Str255& name, CallSite site) {
  DosFile file;
  if (!OpenIfPresent(file, name, LinkAtName::kFollowRootsOwn, site)) return false;
  // Closed explicitly so that a failing close reaches CheckIo.
  CheckIo(file.Close(), site);
  return true;
}

}  // namespace ks
