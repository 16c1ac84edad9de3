/*
 * Checks, for a run as root, whether another account could change the way to a file, by walking
 * the resolved host path.
 */
#include "config_trust.h"

#include <unistd.h>

#include "checked_path.h"
#include "dos_path.h"
#include "file_failure.h"

namespace ks {

std::optional<PathFault> UnsafePathForRoot(std::string_view dos_name, PathUse use) {
  std::string host;
  // Nullopt also covers an unresolved name or a failed walk, so it does not prove that the path
  // was checked.
  if (geteuid() != 0 || ResolveDosPath(dos_name, &host) != 0) return std::nullopt;
  const LeafLink leaf_link = use == PathUse::kRead     ? LeafLink::kFollow
                             : use == PathUse::kRecord ? LeafLink::kRefuse
                                                       : LeafLink::kReplace;
  CheckedDir dir;
  if (WalkCheckedPath(host, leaf_link, &dir) != 0 || dir.fault.empty()) return std::nullopt;
  NoteFileFailure(dos_name, host, dir.fault);
  return PathFault{dir.fault, dir.fault_at};
}

}  // namespace ks
