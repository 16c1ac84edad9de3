/*
 * Holds the utility's one state object and saves it by joining the working record to the tail of
 * the file still open from start-up, which is therefore closed last.
 */
#include "setup_state.h"

#include <cstdint>

#include "config_file.h"
#include "program.h"

namespace ks {
namespace {

SetupState state;

// Copies what follows record 0 in `from`, as long as the file is, to the
// end of `to`.
void CopyPastTheRecord(DosFile& from, DosFile& to) {
  std::uint64_t size = 0;
  CheckIo(from.Size(&size));
  // A file of 2000 bytes has 464 left to copy; one of 1536 or fewer has none.
  if (size <= kConfigRecordSize) return;
  CheckIo(from.Seek(kConfigRecordSize));
  char buffer[16 * 1024];
  for (std::uint64_t left = size - kConfigRecordSize; left > 0;) {
    std::size_t got = 0;
    CheckIo(from.Read(buffer, left < sizeof buffer ? left : sizeof buffer, &got));
    // The file may end before its measured size; without this exit the loop would not finish.
    if (got == 0) return;
    CheckIo(to.WriteAll(buffer, got));
    left -= got;
  }
}

}  // namespace

SetupState& Setup() { return state; }

void ResetSetupState() {
  ReleaseSetupState();
  state.record = ConfigRecord{};
  state.changed = false;
  state.current_entry = 1;
}

void ReleaseSetupState() {
  if (state.config_file.is_open()) state.config_file.Close();
}

void SaveConfig() {
  DosFile saved;
  CheckIo(saved.Create(state.config_file.found()));
  WriteConfigRecord(saved, state.record);
  CopyPastTheRecord(state.config_file, saved);
  CheckIo(saved.Close());
  CheckIo(state.config_file.Close());
}

}  // namespace ks
