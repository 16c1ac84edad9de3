// DOS names on the host (their parts as dos_name.h reads them).
//
// On a POSIX host a drive letter "X:" maps to the host directory that
// KSUMMA_DRIVES names for it (drive_map.h), and an unmapped drive is "path
// not found"; a name without a drive is a host path, rooted when it starts
// with a separator, else relative to the current directory. A component
// that does not exist as written is matched case-insensitively in its
// directory, as names are on DOS. On Windows separators and names of any
// case are the system's own, and so are drive letters unless KSUMMA_DRIVES
// is set.
#pragma once

#include <string>
#include <string_view>

#include "dos_name.h"

namespace ks {

// Maps a DOS name to the host path it stands for. Returns 0 or a DOS error
// (3 for an unmapped drive or a missing directory on the way) with the
// reason in `why`; a look on the way that fails for another reason, such as
// an I/O error, gives that error's number, with the path it looked at.
// An empty name is 2; ".." above a drive's root is 3, as on DOS. With
// `look_up_leaf` false the last name is left as written, for a look that
// comes later (a run as root looks in the directory it checked).
int ResolveDosPath(std::string_view dos_name, std::string* host_path, std::string* why,
                   bool look_up_leaf = true);

}  // namespace ks
