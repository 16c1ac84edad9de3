// The drive letters of KSUMMA_DRIVES (drive_setting.h), on every host: letter
// entries and the board's emulator configuration. On Windows, without it,
// drive letters are the system's own.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ks {

// Whether KSUMMA_DRIVES is set to any entry.
bool DrivesMapped();

// The host directory mapped to drive `letter`, or nullopt with the reason
// in `why`.
std::optional<std::string> DriveRoot(char letter, std::string* why);

// DriveRoot when that is a directory; else nullopt, with the reason.
std::optional<std::string> DriveFolder(char letter, std::string* why);

// What to tell the user once about KSUMMA_DRIVES: entries that map no
// drive, emulator lines skipped, a configuration that cannot be read.
std::vector<std::string> DriveNotes();

}  // namespace ks
