#include "config_file.h"

#include "program.h"

namespace ks {

ConfigRecord ReadConfigRecord(DosFile& file) {
  ConfigRecord record;
  CheckIo(file.Seek(0));
  CheckIo(file.ReadExact(&record, kConfigRecordSize));
  return record;
}

void WriteConfigRecord(DosFile& file, const ConfigRecord& record) {
  CheckIo(file.Seek(0));
  CheckIo(file.WriteAll(&record, kConfigRecordSize));
}

}  // namespace ks
