// DOS names on a Linux host.
//
// A configured name is a DOS path: "\" and "/" both separate directories; a
// drive letter "X:" maps to the host directory that KSUMMA_DRIVES names for
// it (e.g. "C=/srv/bbs;D=/mnt/d"), and an unmapped drive is "path not found";
// a name without a drive is a host path, rooted when it starts with a
// separator, else relative to the current directory. Only the first 79
// characters are used. A component that does not exist as written is matched
// case-insensitively in its directory, as names are on DOS. ".." drops the
// component before it by name, as DOS does, so a symlink on the way cannot
// lead above a drive's root.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ks {

inline constexpr std::size_t kMaxNameLength = 79;

// Maps a DOS name to the host path it stands for. Returns 0 or a DOS error
// (3 for an unmapped drive or a missing directory on the way), and notes
// the reason of a failure for the standard-error report.
// An empty name is 2; ".." above a drive's root is 3, as on DOS.
int ResolveDosPath(std::string_view dos_name, std::string* host_path);

// The entries of KSUMMA_DRIVES that map no drive: neither "X=dir" nor
// "X:=dir" once spaces around them are trimmed. Empty entries are no fault.
std::vector<std::string> UnreadableDriveEntries();

}  // namespace ks
