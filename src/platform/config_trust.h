// Whether a configuration and the paths it names may steer a run with the
// system's full rights.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ks {

// What a run does with a file, for the check of its path.
enum class PathUse {
  kRead,     // the caller log: a symlink root made is followed
  kRecord,   // KSUMMA.CFG: no symlink is followed
  kReplace,  // a bulletin: a symlink at the name is replaced
};

struct PathFault {
  std::string reason;     // as the standard-error report gives it
  std::string directory;  // the directory or symlink at fault; empty: the file itself
};

// For a run as root: why `dos_name` is not safe to use as `use` says,
// because another account could change a directory on its way, a symlink
// on it, or the name itself. Nothing when it is safe, when the run is not
// root's, when the host has no such check, or when the way cannot be walked
// (the open that follows says why). The fault is noted for the report.
std::optional<PathFault> UnsafePathForRoot(std::string_view dos_name, PathUse use);

}  // namespace ks
