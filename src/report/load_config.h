// Loading KSUMMA.CFG for a run of the report generator.
#pragma once

#include <string_view>

#include "config_record.h"
#include "dos_files.h"
#include "str255.h"

namespace ks {

// The configuration as the report generator keeps it for its run: the
// record of KSUMMA.CFG, and the caller log's full name made from LogDir.
struct LoadedConfig : ConfigRecord {
  Str255 LogPath;
};

// The exit code of a root run that refuses KSUMMA.CFG or another file of
// the run; no DOS error number, no 128 + signal and not 255 (it is
// sysexits' EX_CONFIG).
inline constexpr int kUntrustedConfigExit = 78;

// Says on standard error why KSUMMA.CFG, opened as `config`, is refused:
// its host path and `reason`.
void SayWhyConfigIsRefused(const DosFile& config, std::string_view reason);

// Run as root, refuses (on the screen and standard error, exit 78) the open
// KSUMMA.CFG when it is not root's own or group or others may write it:
// whoever can write it could have any file on the host overwritten.
void RefuseUntrustedConfig(const DosFile& config);

// The full name of the caller log in `log_dir`: one backslash between the
// directory and CALLERS.LOG (only a backslash counts as a separator), cut at
// 255 characters.
Str255 LogPath(const Str255& log_dir);

// Reads the record of the open KSUMMA.CFG, closes it and returns its five
// fields, LogDir turned into LogPath. Refuses a record with an empty field
// on the screen and ends the run with 0; a failed file operation stops the
// run.
LoadedConfig LoadConfig(DosFile& config);

}  // namespace ks
