// The configuration utility's global state: the open configuration file,
// the working record that all editing changes, the changed flag and the
// menu entry the light bar stands on. One instance lives for the whole run.
#pragma once

#include "config_record.h"
#include "dos_files.h"

namespace ks {

struct SetupState {
  DosFile config_file;   // open from start-up until it is saved and closed
  ConfigRecord record;   // all bytes zero, then record 0 of the file
  bool changed = false;  // only ever goes from false to true
  int current_entry = 1;
};

SetupState& Setup();

// Gives the state its start values; a file left open by an earlier run in
// the same process is released first.
void ResetSetupState();
// Releases the configuration file, unchanged, if it is still open.
void ReleaseSetupState();

// Saves the working record by name, whole or not at all: a new KSUMMA.CFG
// with the record and the bytes past it of the file opened at start-up
// takes the place of whatever file the name has now (one that was deleted
// meanwhile is made again), then the opened file is closed. A failure
// stops the run.
void SaveConfig();

}  // namespace ks
