// The configuration record moved between memory and an open KSUMMA.CFG.
#pragma once

#include "config_record.h"
#include "dos_files.h"

namespace ks {

// Record 0 of the open file; a file shorter than 1536 bytes stops with 100.
ConfigRecord ReadConfigRecord(DosFile& file);
// Writes the record at offset 0; bytes past offset 1535 stay as they were.
void WriteConfigRecord(DosFile& file, const ConfigRecord& record);

}  // namespace ks
