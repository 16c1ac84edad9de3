// The drive letters of a POSIX host: KSUMMA_DRIVES names the host directory
// of each drive, e.g. "C=/srv/bbs;D=/mnt/d" ("C:=/srv/bbs" too).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ks {

// The host directory mapped to drive `letter`: the first readable entry for
// the letter counts, and an empty one maps nothing.
std::optional<std::string> DriveRoot(char letter);

// The entries of KSUMMA_DRIVES that map no drive: neither "X=dir" nor
// "X:=dir" once spaces around them are trimmed. Empty entries are no fault.
std::vector<std::string> UnreadableDriveEntries();

}  // namespace ks
