// The files of a run, each found once (found_file.h) and handed to every
// later step: KSUMMA.CFG, the caller log and the two bulletins. A run as
// root refuses a file whose way another account could change with a screen
// of its own and exit code 78, whichever step finds it: the find, or a
// later step that meets what was put on the checked way since.
#pragma once

#include <optional>
#include <string_view>

#include "dos_files.h"
#include "found_file.h"
#include "load_config.h"
#include "program.h"

namespace ks {

struct BoardFiles {
  FoundFile log;
  FoundFile ansi;
  FoundFile ascii;
  // The files the run reads as it opened them, which no bulletin may take
  // the place of.
  std::optional<FileId> config_id;
  std::optional<FileId> log_id;
};

// Finds `name`, refusing it as above (exit kUntrustedConfigExit).
FoundFile FindBoardFile(std::string_view name, PathUse use);
// Finds the caller log and both bulletins of `config`.
BoardFiles FindBoardFiles(const LoadedConfig& config);

// Stops on the failed step `error`: with the refusal screen when it was a
// root run's refusal, else with the run-time error stop.
void CheckBoardIo(int error, CallSite site = CallSite::current());

// OpenIfPresent and FileExists (dos_files.h) for the files of a run, whose
// refusals end it as above.
bool BoardFilePresent(DosFile& file, const FoundFile& name, CallSite site = CallSite::current());
bool BoardFileExists(const FoundFile& name, CallSite site = CallSite::current());

}  // namespace ks
