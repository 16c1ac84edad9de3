// Loading KSUMMA.CFG for a run of the report generator.
#pragma once

#include "loaded_config.h"
#include "str255.h"

namespace ks {

// The full name of the caller log in `log_dir`: one backslash between the
// directory and CALLERS.LOG (only a backslash counts as a separator), cut at
// 255 characters.
Str255 LogPath(const Str255& log_dir);

// Reads the record of KSUMMA.CFG and returns its five fields, LogDir turned
// into LogPath. Refuses a record with an empty field on the screen and ends
// the run with 0; a failed file operation stops the run.
LoadedConfig LoadConfig();

}  // namespace ks
