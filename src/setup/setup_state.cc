#include "setup_state.h"

namespace ks {
namespace {

SetupState state;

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

}  // namespace ks
