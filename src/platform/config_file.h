// The configuration record moved between memory and an open KSUMMA.CFG.
#pragma once

#include "config_record.h"
#include "dos_files.h"
#include "program.h"

namespace ks {

// Record 0 of the open file; a file shorter than 1536 bytes stops with 100.
// A failure stops the run at the caller's site.
ConfigRecord ReadConfigRecord(DosFile& file, CallSite site = CallSite::current());
// Writes the record at offset 0; bytes past offset 1535 stay as they were.
void WriteConfigRecord(DosFile& file, const ConfigRecord& record,
                       CallSite site = CallSite::current());

}  // namespace ks
