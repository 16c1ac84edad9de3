// The drive letters of KSUMMA_DRIVES: letter entries "C=/srv/bbs" ("C:=",
// spaces around the letter, the "=" and the folder trimmed, a leading "~"
// or "~user" expanded as a shell does), and, in place of or before them,
// the board's emulator configuration, "dosbox:FILE" or "dosemu:DIR"
// (emulator_config.h). Entries are separated by ";". A letter entry
// overrides the emulator's drive; the first letter entry for a letter
// counts, and an empty one maps nothing.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "emulator_config.h"

namespace ks {

class DriveSetting {
 public:
  DriveSetting(std::string_view setting, const HostFolders& host);

  // The host folder of drive `letter`, or nullopt with the reason.
  std::optional<std::string> Root(char letter, std::string* why) const;

  // What to tell the user once: entries that map no drive, the emulator's
  // lines that were skipped, a configuration that could not be read.
  const std::vector<std::string>& notes() const { return notes_; }

 private:
  void Entry(std::string_view entry, bool first, const HostFolders& host);
  void Emulator(std::string_view kind, const std::string& where, const HostFolders& host);

  std::map<char, std::string> letters_;  // by upper-case letter; "" maps nothing
  std::optional<EmulatorDrives> emulator_;
  std::string emulator_failure_;  // why the emulator's drives are unknown
  std::vector<std::string> notes_;
};

}  // namespace ks
