/*
 * Loads and stores the configuration record as raw bytes, seeking to 0 first so calls may come in
 * any order.
 */
#include "config_file.h"

namespace ks {

ConfigRecord ReadConfigRecord(DosFile& file, CallSite site) {
  ConfigRecord record;
  CheckIo(file.Seek(0), site);
  // ReadExact fails on a short file, so a partly filled record is never returned.
  CheckIo(file.ReadExact(&record, kConfigRecordSize), site);
  return record;
}

void WriteConfigRecord(DosFile& file, const ConfigRecord& record, CallSite site) {
  CheckIo(file.Seek(0), site);
  CheckIo(file.WriteAll(&record, kConfigRecordSize), site);
}

}  // namespace ks
