#include "ksummcfg_main.h"

#include "config_file.h"
#include "dos_files.h"
#include "frame.h"
#include "light_bar.h"
#include "menu_loop.h"
#include "program.h"
#include "setup_state.h"
#include "text_helpers.h"

namespace ks {
namespace {

constexpr char kIdText[] = "Configuration File for KSUMMA \x9D By Vardel";
static_assert(sizeof kIdText - 1 == 41);

// Releases the configuration file on every way out of the program.
struct StateScope {
  StateScope() { ResetSetupState(); }
  ~StateScope() { ReleaseSetupState(); }
  StateScope(const StateScope&) = delete;
  StateScope& operator=(const StateScope&) = delete;
};

// A new file: the identification text, every other byte of the record zero.
// It appears under its name only when whole, so a failure leaves no file.
void CreateConfig(const FoundFile& name) {
  DosFile file;
  CheckIo(file.Create(name));
  Setup().record.IdText.Assign(kIdText);
  WriteConfigRecord(file, Setup().record);
  CheckIo(file.Close());
}

// Finds KSUMMA.CFG once, opens it for reading and writing, kept open, and
// reads record 0; a file that is not there is created first. The file that
// is read is the one that was opened, not another put in its place since.
void OpenConfig() {
  SetupState& setup = Setup();
  const FoundFile name = FindFile(kConfigFileName, PathUse::kReplace);
  if (!OpenIfPresent(setup.config_file, name)) {
    CreateConfig(name);
    CheckIo(setup.config_file.OpenReadWrite(name));
  }
  setup.record = ReadConfigRecord(setup.config_file);
}

}  // namespace

void KsummcfgMain(int /*argc*/, char** /*argv*/) {
  const StateScope scope;
  LightBarStart();
  OpenConfig();
  DrawFrame();
  MenuLoop();
}

}  // namespace ks
