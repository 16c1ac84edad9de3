// The drive letters of KSUMMA_DRIVES (drive_setting.h), on every host: letter
// entries and the board's emulator configuration. On Windows, without it,
// drive letters are the system's own.
//
// The map is read once for a run: LoadDriveMap reads KSUMMA_DRIVES and the
// emulator's files it names when the run starts (each host's RunProgram, and
// the in-process test harness at every run it starts). Everything else here
// answers from that map alone, and never reads the variable or those files
// again: a change to either is seen at the next load. Before the first load
// no drive is mapped.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ks {

// Reads KSUMMA_DRIVES and the emulator's configuration it names into the
// map, in place of what an earlier load read.
void LoadDriveMap();

// Whether the loaded KSUMMA_DRIVES was set to any entry.
bool DrivesMapped();

// The host directory mapped to drive `letter`, or nullopt with the reason
// in `why`.
std::optional<std::string> DriveRoot(char letter, std::string* why);

// DriveRoot when that is a directory; else nullopt, with the reason.
std::optional<std::string> DriveFolder(char letter, std::string* why);

// What to tell the user once about the loaded KSUMMA_DRIVES: entries that
// map no drive, emulator lines skipped, a configuration that cannot be read.
std::vector<std::string> DriveNotes();

}  // namespace ks
